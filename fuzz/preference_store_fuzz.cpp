// The preference store's file reader: whatever the file held, the store
// writes it back so that a reload gives exactly the same keys and values,
// and a second save writes the same text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "device/log.h"
#include "fuzz_check.h"
#include "storage/preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        kiln::SetLogSink(
            [](kiln::LogLevel, std::string_view line) {
                FUZZ_CHECK(fuzz::IsShortPrintableLine(line), "log lines quote keys shortly");
            },
            true);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    kiln::PreferenceStore first("/nonexistent/prefs.json");
    if (!first.LoadText(text)) return 0;
    const std::string written = first.Serialize();
    for (const auto& [key, value] : first.Snapshot()) {
        FUZZ_CHECK(value != "float null", "every float is finite");
    }
    kiln::PreferenceStore second("/nonexistent/prefs.json");
    FUZZ_CHECK(second.LoadText(written), "what was written reads back");
    FUZZ_CHECK(second.Snapshot() == first.Snapshot(), "every key reloads with its value");
    FUZZ_CHECK(second.Serialize() == written, "a second save writes the same text");
    return 0;
}
