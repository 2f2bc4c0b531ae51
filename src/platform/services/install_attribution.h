#pragma once
// Our install-attribution service: an instance per API key that connects
// when the game starts or returns to the foreground. The key is a secret of
// 32 upper-case letters and digits; no log line ever shows it.
#include <string>

namespace kiln {

class InstallAttribution {
public:
    // The instance for this key (made on first use).
    static InstallAttribution& GetInstance(const std::string& apiKey);

    // Logs "install attribution: connected", or a warning without
    // connecting when the key is not of the expected form.
    void Connect();

    int connectCount() const { return connects_; }
    bool keyWellFormed() const { return wellFormed_; }

    static bool IsWellFormedKey(const std::string& apiKey);
    // Tests: drop every instance.
    static void Reset();

private:
    explicit InstallAttribution(std::string apiKey);

    std::string apiKey_;
    int connects_ = 0;
    bool wellFormed_ = false;
};

}  // namespace kiln
