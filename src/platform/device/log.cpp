#include "device/log.h"

#include <cstdio>
#include <string>

namespace kiln {
namespace {
LogSink& Sink() {
    static LogSink sink;
    return sink;
}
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
