// The save loader on files that carry a correct digest, as a cheater would
// write them: whatever the values, the loaded record is the file's record
// held to the game's ranges, and it survives a save and reload.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "data/json_text.h"
#include "data/sha256.h"
#include "save_fuzz_support.h"

namespace {
using kiln::json::Json;

// What the loader makes of members a field cannot hold.
void FitLikeTheLoader(Json& doc) {
    SaveData shape;
    SaveData::Fields(shape, [&](const char* name, auto& field) {
        using T = std::remove_cvref_t<decltype(field)>;
        auto it = doc.find(name);
        if (it == doc.end()) return;
        if constexpr (std::is_same_v<T, int>) {
            if (it->is_number_unsigned()) {
                if (it->template get<uint64_t>() > static_cast<uint64_t>(INT_MAX)) *it = INT_MAX;
            } else if (it->is_number_integer()) {
                const int64_t n = it->template get<int64_t>();
                if (n < INT_MIN || n > INT_MAX) *it = n < 0 ? INT_MIN : INT_MAX;
            } else {
                doc.erase(it);
            }
        }
    });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::SaveFuzzRun run;
    const std::string input(reinterpret_cast<const char*>(data), size);
    Json doc;
    if (!kiln::json::Parse(input, doc) || !doc.is_object()) {
        run.LoadSaveReload(input);
        return 0;
    }
    Json fitted = doc;
    FitLikeTheLoader(fitted);
    SaveData expected;
    kiln::json::FromJson(fitted, expected);
    doc["hashOfSaveData"] = kiln::Sha256Hex(kiln::json::WriteRecord(expected.SaveObjectCreator(), true));
    const std::string text = kiln::json::Dump(doc, size % 2 == 0);
    if (text.size() > Lumo_SaveSystem::MaxSaveFileBytes) {
        run.LoadSaveReload(text);
        return 0;
    }
    const SaveData loaded = run.LoadSaveReload(text);
    FUZZ_CHECK(run.loadResets == 0, "a file with a correct digest is not reset");
    expected.ClampToRanges();
    FUZZ_CHECK(fuzz::SaveFuzzRun::WithoutDigest(loaded) == fuzz::SaveFuzzRun::WithoutDigest(expected),
               "the loaded record is the file's record within its ranges");
    return 0;
}
