/*
 * Turns the race's JSON table into a RaceContent and samples hill outlines from its knots.
 * ShippedRaceContent loads the shipped table once, through LoadRaceContent and ParseRaceContent to
 * ReadTable, which hands one TableReader to the readers of each section. The reader keeps the
 * first error; reads after it return fallbacks or null until a check of ok() ends the work.
 * ReadTable fills a local RaceContent and moves it to the caller only when no error was kept, so a
 * refused table leaves the caller's content as it was.
 */
#include "game/race_content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "data/json_text.h"
#include "device/excerpt.h"
#include "device/log.h"
#include "services/app_info.h"
#include "storage/files.h"

namespace {

using kiln::json::Json;

// Up to six significant digits without trailing zeros: 0.5 reads "0.5" in a message, where
// std::to_string would give "0.500000".
std::string Shown(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Reads the table's values, each against its range. The first value that
// is missing where it is needed, of the wrong kind or out of range stops the
// reading with one error that names it by its path in the table.
class TableReader {
public:
    const std::string& error() const { return error_; }
    bool ok() const { return error_.empty(); }

    // Later errors are dropped, as they may only follow from the first. The result is false in
    // every case, so a reader can write "return r.Fail(...)".
    bool Fail(const std::string& path, const std::string& why) {
        if (ok()) error_ = path + ": " + why;
        return false;
    }

    // A number within [min, max]; absent: fallback.
    float Number(const Json& j, const std::string& path, const char* key, float fallback, double min, double max) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        return NumberAt(*it, Join(path, key), min, max, fallback);
    }
    float NumberAt(const Json& v, const std::string& path, double min, double max, float fallback = 0.0f) {
        if (!v.is_number()) {
            // dump throws on text that isn't valid UTF-8 unless told to replace the bad bytes, and
            // the message must come out for such a value too.
            Fail(path, "needs a number, not " + kiln::Excerpt(v.dump(-1, ' ', false, Json::error_handler_t::replace), 40));
            return fallback;
        }
        const double d = v.get<double>();
        // Written as a negation so that a NaN, for which both comparisons are false, is refused as
        // well. The test runs on the double, before anything is lost in the cast to float.
        if (!(d >= min && d <= max)) {
            Fail(path, Shown(d) + " is outside " + Shown(min) + " .. " + Shown(max));
            return fallback;
        }
        return static_cast<float>(d);
    }

    int Whole(const Json& j, const std::string& path, const char* key, int fallback, int min, int max) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        const std::string at = Join(path, key);
        // Goes by how the number is written: 3 passes, but 3.0 is stored as a floating-point value
        // and refused.
        if (!it->is_number_integer()) {
            Fail(at, "needs a whole number, not " + kiln::Excerpt(it->dump(-1, ' ', false, Json::error_handler_t::replace), 40));
            return fallback;
        }
        const bool negative = !it->is_number_unsigned() && it->get<int64_t>() < 0;
        // An unsigned value above INT64_MAX would turn negative in a plain cast:
        // 18446744073709551615 would become -1 and could pass a range that allows -1. Capped at
        // INT64_MAX it lies above any int max, and the message still prints the number as it was
        // written.
        const int64_t n = negative ? it->get<int64_t>() : static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), INT64_MAX));
        if (n < min || n > max) {
            Fail(at, (it->is_number_unsigned() ? std::to_string(it->get<uint64_t>()) : std::to_string(n)) + " is outside " +
                         std::to_string(min) + " .. " + std::to_string(max));
            return fallback;
        }
        return static_cast<int>(n);
    }

    bool Flag(const Json& j, const std::string& path, const char* key, bool fallback) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_boolean()) {
            Fail(Join(path, key), "needs true or false");
            return fallback;
        }
        return it->get<bool>();
    }

    // An absent key gives the fallback, but a refused value gives an empty text, so an empty
    // result alone doesn't tell whether there was an error; ok() does.
    std::string Name(const Json& j, const std::string& path, const char* key, const std::string& fallback) {
        auto it = j.find(key);
        if (it == j.end()) return fallback;
        return NameAt(*it, Join(path, key));
    }
    std::string NameAt(const Json& v, const std::string& path) {
        if (!v.is_string()) {
            Fail(path, "needs a text");
            return "";
        }
        const std::string& text = v.get_ref<const std::string&>();
        // Counts bytes, not letters: a letter outside ASCII takes two or more in UTF-8.
        if (text.size() > kMaxNameBytes) {
            Fail(path, "is longer than " + std::to_string(kMaxNameBytes) + " bytes");
            return "";
        }
        return text;
    }

    // A list of names; absent: empty.
    std::vector<std::string> Names(const Json& j, const std::string& path, const char* key, size_t maxCount) {
        std::vector<std::string> out;
        const Json* list = List(j, path, key, 0, maxCount);
        if (!list) return out;
        // A refused entry is still added, as an empty text, before ok() ends the loop; ReadTable
        // then drops the whole table.
        for (size_t i = 0; i < list->size() && ok(); ++i) out.push_back(NameAt((*list)[i], Index(Join(path, key), i)));
        return out;
    }

    // The array at key with minCount .. maxCount entries; null when absent
    // (an error when minCount > 0) or refused.
    const Json* List(const Json& j, const std::string& path, const char* key, size_t minCount, size_t maxCount) {
        // Null has two meanings, absent or refused, and only ok() tells them apart. A pointer that
        // is returned points into j, so it must not outlive the parsed document.
        auto it = j.find(key);
        const std::string at = Join(path, key);
        if (it == j.end()) {
            if (minCount > 0) Fail(at, "is missing");
            return nullptr;
        }
        return ListAt(*it, at, minCount, maxCount);
    }
    const Json* ListAt(const Json& v, const std::string& path, size_t minCount, size_t maxCount) {
        if (!v.is_array()) {
            Fail(path, "needs a list");
            return nullptr;
        }
        if (v.size() < minCount || v.size() > maxCount) {
            Fail(path, "has " + std::to_string(v.size()) + " entries, not " + std::to_string(minCount) + " .. " +
                           std::to_string(maxCount));
            return nullptr;
        }
        return &v;
    }

    // Null means absent or refused, as for List; an absent object is an error only when required.
    const Json* Object(const Json& j, const std::string& path, const char* key, bool required) {
        auto it = j.find(key);
        const std::string at = Join(path, key);
        if (it == j.end()) {
            if (required) Fail(at, "is missing");
            return nullptr;
        }
        if (!it->is_object()) {
            Fail(at, "needs an object");
            return nullptr;
        }
        return &*it;
    }

    // Together these build the paths in errors: Index("hills", 3) gives "hills[3]", Join with
    // "knots" gives "hills[3].knots", and the next Index gives "hills[3].knots[1]". Indices count
    // from 0, and an empty path stands for the top of the table.
    static std::string Join(const std::string& path, const char* key) { return path.empty() ? key : path + "." + key; }
    static std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

