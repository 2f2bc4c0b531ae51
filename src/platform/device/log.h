#pragma once
#include <functional>
#include <string_view>

namespace kiln {

enum class LogLevel { Info, Warning, Error };

// The platform log: every line goes to standard error (standard output is
// kept for the program's own results). Tests may add a sink to see the lines.
void Log(LogLevel level, std::string_view line);
inline void LogInfo(std::string_view line) { Log(LogLevel::Info, line); }
inline void LogWarning(std::string_view line) { Log(LogLevel::Warning, line); }
inline void LogError(std::string_view line) { Log(LogLevel::Error, line); }

using LogSink = std::function<void(LogLevel, std::string_view)>;
// Replaces the sink (empty restores the default). While a sink is set, lines
// still go to standard error unless quiet is true.
void SetLogSink(LogSink sink, bool quiet = false);

// While held, the lines for standard error gather and go out together: a
// warning or an error (after the lines before it) at once, the rest when
// 32 KB wait and when the hold ends. A headless race at a thousand times
// real time logs a line every few frames. Sinks hear every line at once.
void HoldLogOutput(bool hold);

}  // namespace kiln
