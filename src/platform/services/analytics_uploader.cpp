/*
 * Runs one endless routine that sends recorded events. It sleeps until Analytics counts unsent
 * lines, lets more gather, reads the file anew, and posts its first lines as one signed JSON
 * array. Only a successful post leads on to cutting those lines off the file and then reporting
 * them as accepted. A failed post leaves the file alone, so the next round reads the same lines
 * again.
 */
#include "services/analytics_uploader.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/hmac_sha256.h"
#include "data/json_text.h"
#include "device/log.h"
#include "net/http_client.h"
#include "services/analytics.h"
#include "storage/files.h"

namespace kiln {
namespace {

struct Batch {
    std::size_t lines = 0;  // lines of the file it covers, unreadable ones included
    std::size_t events = 0;
    std::string eventsText;  // a JSON array
};

Batch ReadBatch(const std::string& text, std::size_t batchSize) {
    Batch batch;
    batch.eventsText = "[";
    std::size_t at = 0;
    while (batch.lines < batchSize && at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // still being written
        std::string_view line(text.data() + at, end - at);
        // Counted before parsing, so that an unreadable line is removed with its batch instead of
        // staying at the head of the file.
        ++batch.lines;
        json::Json event;
        if (json::Parse(line, event) && event.is_object()) {
            if (batch.events++ > 0) batch.eventsText += ',';
            batch.eventsText += line;
        } else if (!line.empty()) {
            LogWarning("analytics: an unreadable line of the events file is dropped");
        }
        at = end + 1;
    }
    batch.eventsText += ']';
    return batch;
}

// Lines are only ever appended at the end, so the first ones are the batch.
void RemoveFirstLines(const std::string& path, std::size_t lines) {
    // Read again here, because events may have been appended while the post was under way; writing
    // back the earlier text would lose them.
    std::string text;
    if (!files::ReadText(path, text)) return;
    std::size_t at = 0;
    for (std::size_t i = 0; i < lines && at < text.size(); ++i) {
        std::size_t end = text.find('\n', at);
        at = end == std::string::npos ? text.size() : end + 1;
    }
    if (!files::ReplaceAtomically(path, std::string_view(text).substr(at))) {
        LogWarning("analytics: sent events could not be removed from the file");
    }
}

bool Waiting() { return Analytics::uploading() && Analytics::unsentCount() > 0; }

}  // namespace

void AnalyticsUploader::OnEnable() {
    // A second routine beside a running one would post the same lines twice.
    if (gaveUp_ || (routine_ != 0 && world().routines().IsRunning(routine_))) return;
    routine_ = StartRoutine(Upload());
}

Routine AnalyticsUploader::Upload() {
    while (true) {
        co_await WaitUntil(&Waiting);
        co_await WaitRealSeconds(Analytics::settings().gatherSeconds);
        const AnalyticsSettings& settings = Analytics::settings();
        const std::string path = Analytics::EventsFilePath();
        std::string text;
        if (!files::ReadText(path, text)) {
            Analytics::Accepted(Analytics::unsentCount());
            continue;
        }
        Batch batch = ReadBatch(text, settings.batchSize);
        if (batch.lines == 0) {
            Analytics::Accepted(Analytics::unsentCount());
            continue;
        }
        // A batch of nothing but unreadable lines is not posted, yet its lines are still removed
        // below.
        if (batch.events > 0) {
            HttpForm form;
            form.Add("game_key", settings.gameKey);
            form.Add("events", batch.eventsText);
            form.Add("signature", HmacSha256Hex(settings.secretKey, batch.eventsText));
            HttpRequestRef request = HttpPostForm(settings.collectorUrl, form, this);
            co_await request;
            if (!request->succeeded()) {
                ++failuresInARow_;
                LogWarning("analytics: batch not accepted: " + request->error());
                // With maxRetries 5, five failures in a row are each followed by another try and
                // the sixth ends the routine.
                if (failuresInARow_ > settings.maxRetries) {
                    gaveUp_ = true;
                    LogWarning("analytics: collector not reached; the events stay in the file for the next run");
                    co_return;
                }
                // From 2 seconds the delays run 2, 4, 8, 16, 32; a sixth would be 64 and is cut to
                // 60. The gather wait at the top of the loop comes on top.
                const float delay = std::min(settings.firstRetrySeconds * std::ldexp(1.0f, failuresInARow_ - 1),
                                             settings.longestRetrySeconds);
                co_await WaitRealSeconds(delay);
                continue;
            }
            failuresInARow_ = 0;
            ++batchesAccepted_;
        }
        RemoveFirstLines(path, batch.lines);
        Analytics::Accepted(batch.lines);
    }
}

Entity& AnalyticsObject(World& world) {
    Entity& e = world.Create("Analytics");
    e.Add<AnalyticsUploader>();
    return e;
}

}  // namespace kiln
