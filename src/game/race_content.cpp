#include "game/race_content.h"

#include <cmath>

#include "data/json_text.h"
#include "device/log.h"
#include "services/app_info.h"
#include "storage/files.h"

namespace {

using kiln::json::Json;

float Num(const Json& j, const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
}

int Int(const Json& j, const char* key, int fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

kiln::Color ColorOf(const Json& j) {
    kiln::Color c(1.0f);
    if (!j.is_array()) return c;
    for (size_t i = 0; i < 4 && i < j.size(); ++i) {
        if (j[i].is_number()) c[static_cast<int>(i)] = j[i].get<float>();
    }
    return c;
}

std::vector<std::string> Strings(const Json& j, const char* key) {
    std::vector<std::string> out;
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return out;
    for (const Json& s : *it) {
        if (s.is_string()) out.push_back(s.get<std::string>());
    }
    return out;
}

void ReadBody(const Json& j, const char* key, RacerBody& body) {
    auto r = j.find(key);
    if (r == j.end() || !r->is_object()) return;
    body.radius = Num(*r, "radius", body.radius);
    body.mass = Num(*r, "mass", body.mass);
    body.linearDrag = Num(*r, "linearDrag", body.linearDrag);
    body.friction = Num(*r, "friction", body.friction);
    body.maxXVelocity = Num(*r, "maxXVelocity", body.maxXVelocity);
}

bool ReadShape(const Json& j, HillShape& out, std::string& error) {
    out.name = j.value("name", std::string("hill"));
    out.minWeight = Int(j, "minWeight", 0);
    out.maxWeight = Int(j, "maxWeight", -1);
    out.decorationAt = Num(j, "decorationAt", 0.5f);
    auto knots = j.find("knots");
    if (knots == j.end() || !knots->is_array() || knots->size() < 2) {
        error = "hill " + out.name + " needs at least two knots";
        return false;
    }
    float lastX = -1.0f;
    for (const Json& k : *knots) {
        if (!k.is_array() || k.size() < 2 || !k[0].is_number() || !k[1].is_number()) {
            error = "hill " + out.name + " has a bad knot";
            return false;
        }
        HillKnot knot{k[0].get<float>(), k[1].get<float>(), k.size() > 2 && k[2].is_number() ? k[2].get<float>() : 0.0f};
        if (knot.x <= lastX) {
            error = "hill " + out.name + " has knots out of order";
            return false;
        }
        lastX = knot.x;
        out.knots.push_back(knot);
    }
    if (out.knots.front().x != 0.0f) {
        error = "hill " + out.name + " must start at x = 0 (its pivot)";
        return false;
    }
    return true;
}

}  // namespace

std::vector<glm::vec2> HillShape::Surface(float step) const {
    std::vector<glm::vec2> pts;
    if (knots.size() < 2 || !(step > 0.0f)) return pts;
    pts.push_back({knots.front().x, knots.front().y});
    for (size_t i = 0; i + 1 < knots.size(); ++i) {
        const HillKnot& a = knots[i];
        const HillKnot& b = knots[i + 1];
        const float len = b.x - a.x;
        const int n = std::max(1, static_cast<int>(std::ceil(len / step)));
        for (int s = 1; s <= n; ++s) {
            // Cubic Hermite between the knots.
            const float t = static_cast<float>(s) / static_cast<float>(n);
            const float t2 = t * t, t3 = t2 * t;
            const float y = (2 * t3 - 3 * t2 + 1) * a.y + (t3 - 2 * t2 + t) * len * a.slope + (-2 * t3 + 3 * t2) * b.y +
                            (t3 - t2) * len * b.slope;
            pts.push_back({a.x + len * t, y});
        }
    }
    return pts;
}

bool ReadContent(const std::string& path, RaceContent& out, std::string& error);

bool LoadRaceContent(const std::string& path, RaceContent& out, std::string& error) {
    try {
        return ReadContent(path, out, error);
    } catch (const std::exception& e) {
        // A value of the wrong type somewhere in the table.
        error = path + ": " + e.what();
        return false;
    }
}

bool ReadContent(const std::string& path, RaceContent& out, std::string& error) {
    std::string text;
    if (!kiln::files::ReadText(path, text)) {
        error = "cannot read " + path;
        return false;
    }
    Json j;
    if (!kiln::json::Parse(text, j, &error) || !j.is_object()) {
        error = path + ": " + (error.empty() ? std::string("not an object") : error);
        return false;
    }
    RaceContent c;
    auto first = j.find("firstDune");
    if (first == j.end() || !ReadShape(*first, c.firstDune, error)) {
        if (error.empty()) error = "no firstDune";
        return false;
    }
    auto hills = j.find("hills");
    if (hills == j.end() || !hills->is_array() || hills->empty()) {
        error = "no hills";
        return false;
    }
    for (const Json& h : *hills) {
        HillShape shape;
        if (!ReadShape(h, shape, error)) return false;
        c.hills.push_back(std::move(shape));
    }
    if (auto envs = j.find("environments"); envs != j.end() && envs->is_array()) {
        for (const Json& e : *envs) {
            RaceEnvironment env;
            env.name = e.value("name", std::string());
            env.hillTexture = e.value("hillTexture", std::string());
            env.skyColor = ColorOf(e.value("skyColor", Json::array()));
            c.environments.push_back(std::move(env));
        }
    }
    c.decorations = Strings(j, "decorations");
    c.clouds = Strings(j, "clouds");
    c.boostStates = Strings(j, "boostStates");
    if (auto r = j.find("cloudHeightRange"); r != j.end() && r->is_array() && r->size() == 2) {
        c.cloudHeightRange = {(*r)[0].get<float>(), (*r)[1].get<float>()};
    }
    c.height = Num(j, "height", c.height);
    c.yVariation = Num(j, "yVariation", c.yVariation);
    c.randomEnvironment = j.value("randomEnvironment", c.randomEnvironment);
    c.environmentIndex = Int(j, "environmentIndex", c.environmentIndex);
    c.landingLength = Int(j, "landingLength", c.landingLength);
    c.landingFloorY = Num(j, "landingFloorY", c.landingFloorY);
    c.markerSpacing = Num(j, "markerSpacing", c.markerSpacing);
    c.surfaceStep = Num(j, "surfaceStep", c.surfaceStep);
    c.cameraBaseY = Num(j, "cameraBaseY", c.cameraBaseY);
    c.cameraMaxY = Num(j, "cameraMaxY", c.cameraMaxY);
    c.cameraMaxSize = Num(j, "cameraMaxSize", c.cameraMaxSize);
    ReadBody(j, "racer", c.racer);
    // Rivals start from the player's body; the table may change any part.
    c.rivalBody = c.racer;
    ReadBody(j, "rival", c.rivalBody);
    out = std::move(c);
    return true;
}

const RaceContent* ShippedRaceContent() {
    static RaceContent content;
    static int state = 0;  // 0 unread, 1 good, -1 failed
    if (state == 0) {
        std::string error;
        const std::string path = kiln::files::JoinPath(kiln::AppInfo::dataPath, "race/dunes.json");
        state = LoadRaceContent(path, content, error) ? 1 : -1;
        if (state < 0) kiln::LogError("race content: " + error);
    }
    return state > 0 ? &content : nullptr;
}
