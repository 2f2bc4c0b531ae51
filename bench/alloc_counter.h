#pragma once
// The benchmarks count heap allocations with the tests' counter: every
// malloc, calloc, realloc and operator new of the program.
#include "support/heap_counter.h"

namespace bench_alloc {
inline std::atomic<long>& count = heap_counter::count;
}
