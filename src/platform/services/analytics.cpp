/*
 * Records game events as JSON, one per line, at the end of a file in the persistent data folder,
 * and keeps a count of the lines still waiting to be sent. Initialize has to come first: it takes
 * the settings, repairs and counts what an earlier run left, and cuts it to the storage limit. The
 * event methods check their input, build an object and hand it to Record, which appends it and
 * raises the count. Accepted lowers the count again.
 */
#include "services/analytics.h"

#include <chrono>

#include "data/json_text.h"
#include "device/log.h"
#include "net/http_client.h"
#include "storage/data_folder.h"
#include "storage/files.h"

namespace kiln {
namespace {

// Counts line ends, so a last line without one is not counted; Initialize closes such a line
// before calling this.
std::size_t CountLines(const std::string& text) {
    std::size_t n = 0;
    for (char c : text) n += c == '\n' ? 1 : 0;
    return n;
}

// Every part between colons must have text: "a:b" passes, while ":a", "a:" and "a::b" fail. The
// empty test comes first because front and back need at least one character.
bool ValidDesignId(std::string_view id) {
    if (id.empty() || id.front() == ':' || id.back() == ':') return false;
    return id.find("::") == std::string_view::npos;
}

json::Json EventBase(const char* category, const std::string& eventId) {
    json::Json e = json::Json::object();
    e["category"] = category;
    e["event_id"] = eventId;
    // Wall clock time in milliseconds since the Unix epoch, so times from different runs can be
    // compared.
    e["time"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::system_clock::now().time_since_epoch())
                    .count();
    return e;
}

}  // namespace

const char* Analytics::StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start: return "Start";
        case ProgressionStatus::Complete: return "Complete";
        case ProgressionStatus::Fail: return "Fail";
    }
    return "Start";
}

std::string Analytics::EventsFilePath() {
    return files::JoinPath(PersistentDataPath(), settings_.eventsFileName);
}

void Analytics::Initialize(const AnalyticsSettings& settings) {
    if (initialized_) {
        LogInfo("analytics: already initialised");
        return;
    }
    settings_ = settings;
    // An unusable address is cleared rather than refused, so recording goes on as if no collector
    // had been set.
    if (!settings_.collectorUrl.empty() && !IsHttpAddress(settings_.collectorUrl)) {
        LogWarning("analytics: the collector address is not http or https; events stay in the file");
        settings_.collectorUrl.clear();
    }
    if (settings_.batchSize == 0) settings_.batchSize = 1;
    initialized_ = true;

    std::string text;
    unsent_ = 0;
    const std::string path = EventsFilePath();
    // If there is no file to read, the count stays at zero.
    if (files::ReadText(path, text)) {
        // A line cut short by a kill would swallow the next event.
        if (!text.empty() && text.back() != '\n') {
            files::AppendText(path, "\n");
            // The text in memory gets the same line end, so the count includes the cut line and
            // DropOldest works on matching text.
            text += '\n';
        }
        unsent_ = CountLines(text);
        // A limit of 0 means no limit. The limit is applied here only; Record does not check it,
        // so the file can grow past it during a run.
        if (settings_.maxStoredEvents > 0 && unsent_ > settings_.maxStoredEvents) DropOldest(path, text);
    }
    LogInfo(std::string("analytics: initialised, ") + std::to_string(unsent_) + " events waiting, " +
            (settings_.collectorUrl.empty() ? "no collector" : "collector set"));
}

void Analytics::DropOldest(const std::string& path, const std::string& text) {
    // Before the uploader's first batch of the run, so no batch in flight
    // counts lines that are no longer at the head of the file.
    const std::size_t drop = unsent_ - settings_.maxStoredEvents;
    std::size_t at = 0;
    // Each step moves to the start of the next line. With "a\nb\nc\n" and a limit of 1, drop is 2
    // and the position goes 0, 2, 4, which leaves "c\n". The count must match the line ends in the
    // text, or the search would run off the end.
    for (std::size_t i = 0; i < drop; ++i) at = text.find('\n', at) + 1;
    // If the replacement fails, the count is left alone, as the old lines are still waiting.
    if (!files::ReplaceAtomically(path, std::string_view(text).substr(at))) {
        LogWarning("analytics: the events file could not be cut to its newest events");
        return;
    }
    unsent_ = settings_.maxStoredEvents;
    // The count already holds the new value here, so the old total is rebuilt by adding: 200
    // dropped plus 1000 kept gives 1200.
    LogInfo("analytics: the oldest " + std::to_string(drop) + " of " + std::to_string(drop + unsent_) +
            " waiting events dropped, the newest " + std::to_string(unsent_) + " kept");
}

void Analytics::Record(std::string line) {
    const std::string folder = PersistentDataPath();
    files::CreateFolder(folder);
    // The line end marks the event as complete. The line itself must not contain one, or a single
    // event would be counted as two at the next start.
    line += '\n';
    if (!files::AppendText(files::JoinPath(folder, settings_.eventsFileName), line)) {
        LogWarning("analytics: the events file could not be written");
        // The event is lost, and the count stays in step with the file.
        return;
    }
    ++unsent_;
}

// Stops at zero: the count is unsigned, so taking 5 from 3 would wrap round to a huge number.
void Analytics::Accepted(std::size_t lines) { unsent_ = lines >= unsent_ ? 0 : unsent_ - lines; }

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view name) {
    if (!initialized_) {
        LogWarning("analytics: event before initialisation ignored");
        return;
    }
    if (name.empty()) {
        LogWarning("analytics: progression event without a name ignored");
        return;
    }
    // The id joins status and name, so starting "level1" gives "Start:level1"; the array below
    // holds the name without the status.
    json::Json e = EventBase("progression", std::string(StatusName(status)) + ":" + std::string(name));
    e["status"] = StatusName(status);
    e["progression"] = json::Json::array({std::string(name)});
    Record(json::Dump(e, false));
}

void Analytics::ProgressionEvent(ProgressionStatus status, std::string_view name, std::string_view name2) {
    if (!initialized_) {
        LogWarning("analytics: event before initialisation ignored");
        return;
    }
    if (name.empty() || name2.empty()) {
        LogWarning("analytics: progression event with an empty name ignored");
        return;
    }
    json::Json e = EventBase("progression", std::string(StatusName(status)) + ":" + std::string(name) + ":" +
                                                std::string(name2));
    e["status"] = StatusName(status);
    e["progression"] = json::Json::array({std::string(name), std::string(name2)});
    Record(json::Dump(e, false));
}

void Analytics::DesignEvent(std::string_view eventId) {
    if (!initialized_) {
        LogWarning("analytics: event before initialisation ignored");
        return;
    }
    if (!ValidDesignId(eventId)) {
        LogWarning("analytics: design event id with an empty part ignored");
        return;
    }
    Record(json::Dump(EventBase("design", std::string(eventId)), false));
}

// Only the state in memory is cleared. Recorded events stay in their file and are counted again by
// an Initialize that uses the same file name.
void Analytics::Reset() {
    initialized_ = false;
    settings_ = {};
    unsent_ = 0;
}

}  // namespace kiln
