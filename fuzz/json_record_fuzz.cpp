// The JSON record reader: a record of every supported field type, read from
// the input, written, read again. The second reading must equal the first
// and write the same text, and no non-finite number may appear.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/json_record.h"
#include "fuzz_check.h"

namespace {
// The values leave a gap, so Dark's number, 3, differs from its position in the list.
enum class Shade : int { Light = 0, Dark = 3 };

struct Inner {
    bool on = false;
    int8_t small = 0;
    std::string label;
    // Self is deduced as const for a const record, so one field list can serve both reading and
    // writing.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("on", self.on);
        visit("small", self.small);
        visit("label", self.label);
    }
    // Same relies on this for the single nested record and for the vector of them.
    bool operator==(const Inner&) const = default;
};

// A new field must be added to Fields and to Same, or the round trip does not cover it; one that
// holds floating-point numbers also belongs in AllFinite.
struct Everything {
    bool flag = true;
    int count = 1;
    int64_t wide = 2;
    uint32_t positive = 3;
    uint64_t huge = 4;
    float volume = 1.0f;
    double precise = 0.5;
    std::string name = "racer";
    Shade shade = Shade::Light;
    std::vector<int> numbers;
    std::vector<float> floats;
    std::vector<Inner> inners;
    // The two optionals are the only fields that may be written as null, and then only while
    // empty.
    std::optional<int> maybe;
    std::optional<std::vector<std::string>> names;
    Inner inner;
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("flag", self.flag);
        visit("count", self.count);
        visit("wide", self.wide);
        visit("positive", self.positive);
        visit("huge", self.huge);
        visit("volume", self.volume);
        visit("precise", self.precise);
        visit("name", self.name);
        visit("shade", self.shade);
        visit("numbers", self.numbers);
        visit("floats", self.floats);
        visit("inners", self.inners);
        visit("maybe", self.maybe);
        visit("names", self.names);
        visit("inner", self.inner);
    }
};

// Equality with floats compared by value, NaN never being a valid reading.
bool Same(const Everything& a, const Everything& b) {
    // Zero and minus zero are equal here, so a lost sign is left to the text comparison in the
    // entry point.
    return a.flag == b.flag && a.count == b.count && a.wide == b.wide && a.positive == b.positive &&
           a.huge == b.huge && a.volume == b.volume && a.precise == b.precise && a.name == b.name &&
           a.shade == b.shade && a.numbers == b.numbers && a.floats == b.floats && a.inners == b.inners &&
           a.maybe == b.maybe && a.names == b.names && a.inner == b.inner;
}

bool AllFinite(const Everything& e) {
    if (!std::isfinite(e.volume) || !std::isfinite(e.precise)) return false;
    for (float f : e.floats) {
        if (!std::isfinite(f)) return false;
    }
    return true;
}
// Searches arrays and objects to any depth; iterating over an object visits its values, not its
// keys.
bool HasNull(const kiln::json::Json& j) {
    if (j.is_null()) return true;
    if (j.is_structured()) {
        for (const auto& item : j) {
            if (HasNull(item)) return true;
        }
    }
    return false;
}

// Takes the document by value, so the erasing does not touch the caller's copy. With maybe empty
// and names set, only "maybe" is removed, and a null under "names" or in a nested record still
// fails.
bool NullsOnlyForEmptyOptionals(kiln::json::Json doc, const Everything& e) {
    if (!e.maybe) doc.erase("maybe");
    if (!e.names) doc.erase("names");
    return !HasNull(doc);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Everything first;
    std::string error;
    if (!kiln::json::OverwriteRecord(text, first, &error)) {
        // Holds the message to 1000 characters, all from 0x20 to 0x7e, so it cannot break a log
        // line.
        FUZZ_CHECK(fuzz::IsShortPrintableLine(error), "the parse error is a short printable excerpt");
        return 0;
    }
    // Has to hold before anything is written, because JSON has no number for NaN or infinity.
    FUZZ_CHECK(AllFinite(first), "every float read is finite");
    // Compact and indented output each make the full round trip.
    for (bool pretty : {false, true}) {
        const std::string written = kiln::json::WriteRecord(first, pretty);
        kiln::json::Json doc;
        FUZZ_CHECK(kiln::json::Parse(written, doc), "the written text is JSON");
        FUZZ_CHECK(NullsOnlyForEmptyOptionals(doc, first), "only an empty optional is written as null");
        // A fresh record for each layout, so no value from the earlier pass can hide a field that
        // failed to read.
        Everything second;
        FUZZ_CHECK(kiln::json::OverwriteRecord(written, second), "what was written reads back");
        FUZZ_CHECK(Same(first, second), "a written record reads back unchanged");
        // Catches what comparing values cannot, such as a number formatted differently the second
        // time. Both texts must use the same layout.
        FUZZ_CHECK(kiln::json::WriteRecord(second, pretty) == written, "and writes the same text again");
    }
    return 0;
}
