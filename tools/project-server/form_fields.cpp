/*
 * Turns a form body into an ordered list of decoded name and value pairs, and percent-encodes text
 * for the log. Parse splits the raw body first and decodes each piece afterwards with
 * DecodeFormComponent, so an escaped "&" or "=" stays part of its value. Get then searches the
 * list from the front.
 */
#include "form_fields.h"

namespace projectserver {

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string DecodeFormComponent(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, a slash. A "%" without two hex digits after it is kept
            // as it stands.
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string EncodeForLog(std::string_view text, bool keepSlashes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // unsigned char keeps c >> 4 within 0 to 15 for bytes above 127; a newline (10) becomes "%0A".
    for (const unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || (keepSlashes && c == '/');
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

FormFields FormFields::Parse(std::string_view body) {
    FormFields form;
    std::size_t start = 0;
    // "<=" allows the empty piece after a trailing "&"; substr accepts a start equal to the size.
    // Empty pieces are then skipped, so "a=1&&b=2" gives two fields.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string_view::npos) end = body.size();
        const std::string_view pair = body.substr(start, end - start);
        if (!pair.empty()) {
            const std::size_t eq = pair.find('=');
            if (eq == std::string_view::npos) {
                form.fields_.emplace_back(DecodeFormComponent(pair), std::string());
            } else {
                form.fields_.emplace_back(DecodeFormComponent(pair.substr(0, eq)),
                                          DecodeFormComponent(pair.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return form;
}

std::optional<std::string> FormFields::Get(std::string_view name) const {
    for (const auto& [n, v] : fields_) {
        if (n == name) return v;
    }
    return std::nullopt;
}

}  // namespace projectserver
