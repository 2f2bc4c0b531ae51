// Analytics: each event is a line of the events file at once; a collector
// on 127.0.0.1 receives them in batches, and lines leave the file only once
// it has accepted them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/world.h"
#include "data/hmac_sha256.h"
#include "data/json_text.h"
#include "device/log.h"
#include "net/http_client.h"
#include "services/analytics.h"
#include "services/analytics_uploader.h"
#include "storage/files.h"
#include "support/local_http_server.h"
#include "support/temp_data_folder.h"

namespace kiln {
namespace {

using namespace std::chrono_literals;

// Follows analytics events from the static Analytics calls into a file of JSON lines, and from
// there through the uploader to a local HTTP collector. This helper reads the file back from disk,
// one value a line, and gives an empty list when it cannot be read, so tests see what was really
// written. Analytics is shared by the whole process, so the base fixture resets it around each
// test. The upload tests queue events first, then spawn the uploader and step the world until the
// collector's answers have taken effect.
std::vector<json::Json> FileEvents() {
    std::vector<json::Json> out;
    std::string text;
    if (!files::ReadText(Analytics::EventsFilePath(), text)) return out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        json::Json e;
        EXPECT_TRUE(json::Parse(std::string_view(text).substr(at, end - at), e)) << text;
        out.push_back(e);
        at = end + 1;
    }
    return out;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { Analytics::Reset(); }
    void TearDown() override { Analytics::Reset(); }
    // A member, so it is created before SetUp and destroyed after TearDown: both resets happen
    // while the temporary folder exists.
    TempDataFolder data;
};

struct EventCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*send)();
    const char* category;
    const char* eventId;
    std::vector<std::string> progression;  // empty for design events
};

