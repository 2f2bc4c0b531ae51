// The save loader on raw file text: almost every input fails the digest
// check or does not parse, so this covers the refusals and the keep-aside.
#include <cstddef>
#include <cstdint>
#include <string>

#include "save_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::SaveFuzzRun run;
    run.LoadSaveReload(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
