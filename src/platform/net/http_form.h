#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kiln {

// Fields of a URL-encoded form body, sent in the order they were added.
class HttpForm {
public:
    void Add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

    // "name=value&..." with every byte outside A-Z a-z 0-9 - . _ ~ percent-
    // encoded and spaces as '+'.
    std::string Encode() const;
    static std::string EncodeComponent(std::string_view text);

private:
    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace kiln
