#include "device/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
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
constexpr size_t kHeldBytes = 32 * 1024;
std::atomic<bool> g_held{false};
std::string g_waiting;
std::mutex g_waitingLock;  // other threads log too

void WriteWaiting() {
    if (g_waiting.empty()) return;
    std::fwrite(g_waiting.data(), 1, g_waiting.size(), stderr);
    std::fflush(stderr);
    g_waiting.clear();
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
    if (g_held.load(std::memory_order_relaxed)) {
        const std::lock_guard<std::mutex> lock(g_waitingLock);
        if (g_held.load(std::memory_order_relaxed)) {
            g_waiting += '[';
            g_waiting += LevelName(level);
            g_waiting += "] ";
            g_waiting += line;
            g_waiting += '\n';
            if (level != LogLevel::Info || g_waiting.size() >= kHeldBytes) WriteWaiting();
            return;
        }
    }
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(line.size()), line.data());
}

void HoldLogOutput(bool hold) {
    // Room for the lines and one more made at once: no line waits on the heap.
    const std::lock_guard<std::mutex> lock(g_waitingLock);
    if (hold) g_waiting.reserve(2 * kHeldBytes);
    g_held = hold;
    if (!hold) WriteWaiting();
}

void SetLogSink(LogSink sink, bool quiet) {
    Sink() = std::move(sink);
    Quiet() = quiet && Sink();
}

}  // namespace kiln