private:
    static constexpr size_t kMaxNameBytes = 64;
    std::string error_;
};

kiln::Color ReadColor(TableReader& r, const Json& env, const std::string& path) {
    kiln::Color c(1.0f);
    const Json* list = r.List(env, path, "skyColor", 3, 4);
    if (!list) return c;
    for (size_t i = 0; i < list->size(); ++i) {
        // With three entries the fourth component keeps the value it was constructed with.
        c[static_cast<int>(i)] = r.NumberAt((*list)[i], TableReader::Index(TableReader::Join(path, "skyColor"), i), 0.0, 1.0);
    }
    return c;
}

// The values already in body are the fallbacks, so a missing key, or a missing object, leaves them
// alone. This is how a rival inherits: if the racer's mass is 2 and "rival" gives only a radius,
// the rival's mass is 2 as well.
void ReadBody(TableReader& r, const Json& j, const char* key, RacerBody& body) {
    const Json* b = r.Object(j, "", key, false);
    if (!b) return;
    const std::string path = key;
    body.radius = r.Number(*b, path, "radius", body.radius, RaceContentRanges::kMinRadius, RaceContentRanges::kMaxRadius);
    body.mass = r.Number(*b, path, "mass", body.mass, 0.01, 100.0);
    body.linearDrag = r.Number(*b, path, "linearDrag", body.linearDrag, 0.0, 100.0);
    body.friction = r.Number(*b, path, "friction", body.friction, 0.0, 10.0);
}

