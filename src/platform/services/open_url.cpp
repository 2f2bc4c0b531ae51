#include "services/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cctype>
#include <vector>

#include "device/log.h"

extern char** environ;

namespace kiln {
namespace {
UrlRecorder& Recorder() {
    static UrlRecorder recorder;
    return recorder;
}

std::string LowerScheme(std::string_view address) {
    size_t colon = address.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme(address.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

// Openers we started and have not reaped yet. Their exit status is of no
// interest; finished ones are collected on the next call without blocking,
// and only our own children are waited for.
std::vector<pid_t>& Openers() {
    static std::vector<pid_t> openers;
    return openers;
}

void ReapFinishedOpeners() {
    std::erase_if(Openers(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}
}  // namespace

bool IsOpenableURL(std::string_view address) {
    static constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "itms-apps", "market"};
    const std::string scheme = LowerScheme(address);
    for (std::string_view accepted : kSchemes) {
        if (scheme == accepted) return true;
    }
    return false;
}

bool OpenURL(std::string_view address) {
    std::string url(address);
    // A control character could smuggle a second argument or line into the opener.
    for (char c : url) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            LogError("Refused to open address: " + url);
            return false;
        }
    }
    if (!IsOpenableURL(url)) {
        LogError("Refused to open address: " + url);
        return false;
    }
    if (Recorder()) {
        Recorder()(url);
        return true;
    }
    ReapFinishedOpeners();
    char program[] = "xdg-open";
    char* argv[] = {program, url.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) {
        LogError("Could not start xdg-open for: " + url);
        return false;
    }
    Openers().push_back(child);
    return true;
}

void SetUrlRecorder(UrlRecorder recorder) {
    Recorder() = std::move(recorder);
}

}  // namespace kiln
