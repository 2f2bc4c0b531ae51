#pragma once
// Faults the server plays on purpose, per endpoint, for tests and for trying
// the game against a bad network. Set from the command line
// ("--fault fetchproject=refusal", "--fault ads=delay:1500") or from the
// control file "faults.json" in the data folder, which is read again
// whenever it changes:
//     {"fetchproject": "status500", "ads": "delay:800", "fetchcpadurl": ["delay:300", "truncated"]}
// Endpoint names: fetchproject, fetchadplacements, fetchMediationData,
// fetchcpproject, fetchcpadurl, ads, pubvendors.
#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace projectserver {

enum class FaultMode {
    None,
    Status500,   // HTTP 500
    Refusal,     // the refusal text instead of the answer
    Empty,       // 200 with no body
    Malformed,   // 200 with a body that is not the answer's JSON (files: scrambled bytes)
    Truncated,   // the full length announced, half the body sent, connection closed
    Oversized,   // the answer padded to `bytes`
    Drop,        // headers sent, then the connection is closed
};

struct Fault {
    int delayMs = 0;
    FaultMode mode = FaultMode::None;
    std::size_t bytes = 48u * 1024u * 1024u;  // for Oversized
};

class FaultPlan {
public:
    // "delay:MS", "status500", "refusal", "empty", "malformed", "truncated",
    // "oversized[:BYTES]", "drop" added onto fault. False on an unknown word.
    static bool ParseInto(const std::string& text, Fault& fault);
    static bool IsEndpoint(const std::string& name);

    // "endpoint=fault" from the command line.
    bool AddFlag(const std::string& flag, std::string& error);
    void Set(const std::string& endpoint, Fault fault);
    void Clear();
    void WatchControlFile(std::string path);

    Fault For(const std::string& endpoint);

private:
    void ReloadIfChanged();

    std::mutex mutex_;
    std::map<std::string, Fault> flags_;
    std::map<std::string, Fault> fromFile_;
    std::string controlPath_;
    std::optional<std::filesystem::file_time_type> controlStamp_;
    bool controlPresent_ = false;
};

}  // namespace projectserver