// Adds its knots to out without clearing it, so out should come in with none. A shape that passes
// has at least two knots, the first at x = 0 and each later one further right, which gives Surface
// segments of positive width.
bool ReadShape(TableReader& r, const Json& j, const std::string& path, HillShape& out) {
    if (!j.is_object()) return r.Fail(path, "needs an object");
    out.name = r.Name(j, path, "name", "hill");
    out.minWeight = r.Whole(j, path, "minWeight", 0, 0, 99);
    out.maxWeight = r.Whole(j, path, "maxWeight", 99, 0, 99);
    if (r.ok() && out.minWeight > out.maxWeight) return r.Fail(TableReader::Join(path, "maxWeight"), "is below minWeight");
    out.decorationAt = r.Number(j, path, "decorationAt", 0.5f, 0.0, 1.0);
    const Json* knots = r.List(j, path, "knots", 2, RaceContentRanges::kMaxKnots);
    if (!knots) return false;
    const std::string knotsPath = TableReader::Join(path, "knots");
    float lastX = 0.0f;
    for (size_t i = 0; i < knots->size() && r.ok(); ++i) {
        const std::string at = TableReader::Index(knotsPath, i);
        const Json* k = r.ListAt((*knots)[i], at, 2, 3);
        if (!k) return false;
        HillKnot knot;
        knot.x = r.NumberAt((*k)[0], at + ".x", 0.0, RaceContentRanges::kMaxHillWidth);
        knot.y = r.NumberAt((*k)[1], at + ".y", -RaceContentRanges::kMaxKnotHeight, RaceContentRanges::kMaxKnotHeight);
        if (k->size() > 2) knot.slope = r.NumberAt((*k)[2], at + ".slope", -RaceContentRanges::kMaxSlope, RaceContentRanges::kMaxSlope);
        // A refused number comes back as 0; leaving here keeps it from being judged as a position
        // or stored as a knot.
        if (!r.ok()) return false;
        if (i == 0 && knot.x != 0.0f) return r.Fail(at + ".x", "must be 0 (the hill's pivot)");
        if (i > 0 && knot.x < lastX + RaceContentRanges::kMinKnotStep) {
            return r.Fail(at + ".x", "must lie at least " + Shown(RaceContentRanges::kMinKnotStep) + " past the knot before");
        }
        lastX = knot.x;
        out.knots.push_back(knot);
    }
    // An error in the weights or in decorationAt doesn't return at once but keeps the loop from
    // running; it is passed on here.
    return r.ok();
}

