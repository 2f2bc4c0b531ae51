/*
 * Keeps one instance per distinct key string in a process-wide map. The key's form is checked
 * once, at construction, and Connect acts on that stored result.
 */
#include "services/install_attribution.h"

#include <map>
#include <memory>

#include "device/log.h"

namespace kiln {
namespace {

std::map<std::string, std::unique_ptr<InstallAttribution>>& Instances() {
    // The map owns the instances through pointers, so references handed out stay valid as it
    // grows, until Reset clears it.
    static std::map<std::string, std::unique_ptr<InstallAttribution>> instances;
    return instances;
}

}  // namespace

// The check reads the member, as the parameter has been moved from; apiKey_ must stay declared
// before wellFormed_.
InstallAttribution::InstallAttribution(std::string apiKey)
    : apiKey_(std::move(apiKey)), wellFormed_(IsWellFormedKey(apiKey_)) {}

bool InstallAttribution::IsWellFormedKey(const std::string& apiKey) {
    if (apiKey.size() != 32) return false;
    for (char c : apiKey) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

InstallAttribution& InstallAttribution::GetInstance(const std::string& apiKey) {
    auto& instances = Instances();
    auto it = instances.find(apiKey);
    if (it == instances.end()) {
        // The constructor is private, which rules out make_unique.
        it = instances.emplace(apiKey, std::unique_ptr<InstallAttribution>(new InstallAttribution(apiKey))).first;
    }
    return *it->second;
}

void InstallAttribution::Connect() {
    if (!wellFormed_) {
        LogWarning("install attribution: not connected, the API key is not 32 upper-case letters and digits");
        return;
    }
    ++connects_;
    LogInfo("install attribution: connected");
}

void InstallAttribution::Reset() { Instances().clear(); }

}  // namespace kiln