// GoogleTest finds this by argument type and prints the case name in its messages; it must stay in
// the namespace of EventCase to be found.
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class AnalyticsEvents : public AnalyticsTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AnalyticsEvents, EachEventIsALineOfTheFileAtOnce) {
    const EventCase& c = GetParam();
    Analytics::Initialize({});
    c.send();
    const auto events = FileEvents();  // no frame has run: the line is already there
    ASSERT_EQ(events.size(), 1u);
    const json::Json& e = events[0];
    EXPECT_EQ(e["category"], c.category);
    EXPECT_EQ(e["event_id"], c.eventId);
    EXPECT_TRUE(e["time"].is_number_integer());
    // Design events must lack the field altogether; an empty list would not do.
    if (c.progression.empty()) {
        EXPECT_FALSE(e.contains("progression"));
    } else {
        // The status is the id up to its first colon: "Start:GamePlay:3" gives "Start".
        EXPECT_EQ(e["status"], std::string(c.eventId).substr(0, std::string(c.eventId).find(':')));
        EXPECT_EQ(e["progression"].get<std::vector<std::string>>(), c.progression);
    }
    EXPECT_EQ(Analytics::unsentCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, AnalyticsEvents,
    ::testing::Values(
        EventCase{"StartOneName", [] { Analytics::ProgressionEvent(ProgressionStatus::Start, "3"); }, "progression",
                  "Start:3", {"3"}},
        EventCase{"StartTwoNames",
                  [] { Analytics::ProgressionEvent(ProgressionStatus::Start, "GamePlay", "3"); },
                  "progression", "Start:GamePlay:3", {"GamePlay", "3"}},
        EventCase{"Complete", [] { Analytics::ProgressionEvent(ProgressionStatus::Complete, "4"); }, "progression",
                  "Complete:4", {"4"}},
        EventCase{"Fail", [] { Analytics::ProgressionEvent(ProgressionStatus::Fail, "5"); }, "progression",
                  "Fail:5", {"5"}},
        EventCase{"Design", [] { Analytics::DesignEvent("OstrelAds:Displayed:Google:ICON:Dune Run"); }, "design",
                  "OstrelAds:Displayed:Google:ICON:Dune Run", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsTest, EventsBeforeInitialisationAndMalformedIdsAreNotRecorded) {
    Analytics::DesignEvent("Early:Event");
    Analytics::ProgressionEvent(ProgressionStatus::Start, "1");
    // Not even an empty file may appear before initialisation.
    EXPECT_FALSE(files::Exists(Analytics::EventsFilePath()));

    Analytics::Initialize({});
    // Each of these ids has an empty part: "A::B" in the middle, ":A" at the front, "A:" at the
    // end.
    for (const char* id : {"", ":", "A::B", ":A", "A:"}) Analytics::DesignEvent(id);
    Analytics::ProgressionEvent(ProgressionStatus::Start, "");
    Analytics::ProgressionEvent(ProgressionStatus::Start, "GamePlay", "");
    EXPECT_TRUE(FileEvents().empty());
    EXPECT_EQ(Analytics::unsentCount(), 0u);
}

struct StoredCase {
    std::size_t lines;  // in the file from earlier runs
    std::size_t maxStoredEvents;
    std::size_t firstKept;  // number of the oldest line left
};

class AnalyticsStore : public AnalyticsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(AnalyticsStore, AStartKeepsOnlyTheNewestEventsTheFileMayHold) {
    const StoredCase c = GetParam();
    std::string earlier;
    // Each line carries its own number, so the check below can tell which lines were kept and not
    // just how many.
    for (std::size_t i = 0; i < c.lines; ++i) earlier += "{\"n\":" + std::to_string(i) + "}\n";
    // Nothing has been stored yet, so the folder may not exist. The file must be in place before
    // Initialize, which is where the cap is applied.
    ASSERT_TRUE(files::CreateFolder(files::ParentPath(Analytics::EventsFilePath())));
    ASSERT_TRUE(files::WriteText(Analytics::EventsFilePath(), earlier));

    AnalyticsSettings settings;
    settings.maxStoredEvents = c.maxStoredEvents;
    Analytics::Initialize(settings);
    std::vector<json::Json> events = FileEvents();
    ASSERT_EQ(events.size(), c.lines - c.firstKept);
    EXPECT_EQ(Analytics::unsentCount(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i]["n"], c.firstKept + i);

    // Within a run nothing more is dropped: the cap waits for the next start.
    Analytics::DesignEvent("After:Start");
    events = FileEvents();
    // With 12 lines and a cap of 5, five are kept and this event makes six, one above the cap.
    ASSERT_EQ(events.size(), c.lines - c.firstKept + 1);
    EXPECT_EQ(events.back()["event_id"], "After:Start");
}

INSTANTIATE_TEST_SUITE_P(Caps, AnalyticsStore,
                         ::testing::Values(StoredCase{12, 5, 7}, StoredCase{5, 5, 0}, StoredCase{12, 0, 0},
                                           StoredCase{0, 5, 0}, StoredCase{6, 1, 5}));

// A collector that answers with the status it is told and keeps every post.
class AnalyticsUpload : public AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        ASSERT_TRUE(collector.bound());
        collector.server().Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on a thread of the server, so it shares this mutex with the test.
            // The status is read afresh for each post, which lets a test change the answer between
            // posts.
            std::lock_guard<std::mutex> lock(mutex);
            posts.push_back(req.params);
            res.status = status.load();
            res.set_content("ok", "text/plain");
        });
        collector.Start();
        world.AddService(http);
        settings.gameKey = "game-key-1234";
        settings.secretKey = "very-secret-5678";
        settings.collectorUrl = collector.url("/collect");
        // No gathering time and short retry delays keep the tests quick. The delays double from
        // 0.5 s and reach the longest, 1 s, at the second retry.
        settings.gatherSeconds = 0.0f;
        settings.firstRetrySeconds = 0.5f;
        settings.longestRetrySeconds = 1.0f;
        settings.maxRetries = 2;
        // Log lines are collected so that a test can search them for the keys.
        SetLogSink([this](LogLevel, std::string_view line) {
            std::lock_guard<std::mutex> lock(mutex);
            logLines.emplace_back(line);
        }, true);
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to be removed before the fixture is destroyed.
        SetLogSink({});
        AnalyticsTest::TearDown();
    }
    // Called after Initialize and the first events, so the first batch finds them waiting in the
    // file.
    void StartUploader() { world.Spawn(AnalyticsObject); }

    // Takes the mutex itself and must not be called by a thread that already holds it, since
    // std::mutex is not recursive.
    std::size_t postCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return posts.size();
    }
    // Frames on the manual clock while the collector answers in real time.
    bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
        // The limit is real time: a collector that does not answer fails the test instead of
        // hanging it.
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            world.Step(1.0 / 60.0);
            // Gives the server thread time to answer. Simulated time runs faster than real time
            // here: a 0.5 s retry delay is 30 steps, each with about a millisecond of sleep.
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    LocalHttpServer collector;
    World world;
    HttpClient http;
    AnalyticsSettings settings;
    std::mutex mutex;
    std::vector<httplib::Params> posts;
    std::vector<std::string> logLines;
    // Atomic because the test writes it while the server thread may be reading it.
    std::atomic<int> status{200};
};

TEST_F(AnalyticsUpload, AcceptedBatchesLeaveTheFileAndCarryASignatureNotTheSecret) {
    settings.batchSize = 2;
    Analytics::Initialize(settings);
    for (int i = 1; i <= 5; ++i) Analytics::ProgressionEvent(ProgressionStatus::Start, std::to_string(i));
    StartUploader();
    ASSERT_TRUE(StepUntil([] { return Analytics::unsentCount() == 0; }));
    EXPECT_TRUE(FileEvents().empty());

    // Locked only once the stepping is over; held earlier, it would block the handler and no
    // answer could arrive.
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(posts.size(), 3u);  // 2 + 2 + 1
    std::vector<std::string> ids;
    for (const auto& p : posts) {
        ASSERT_EQ(p.count("game_key"), 1u);
        EXPECT_EQ(p.find("game_key")->second, "game-key-1234");
        const std::string events = p.find("events")->second;
        // The signature covers the exact text of the events field, so it is recomputed from the
        // text received, not from JSON that was parsed and written again.
        EXPECT_EQ(p.find("signature")->second, HmacSha256Hex("very-secret-5678", events));
        for (const auto& [k, v] : p) EXPECT_EQ(v.find("very-secret"), std::string::npos) << k;
        json::Json batch;
        ASSERT_TRUE(json::Parse(events, batch));
        for (const auto& e : batch) ids.push_back(e["event_id"]);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"Start:1", "Start:2", "Start:3", "Start:4", "Start:5"}));
    for (const auto& line : logLines) {
        // The game key is sent openly in each post but, like the secret, must stay out of the log.
        EXPECT_EQ(line.find("game-key-1234"), std::string::npos) << line;
        EXPECT_EQ(line.find("very-secret"), std::string::npos) << line;
    }
}