bool ReadTable(const Json& j, RaceContent& out, std::string& error) {
    TableReader r;
    RaceContent c;
    // The result can be ignored, because a failure stays in r and is seen by the check at the end.
    if (const Json* first = r.Object(j, "", "firstDune", true)) ReadShape(r, *first, "firstDune", c.firstDune);
    if (const Json* hills = r.List(j, "", "hills", 1, RaceContentRanges::kMaxHills)) {
        for (size_t i = 0; i < hills->size() && r.ok(); ++i) {
            HillShape shape;
            if (ReadShape(r, (*hills)[i], TableReader::Index("hills", i), shape)) c.hills.push_back(std::move(shape));
        }
    }
    if (r.ok()) {
        // Every draw of 0 .. 99 must find a hill.
        for (int draw = 0; draw <= 99; ++draw) {
            bool covered = false;
            // Both ends count and ranges may overlap. With hills at 0 .. 49 and 60 .. 99 the draw
            // 50 is the first without a hill, and the table is refused.
            for (const HillShape& h : c.hills) covered |= h.minWeight <= draw && draw <= h.maxWeight;
            if (!covered) {
                r.Fail("hills", "no hill's minWeight .. maxWeight covers the draw " + std::to_string(draw));
                break;
            }
        }
    }
    if (const Json* envs = r.List(j, "", "environments", 1, RaceContentRanges::kMaxEnvironments)) {
        for (size_t i = 0; i < envs->size() && r.ok(); ++i) {
            const std::string at = TableReader::Index("environments", i);
            const Json& e = (*envs)[i];
            // Checked here because find on anything but an object finds nothing: a number in the
            // list would pass as an environment made of defaults.
            if (!e.is_object()) {
                r.Fail(at, "needs an object");
                break;
            }
            RaceEnvironment env;
            env.name = r.Name(e, at, "name", "");
            env.hillTexture = r.Name(e, at, "hillTexture", "");
            env.skyColor = ReadColor(r, e, at);
            c.environments.push_back(std::move(env));
        }
    }
    c.decorations = r.Names(j, "", "decorations", RaceContentRanges::kMaxNames);
    c.clouds = r.Names(j, "", "clouds", RaceContentRanges::kMaxNames);
    c.boostStates = r.Names(j, "", "boostStates", RaceContentRanges::kMaxNames);
    if (const Json* range = r.List(j, "", "cloudHeightRange", 2, 2)) {
        // Initialisers in braces run from left to right, so if both entries are bad, entry 0 is
        // the one reported.
        c.cloudHeightRange = {r.NumberAt((*range)[0], "cloudHeightRange[0]", -100.0, 500.0),
                              r.NumberAt((*range)[1], "cloudHeightRange[1]", -100.0, 500.0)};
        if (r.ok() && c.cloudHeightRange.x > c.cloudHeightRange.y) r.Fail("cloudHeightRange[1]", "is below cloudHeightRange[0]");
    }
    c.height = r.Number(j, "", "height", c.height, RaceContentRanges::kMinHeight, RaceContentRanges::kMaxHeight);
    c.yVariation = r.Number(j, "", "yVariation", c.yVariation, -100.0, 100.0);
    c.randomEnvironment = r.Flag(j, "", "randomEnvironment", c.randomEnvironment);
    // With three environments the index may be 0 .. 2. If none could be read, 0 instead of -1
    // keeps the range from running backwards.
    const int lastEnvironment = std::max(0, static_cast<int>(c.environments.size()) - 1);
    c.environmentIndex = r.Whole(j, "", "environmentIndex", c.environmentIndex, 0, lastEnvironment);
    c.landingLength = r.Whole(j, "", "landingLength", c.landingLength, 0, RaceContentRanges::kMaxLandingLength);
    c.landingFloorY = r.Number(j, "", "landingFloorY", c.landingFloorY, -100.0, 100.0);
    c.markerSpacing = r.Number(j, "", "markerSpacing", c.markerSpacing, 1.0, 100.0);
    c.surfaceStep = r.Number(j, "", "surfaceStep", c.surfaceStep, RaceContentRanges::kMinSurfaceStep, 5.0);
    c.crashSpeedLoss = r.Number(j, "", "crashSpeedLoss", c.crashSpeedLoss, RaceContentRanges::kMinCrashSpeedLoss,
                                RaceContentRanges::kMaxCrashSpeedLoss);
    ReadBody(r, j, "racer", c.racer);
    // Rivals start from the player's body; the table may change any part.
    c.rivalBody = c.racer;
    ReadBody(r, j, "rival", c.rivalBody);
    if (!r.ok()) {
        error = r.error();
        return false;
    }
    out = std::move(c);
    return true;
}

}  // namespace

