#pragma once
// A URL-encoded form body as the fields arrived, in order.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace projectserver {

class FormFields {
public:
    static FormFields Parse(std::string_view body);

    // The first field of that name.
    std::optional<std::string> Get(std::string_view name) const;
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

std::string DecodeFormComponent(std::string_view text);
// Percent-encodes every byte outside A-Z a-z 0-9 - . _ ~, so a value never
// breaks a log line.
std::string EncodeForLog(std::string_view text, bool keepSlashes = false);

}  // namespace projectserver