TEST_F(AnalyticsUpload, RefusedBatchesStayInTheFileAndAreRetriedWithBackOff) {
    status = 500;
    Analytics::Initialize(settings);
    Analytics::DesignEvent("Race:Won");
    StartUploader();
    ASSERT_TRUE(StepUntil([this] { return postCount() == 1; }));
    // Taken when the collector has counted the post, which is no later than the uploader learns of
    // the refusal. The gap measured from here therefore cannot come out shorter than the retry
    // delay. The small allowance below covers rounding in the summed frame times.
    const double firstFailure = world.time().unscaledTime;
    EXPECT_EQ(FileEvents().size(), 1u);

    ASSERT_TRUE(StepUntil([this] { return postCount() == 2; }));
    const double secondPost = world.time().unscaledTime;
    EXPECT_GE(secondPost - firstFailure, 0.5 - 1e-6);  // first delay
    EXPECT_EQ(FileEvents().size(), 1u);

    status = 200;
    Analytics::DesignEvent("Race:Lost");  // joins the next batch
    ASSERT_TRUE(StepUntil([] { return Analytics::unsentCount() == 0; }));
    EXPECT_GE(world.time().unscaledTime - secondPost, 1.0 - 1e-6);  // doubled delay
    EXPECT_TRUE(FileEvents().empty());
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(posts.size(), 3u);
    json::Json batch;
    ASSERT_TRUE(json::Parse(posts.back().find("events")->second, batch));
    // The retry is built anew from the file instead of repeating the refused body, so it holds
    // both Race:Won and Race:Lost.
    EXPECT_EQ(batch.size(), 2u);
}

TEST_F(AnalyticsUpload, RetriesAreBoundedAndTheEventsWaitForTheNextRun) {
    status = 503;
    Analytics::Initialize(settings);
    Analytics::DesignEvent("Race:Won");
    StartUploader();
    auto* uploader = world.Find<AnalyticsUploader>();
    ASSERT_TRUE(StepUntil([&] { return uploader->gaveUp(); }));
    // Five simulated seconds are far more than the longest delay of 1 s, so a further retry would
    // have been posted by now.
    world.RunFor(5.0);
    EXPECT_EQ(postCount(), 3u);  // the first post and maxRetries retries
    EXPECT_EQ(FileEvents().size(), 1u);
    EXPECT_EQ(Analytics::unsentCount(), 1u);
}

TEST_F(AnalyticsUpload, EventsOfAnEarlierRunAreSentAndALineCutShortIsDropped) {
    const std::string path = files::JoinPath(data.path(), settings.eventsFileName);
    // Written before Initialize, as if left by an earlier run. The last line has neither its end
    // nor a newline, like a write that was interrupted.
    ASSERT_TRUE(files::WriteText(path,
                                 "{\"category\":\"design\",\"event_id\":\"Old:One\",\"time\":1}\n"
                                 "{\"category\":\"design\",\"event_id\":\"Old:Two\",\"time\":2}\n"
                                 "{\"category\":\"des"));
    Analytics::Initialize(settings);
    Analytics::DesignEvent("New:One");
    std::string text;
    // Read as raw text because FileEvents would report the cut line as a failure.
    ASSERT_TRUE(files::ReadText(path, text));
    // The cut line is closed, so the new event stands on a line of its own.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    // Lines are counted without being judged: two old ones, the cut one and the new one.
    EXPECT_EQ(Analytics::unsentCount(), 4u);
    StartUploader();
    ASSERT_TRUE(StepUntil([] { return Analytics::unsentCount() == 0; }));
    std::string left;
    ASSERT_TRUE(files::ReadText(path, left));
    // The cut line leaves the file with the accepted batch although it was never posted; otherwise
    // the unsent count could not reach zero.
    EXPECT_EQ(left, "");
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(posts.size(), 1u);
    json::Json batch;
    ASSERT_TRUE(json::Parse(posts[0].find("events")->second, batch));
    // Three of the four lines are sent, in file order, with the old events ahead of the new one.
    ASSERT_EQ(batch.size(), 3u);
    EXPECT_EQ(batch[0]["event_id"], "Old:One");
    EXPECT_EQ(batch[1]["event_id"], "Old:Two");
    EXPECT_EQ(batch[2]["event_id"], "New:One");
}

}  // namespace
}  // namespace kiln