// Starts with the first knot, then cuts each stretch between two knots into equal parts no wider
// than step, so every knot ends up in the outline whatever the step. Fewer than two knots, or a
// step that is zero, negative or NaN, give an empty list.
std::vector<glm::vec2> HillShape::Surface(float step) const {
    std::vector<glm::vec2> pts;
    if (knots.size() < 2 || !(step > 0.0f)) return pts;
    pts.push_back({knots.front().x, knots.front().y});
    for (size_t i = 0; i + 1 < knots.size(); ++i) {
        const HillKnot& a = knots[i];
        const HillKnot& b = knots[i + 1];
        const float len = b.x - a.x;
        // A stretch 2.5 wide with step 1 gets 3 parts of about 0.83. At least one part keeps the
        // division for t away from zero.
        const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
        // Begins at 1 because the stretch's left knot was already added, by the stretch before or
        // ahead of the loop; 0 would double it.
        for (int s = 1; s <= n; ++s) {
            // Cubic Hermite between the knots.
            const float t = static_cast<float>(s) / static_cast<float>(n);
            const float t2 = t * t, t3 = t2 * t;
            // Slopes are per unit of x while t runs from 0 to 1, hence the factor len. From y 0 to
            // y 2 over a width of 4, with slopes 1 and 0, the middle (t = 0.5) is 0.125 * 4 * 1 +
            // 0.5 * 2 = 1.5.
            const float y = (2 * t3 - 3 * t2 + 1) * a.y + (t3 - 2 * t2 + t) * len * a.slope + (-2 * t3 + 3 * t2) * b.y +
                            (t3 - t2) * len * b.slope;
            pts.push_back({a.x + len * t, y});
        }
    }
    return pts;
}

bool ParseRaceContent(std::string_view text, RaceContent& out, std::string& error) {
    Json j;
    if (!kiln::json::Parse(text, j, &error)) return false;
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    // An exception thrown while reading becomes an ordinary refusal; out is still untouched then,
    // as it is written last.
    try {
        return ReadTable(j, out, error);
    } catch (const std::exception& e) {
        error = kiln::Excerpt(e.what(), 160);
        return false;
    }
}

bool LoadRaceContent(const std::string& path, RaceContent& out, std::string& error) {
    std::string text;
    const kiln::files::ReadStatus status = kiln::files::ReadTextLimited(path, RaceContentRanges::MaxFileBytes, text);
    if (status != kiln::files::ReadStatus::Ok) {
        error = path + ": " + kiln::files::ReadStatusName(status);
        return false;
    }
    if (!ParseRaceContent(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

namespace {
// A static inside a function is made on the first call, so there is no start-up order between
// files to mind.
std::string& ShippedError() {
    static std::string error;
    return error;
}
}  // namespace

// Reads the file on the first call only, so AppInfo::dataPath must be set by then. A failure is
// kept too: it is logged once, and later calls return null without trying again. On success each
// call returns the same pointer, valid until the program's statics are destroyed.
const RaceContent* ShippedRaceContent() {
    static RaceContent content;
    static int state = 0;  // 0 unread, 1 good, -1 failed
    if (state == 0) {
        std::string error;
        const std::string path = kiln::files::JoinPath(kiln::AppInfo::dataPath, "race/dunes.json");
        state = LoadRaceContent(path, content, error) ? 1 : -1;
        if (state < 0) {
            ShippedError() = "race content refused: " + error;
            kiln::LogError(ShippedError());
        }
    }
    return state > 0 ? &content : nullptr;
}

const std::string& ShippedRaceContentError() {
    // Makes sure the load has been tried, so an empty text means the table is good and not merely
    // unread.
    ShippedRaceContent();
    return ShippedError();
}
