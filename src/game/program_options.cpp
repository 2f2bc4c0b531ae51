#include "game/program_options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace {
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}
}  // namespace

bool ParseProgramOptions(int argc, char** argv, ProgramOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--race") {
            out.race = true;
        } else if (a == "--autoplay") {
            out.autoplay = true;
        } else if (a == "--json") {
            out.json = true;
        } else if (a == "--developer") {
            out.developer = true;
        } else if (a == "--frames") {
            if (!value(v) || !ParseNumber(v, out.frames) || out.frames < 0) {
                if (error.empty()) error = "--frames needs a whole number of frames";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(v) || !ParseNumber(v, out.seed)) {
                if (error.empty()) error = "--seed needs a whole number";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!value(v)) return false;
            out.dataDir = std::string(v);
        } else if (a == "--screenshot") {
            if (!value(v)) return false;
            out.screenshot = std::string(v);
        } else if (a == "--screenshot-at") {
            if (!value(v)) return false;
            try {
                out.screenshotAt = std::stod(std::string(v));
            } catch (...) {
                error = "--screenshot-at needs seconds";
                return false;
            }
        } else if (a == "--server") {
            if (!value(v)) return false;
            out.server = std::string(v);
        } else {
            error = "unknown argument: " + std::string(a);
            return false;
        }
    }
    return true;
}
