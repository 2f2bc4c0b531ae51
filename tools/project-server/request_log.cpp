/*
 * Appends each request to a text log as a single line; with an empty path Open still reports
 * success, and Write then drops lines because no file is open.
 */
#include "request_log.h"

namespace projectserver {

bool RequestLog::Open(const std::string& path) {
    if (path.empty()) return true;
    out_.open(path, std::ios::out | std::ios::app);
    return static_cast<bool>(out_);
}

std::string RequestLog::Line(const std::string& method, const std::string& path, const std::string& status,
                             const FormFields& form) {
    std::string line = method;
    line.append(" ").append(EncodeForLog(path, true)).append(" ").append(status);
    for (const auto& [name, value] : form.fields()) {
        line.append(" ").append(EncodeForLog(name)).append("=");
        line.append(name == "Signature" ? std::string("***") : EncodeForLog(value));
    }
    return line;
}

void RequestLog::Write(const std::string& method, const std::string& path, const std::string& status,
                       const FormFields& form) {
    // The line is built before the lock is taken, so threads wait for each other only during the
    // file write.
    const std::string line = Line(method, path, status, form);
    std::lock_guard lock(mutex_);
    if (!out_.is_open()) return;
    out_ << line << '\n';
    // Flushing each line lets the log be read while the server runs.
    out_.flush();
}

}  // namespace projectserver
