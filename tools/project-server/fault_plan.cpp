/*
 * Decides which fault, if any, an endpoint plays for the next request. Faults come from two maps:
 * one filled by AddFlag and Set, the other by ReloadIfChanged from a watched JSON file. Flag text
 * and file text both go through ParseInto, so they share one syntax. For rereads the file when its
 * time stamp has changed and then lets a file entry win over a flag. One mutex guards the maps,
 * the path and the stamp.
 */
#include "fault_plan.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace projectserver {

bool FaultPlan::IsEndpoint(const std::string& name) {
    static const char* names[] = {"fetchproject", "fetchadplacements", "fetchMediationData", "fetchcpproject",
                                  "fetchcpadurl", "ads", "pubvendors"};
    for (const char* n : names) {
        if (name == n) return true;
    }
    return false;
}

// Changes only what the word is about, so calls add up: "delay:300" and then "truncated" leaves a
// 300 ms delay with the Truncated mode. "none" resets the delay as well.
bool FaultPlan::ParseInto(const std::string& text, Fault& fault) {
    const std::size_t colon = text.find(':');
    const std::string word = text.substr(0, colon);
    const std::string arg = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    try {
        if (word == "delay") {
            if (arg.empty()) return false;
            fault.delayMs = std::stoi(arg);
            return fault.delayMs >= 0;
        }
        if (word == "oversized") {
            fault.mode = FaultMode::Oversized;
            if (!arg.empty()) fault.bytes = static_cast<std::size_t>(std::stoull(arg));
            return true;
        }
    } catch (const std::exception&) {
        return false;
    }
    if (!arg.empty()) return false;
    if (word == "status500") fault.mode = FaultMode::Status500;
    else if (word == "refusal") fault.mode = FaultMode::Refusal;
    else if (word == "empty") fault.mode = FaultMode::Empty;
    else if (word == "malformed") fault.mode = FaultMode::Malformed;
    else if (word == "truncated") fault.mode = FaultMode::Truncated;
    else if (word == "drop") fault.mode = FaultMode::Drop;
    else if (word == "none") fault = Fault{};
    else return false;
    return true;
}

bool FaultPlan::AddFlag(const std::string& flag, std::string& error) {
    const std::size_t eq = flag.find('=');
    const std::string endpoint = flag.substr(0, eq);
    if (eq == std::string::npos || !IsEndpoint(endpoint)) {
        error = "unknown endpoint in fault \"" + flag + "\"";
        return false;
    }
    std::lock_guard lock(mutex_);
    Fault& fault = flags_[endpoint];
    if (!ParseInto(flag.substr(eq + 1), fault)) {
        error = "unknown fault \"" + flag.substr(eq + 1) + "\"";
        return false;
    }
    return true;
}

void FaultPlan::Set(const std::string& endpoint, Fault fault) {
    std::lock_guard lock(mutex_);
    flags_[endpoint] = fault;
}

void FaultPlan::Clear() {
    std::lock_guard lock(mutex_);
    flags_.clear();
}

void FaultPlan::WatchControlFile(std::string path) {
    std::lock_guard lock(mutex_);
    controlPath_ = std::move(path);
    controlStamp_.reset();
}

// The caller must hold mutex_, which is not recursive; For takes it.
void FaultPlan::ReloadIfChanged() {
    if (controlPath_.empty()) return;
    std::error_code ec;
    const auto stamp = std::filesystem::last_write_time(controlPath_, ec);
    if (ec) {
        // A file whose time cannot be read, such as a deleted one, takes its faults with it.
        // Dropping the stamp makes it read again when it comes back, even with the same time.
        fromFile_.clear();
        controlStamp_.reset();
        return;
    }
    if (controlStamp_ && *controlStamp_ == stamp) return;
    // Stored before parsing, so a broken file is reported once per change, not on each request.
    controlStamp_ = stamp;
    fromFile_.clear();
    std::ifstream in(controlPath_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON gives a discarded value, which fails the object test below.
    const nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
        std::cerr << "project-server: " << controlPath_ << " is not a JSON object; no faults from it\n";
        return;
    }
    for (const auto& [endpoint, value] : doc.items()) {
        if (!IsEndpoint(endpoint)) {
            std::cerr << "project-server: unknown endpoint \"" << endpoint << "\" in " << controlPath_ << "\n";
            continue;
        }
        Fault fault;
        const nlohmann::json faultTexts = value.is_array() ? value : nlohmann::json::array({value});
        bool ok = true;
        for (const auto& text : faultTexts) {
            // get would throw on a non-string, so is_string is tested first. After one bad entry
            // the rest is skipped and the endpoint gets no fault from the file.
            ok = ok && text.is_string() && ParseInto(text.get<std::string>(), fault);
        }
        if (ok) fromFile_[endpoint] = fault;
        else std::cerr << "project-server: unknown fault for \"" << endpoint << "\" in " << controlPath_ << "\n";
    }
}

Fault FaultPlan::For(const std::string& endpoint) {
    std::lock_guard lock(mutex_);
    ReloadIfChanged();
    // A "none" in the file is still an entry, so it switches off a flag for that endpoint.
    if (auto it = fromFile_.find(endpoint); it != fromFile_.end()) return it->second;
    if (auto it = flags_.find(endpoint); it != flags_.end()) return it->second;
    return Fault{};
}

}  // namespace projectserver
