#include "device/log.h"

#include <cstdio>
#include <string>

namespace kiln {
namespace {
// Made with the program rather than at the first line: a first line in
// the middle of a race would otherwise reach the heap to register its end.
LogSink g_sink;
LogSink& Sink() { return g_sink; }
bool& Quiet() {
    static bool quiet = false;
    return quiet;
}
const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

void Log(LogLevel level, std::string_view line) {
    if (Sink()) Sink()(level, line);
    if (Sink() && Quiet()) return;
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
}

void SetLogSink(LogSink sink, bool quiet) {
    Sink() = std::move(sink);
    Quiet() = quiet && Sink();
}

}  // namespace kiln
