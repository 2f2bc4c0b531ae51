#pragma once
// Counts every heap allocation of the program (malloc, calloc, realloc, the
// aligned forms and operator new) with the tests' counter. Include in exactly
// one source file of a benchmark.
#include "support/heap_counter.h"

namespace bench_heap {
inline std::atomic<long>& count = heap_counter::count;
}
