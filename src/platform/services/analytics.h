#pragma once
// Our analytics service. Every event is appended at once as one JSON line to
// the events file in the persistent data folder, so an event survives the
// game being killed right after it. When a collector address is set, the
// uploader (analytics_uploader.h) posts the lines in batches and removes
// them from the file only once the collector has accepted them. The file
// keeps at most maxStoredEvents lines: the oldest go first, when a run
// starts and before anything is posted.
//
// Keys are secrets: they are sent only as a signature and never logged.
#include <cstddef>
#include <string>
#include <string_view>

namespace kiln {

enum class ProgressionStatus { Start, Complete, Fail };

struct AnalyticsSettings {
    std::string gameKey;
    // Signs each batch (HMAC-SHA-256 of the events text); never sent itself.
    std::string secretKey;
    // http or https address that accepts the batches; empty: events stay in the file.
    std::string collectorUrl;
    std::string eventsFileName = "analytics-events.jsonl";
    // Events per POST.
    std::size_t batchSize = 50;
    // Events the file keeps while no collector takes them: the start of a
    // run drops the oldest beyond this, so that a game played for years
    // offline neither fills the disk nor reads megabytes at every start.
    // 0: no limit.
    std::size_t maxStoredEvents = 10000;
    // Real seconds the uploader waits after an event before it posts, so
    // that events close together go in one batch.
    float gatherSeconds = 1.0f;
    // Back-off after a failed post, in real seconds: doubles from the first
    // delay up to the longest one. After maxRetries failures in a row the
    // uploader stops for this run; the events wait in the file for the next.
    float firstRetrySeconds = 2.0f;
    float longestRetrySeconds = 60.0f;
    int maxRetries = 5;
};

class Analytics {
public:
    // Starts recording. A second call keeps the first settings.
    static void Initialize(const AnalyticsSettings& settings);
    static bool initialized() { return initialized_; }
    static const AnalyticsSettings& settings() { return settings_; }

    // One or two progression names, for example ("GamePlay", "3").
    static void ProgressionEvent(ProgressionStatus status, std::string_view name);
    static void ProgressionEvent(ProgressionStatus status, std::string_view name, std::string_view name2);
    // An id of colon-separated parts, none of them empty ("OstrelAds:Clicked:Google:ICON:Dune Run").
    static void DesignEvent(std::string_view eventId);

    static std::string EventsFilePath();
    // Lines in the events file not yet accepted by the collector.
    static std::size_t unsentCount() { return unsent_; }
    static bool uploading() { return initialized_ && !settings_.collectorUrl.empty(); }

    // "Start", "Complete", "Fail".
    static const char* StatusName(ProgressionStatus status);

    // Tests: forget the initialisation and settings.
    static void Reset();

private:
    friend class AnalyticsUploader;
    static void Record(std::string line);
    // Keeps the newest maxStoredEvents of the lines read from the file.
    static void DropOldest(const std::string& path, const std::string& text);
    static void Accepted(std::size_t lines);

    static inline bool initialized_ = false;
    static inline AnalyticsSettings settings_;
    static inline std::size_t unsent_ = 0;
};

}  // namespace kiln
