/*
 * Reads common JSON in one forward pass and gives up on anything it does not handle itself, so
 * that a slower, complete parser can take over. A false result therefore means "not read here",
 * not "malformed", and carries no reason. Document drives the descent: Value looks at one
 * character and hands over to the reader for that kind, and containers call Value again for their
 * contents. All of them share one cursor, which is never moved back, so the first failure ends the
 * whole attempt.
 */
#include "data/plain_json_reader.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

namespace kiln::json {
namespace {

// Deeper text is left to the library parser, which keeps no recursion.
constexpr int kMaxDepth = 200;

class PlainReader {
public:
    explicit PlainReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

    // One value with optional space around it must use up the whole text: "1 2" stops at the 2 and
    // is refused, and so is empty text.
    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return at_ == end_;
    }

private:
    // The next unread character; at_ == end_ means nothing is left and must be tested before each
    // read, as the view need not end in a null character.
    const char* at_;
    const char* end_;

    void SkipSpace() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    bool Literal(std::string_view word) {
        // The length is compared first, so that a text cut short, such as "tru", is not read past
        // its end.
        if (static_cast<size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    // Expects the cursor on the value's first character, with space already skipped, and leaves it
    // just after the value. On failure out may hold a partial result.
    bool Value(Json& out, int depth) {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't':
                out = true;
                return Literal("true");
            case 'f':
                out = false;
                return Literal("false");
            case 'n':
                out = nullptr;
                return Literal("null");
            default: return Number(out);
        }
    }

    bool Object(Json& out, int depth) {
        // The outermost container has depth 1, so 200 nested levels are read and the 201st is
        // refused before it recurses further.
        if (depth > kMaxDepth) return false;
        ++at_;
        out = Json::object();
        SkipSpace();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            std::string key;
            if (at_ == end_ || *at_ != '"' || !String(key)) return false;
            SkipSpace();
            if (at_ == end_ || *at_ != ':') return false;
            ++at_;
            SkipSpace();
            Json member;
            if (!Value(member, depth)) return false;
            // A repeated key keeps its first place and takes the last value.
            out[key] = std::move(member);
            SkipSpace();
            if (at_ == end_) return false;
            if (*at_ == '}') {
                ++at_;
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
            // The loop now demands a key, so a trailing comma as in {"a":1,} is refused.
            SkipSpace();
        }
    }

    bool Array(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++at_;
        out = Json::array();
        SkipSpace();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            Json element;
            // After a comma a closing bracket ends up in Number, which refuses it, so [1,] fails
            // here.
            if (!Value(element, depth)) return false;
            out.push_back(std::move(element));
            SkipSpace();
            if (at_ == end_) return false;
            if (*at_ == ']') {
                ++at_;
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
            SkipSpace();
        }
    }

    // Printable ASCII and the short escapes only; anything else (\u
    // escapes, bytes beyond ASCII that need their UTF-8 checked, control
    // characters) is for the library parser.
    bool String(std::string& out) {
        ++at_;
        // Start of the characters not yet copied. Plain stretches are appended in one go, at an
        // escape or at the closing quote.
        const char* run = at_;
        for (;;) {
            if (at_ == end_) return false;
            // Unsigned, so that bytes beyond ASCII compare as 128 to 255 even where char is
            // signed.
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out.append(run, at_);
                ++at_;
                return true;
            }
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                ++at_;
                continue;
            }
            out.append(run, at_);
            if (++at_ == end_) return false;
            switch (*at_) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;
            }
            // Steps over the escape letter, so the next stretch starts behind it: for a\nb the
            // appends are "a", the line feed, then "b".
            run = ++at_;
        }
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // The JSON number grammar; a whole number is kept as a signed or an
    // unsigned integer when it fits one, as the library does, else as a
    // double. A double beyond the range (or below the smallest) is left to
    // the library's own rounding.
    bool Number(Json& out) {
        const char* begin = at_;
        const char* p = at_;
        const bool negative = p != end_ && *p == '-';
        if (negative) ++p;
        if (p == end_ || !Digit(*p)) return false;
        // A leading zero stands alone: of "01" only the 0 is taken, and the caller then refuses
        // the 1.
        if (*p == '0') {
            ++p;
        } else {
            while (p != end_ && Digit(*p)) ++p;
        }
        bool whole = true;
        if (p != end_ && *p == '.') {
            whole = false;
            ++p;
            if (p == end_ || !Digit(*p)) return false;
            while (p != end_ && Digit(*p)) ++p;
        }
        if (p != end_ && (*p == 'e' || *p == 'E')) {
            whole = false;
            ++p;
            if (p != end_ && (*p == '+' || *p == '-')) ++p;
            if (p == end_ || !Digit(*p)) return false;
            while (p != end_ && Digit(*p)) ++p;
        }
        at_ = p;
        if (whole) {
            if (negative) {
                int64_t n = 0;
                const auto r = std::from_chars(begin, p, n);
                if (r.ec == std::errc() && r.ptr == p) {
                    out = n;
                    return true;
                }
            } else {
                uint64_t n = 0;
                const auto r = std::from_chars(begin, p, n);
                if (r.ec == std::errc() && r.ptr == p) {
                    out = n;
                    return true;
                }
            }
        }
        // Whole numbers too large for 64 bits also arrive here: 18446744073709551615 stays an
        // unsigned integer, one more becomes a double.
        double d = 0.0;
        const auto r = std::from_chars(begin, p, d);
        if (r.ec != std::errc() || r.ptr != p) return false;
        out = d;
        return true;
    }
};

}  // namespace

// Reads into a local value, so out keeps its old content when the attempt fails halfway.
bool ReadPlainJson(std::string_view text, Json& out) {
    Json parsed;
    if (!PlainReader(text).Document(parsed)) return false;
    out = std::move(parsed);
    return true;
}

}  // namespace kiln::json
