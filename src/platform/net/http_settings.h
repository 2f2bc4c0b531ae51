#pragma once
#include <cstddef>

namespace kiln {

// Limits of one HTTP request. A client applies its own copy to every request
// that brings none; the defaults live here and nowhere else.
struct HttpSettings {
    // Milliseconds allowed to reach the server (name look-up, TCP, TLS).
    long connectTimeoutMs = 10'000;
    // Milliseconds allowed for the whole exchange, connect included.
    long totalTimeoutMs = 30'000;
    // Largest answer body accepted, in bytes (after decompression); a longer
    // answer fails the request as a network error.
    std::size_t maxResponseBytes = 32u * 1024u * 1024u;
    // Redirects followed, to http and https addresses only.
    long maxRedirects = 5;
};

}  // namespace kiln
