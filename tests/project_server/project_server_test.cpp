/*
 * Starts a bundled project server inside the test process and checks its answers over real HTTP on
 * 127.0.0.1. The form builders make bodies that the endpoints accept, and tests send them as they
 * are, extend them, or write broken ones by hand. Answers are then checked as JSON, as file bytes
 * compared with the ads folder, as the fixed refusal text, or as lines of the request log. The
 * fault tests first record good answers, then switch faults on and compare. One test calls the
 * link check directly, without a server.
 */
#include <httplib.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>

#include "support/bundled_project_server.h"

namespace {

using Json = nlohmann::json;

// Returned as a std::string so that the form builders can join it to literals with +.
std::string Signature() { return BundledProjectServer::kSignature; }

// Of the form builders only this one carries Version, which fetchproject insists on: the same form
// without it is among the refused cases further down.
std::string ProjectForm() {
    return "ProjectId=1207&Signature=" + Signature() + "&Version=1.0.0&Platform=Google";
}
std::string PlainForm() { return "ProjectId=1207&Signature=" + Signature() + "&Platform=Google"; }
// The house ad endpoint needs Brand and Category on top of the plain fields; PlainForm alone gets
// the refusal text there.
std::string PromoForm() { return PlainForm() + "&Brand=Ostrel&Category=Racing"; }
// Count has to agree with the numbered ids: three ids go with Count=3, while one id sent with
// Count=2 is refused. The platform decides which kind of store link comes back.
std::string FileListForm(const std::string& platform = "Google") {
    return "ProjectId1=5301&ProjectId2=5302&ProjectId3=5303&Signature=" + Signature() + "&Platform=" + platform +
           "&Count=3";
}

// Binary mode keeps line endings untouched, so the result can be compared byte for byte with an
// HTTP body. A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Matches on any one of three words, ignoring case, so ordinary answers must avoid these words
// wherever they appear in the text.
bool LooksLikeRefusal(const std::string& text) {
    std::string lower = text;
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("sorry") != std::string::npos || lower.find("invalid") != std::string::npos ||
           lower.find("mismatch") != std::string::npos;
}

// GoogleTest builds a new fixture object for each TEST_F, so every test here talks to its own
// server object.
class ProjectServerTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on against a
    // server that did not start.
    void SetUp() override { ASSERT_TRUE(server.Start()) << server.loadError(); }

    // Opens a new client for each call, so a connection broken by one request cannot affect the
    // next. The Result converts to false when no complete response arrived, and it must not be
    // dereferenced then. The five second read timeout bounds a hang and leaves room for the 300 ms
    // delay fault.
    httplib::Result Post(const std::string& path, const std::string& body) {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(5, 0);
        return client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
    }
    httplib::Result Get(const std::string& path) {
        httplib::Client client("127.0.0.1", server.port());
        client.set_read_timeout(5, 0);
        return client.Get(path.c_str());
    }

    BundledProjectServer server;
};

TEST_F(ProjectServerTest, BootstrapAnswersHaveTheirShapes) {
    auto record = Post("/lumo/fetchproject.php", ProjectForm());
    ASSERT_TRUE(record);
    const Json r = Json::parse(record->body);
    // at throws when a member is missing, which fails the test; operator[] on a const Json would
    // require the key to exist already.
    for (const char* member : {"TestAds", "ShowAds", "ShowCrossPromo", "EnableLog"}) EXPECT_TRUE(r.at(member).is_boolean());
    EXPECT_TRUE(r.at("CampaignType").is_number_integer());
    EXPECT_TRUE(r.at("CampaignOverride").is_number_integer());
    // Four booleans and two integers make six, so a member added to the answer fails here until
    // the test is changed too.
    EXPECT_EQ(r.size(), 6u);

    auto placements = Post("/lumo/fetchadplacements.php", PlainForm());
    ASSERT_TRUE(placements);
    const Json p = Json::parse(placements->body);
    ASSERT_EQ(p.size(), 1u);
    // Fatal on purpose, since the lines below index element 0 and an empty array has none.
    ASSERT_FALSE(p.at("Data").empty());
    EXPECT_EQ(p["Data"][0]["Placement"], "MainMenu");
    EXPECT_EQ(p["Data"][0]["PlacementType"], "CrossPromo");
    EXPECT_EQ(p["Data"][0]["Use"], 1);

    auto keys = Post("/vantor/fetchMediationData.php", PlainForm());
    ASSERT_TRUE(keys);
    const Json k = Json::parse(keys->body);
    ASSERT_EQ(k.at("Data").size(), 3u);
    EXPECT_EQ(k["Data"][0]["Platform"], "Google");
    EXPECT_TRUE(k["Data"][0]["MediationKey"].is_string());
}

// The promo answer is two JSON documents in one body, ids first and texts second, while the file
// list answer is a single document whose links depend on the platform.
TEST_F(ProjectServerTest, HouseAdAnswersHaveTheirShapes) {
    auto promo = Post("/ostrelads/scripts/fetchcpproject.php", PromoForm());
    ASSERT_TRUE(promo);
    const std::string& body = promo->body;
    const auto newline = body.find('\n');
    ASSERT_NE(newline, std::string::npos);
    // Splitting at the first newline works only while the ids document stays on one line; a line
    // break inside it would make this parse throw.
    const Json ids = Json::parse(body.substr(0, newline));
    const Json texts = Json::parse(body.substr(newline + 1));
    ASSERT_EQ(ids.at("Data").size(), 3u);
    EXPECT_EQ(ids["Data"][0]["Id"], 5301);
    ASSERT_FALSE(texts.at("Data").empty());
    EXPECT_TRUE(texts["Data"][0]["PromoMessage"].is_string());
    // Promo texts never trip the game's refusal test.
    EXPECT_FALSE(LooksLikeRefusal(body));
    // Checked on its own because LooksLikeRefusal does not search for this word.
    EXPECT_EQ(body.find("failed"), std::string::npos);

    auto files = Post("/ostrelads/scripts/fetchcpadurl.php", FileListForm("Apple"));
    ASSERT_TRUE(files);
    const Json f = Json::parse(files->body);
    // Three requested ids give nine entries, so the list is longer than the ids sent and must not
    // be indexed by them.
    ASSERT_EQ(f.at("Data").size(), 9u);
    const Json& first = f["Data"][0];
    EXPECT_EQ(first["Name"], "Pebble Tide");
    EXPECT_EQ(first["Project"], 5301);
    EXPECT_EQ(first["AdType"], 1);
    EXPECT_EQ(first["FileLink"], "5301/icon.png");
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // that the link starts with this prefix.
    EXPECT_EQ(first["DownloadLink"].get<std::string>().rfind("itms-apps://", 0), 0u);

    auto google = Post("/ostrelads/scripts/fetchcpadurl.php", FileListForm("Google"));
    ASSERT_TRUE(google);
    // The same ids asked for with Google instead of Apple must give a web link, which shows that
    // the scheme follows the Platform field.
    EXPECT_EQ(Json::parse(google->body)["Data"][0]["DownloadLink"].get<std::string>().rfind("https://", 0), 0u);
}

// Follows the links the server itself hands out, so a list entry that names a file missing from
// the ads folder fails here as a 404.
TEST_F(ProjectServerTest, EveryServedFileIsTheBundledFile) {
    auto files = Post("/ostrelads/scripts/fetchcpadurl.php", FileListForm());
    ASSERT_TRUE(files);
    const Json list = Json::parse(files->body);
    for (const Json& entry : list["Data"]) {
        const std::string link = entry["FileLink"];
        auto file = Get("/ostrelads/ads/" + link);
        ASSERT_TRUE(file) << link;
        EXPECT_EQ(file->status, 200) << link;
        // Compares whole contents with the file on disk, so a changed, shortened or padded body
        // fails as well as a wrong file.
        EXPECT_EQ(file->body, ReadFile(server.adsFolder() + "/" + link)) << link;
    }
}

// A refusal comes with status 200 and a fixed text, so a caller can tell it from a good answer
// only by the body. The text must therefore both look like a refusal and fail to parse as JSON.
TEST_F(ProjectServerTest, RequestsThatFailTheCheckGetTheRefusalText) {
    const std::string s = Signature();
    struct Case {
        const char* path;
        std::string body;
    };
    // The cases take a valid request and spoil one thing: a wrong, absent or unknown field, an
    // empty body, or a Count that does not match. ProjectId=1207x shows that the whole value must
    // be a number, since reading only the leading digits would give the valid 1207.
    const Case cases[] = {
        {"/lumo/fetchproject.php", "ProjectId=1207&Signature=wrong-signature-0000000000000000000&Version=1&Platform=Google"},
        {"/lumo/fetchproject.php", "ProjectId=9999&Signature=" + s + "&Version=1&Platform=Google"},
        {"/lumo/fetchproject.php", "Signature=" + s + "&Version=1&Platform=Google"},
        {"/lumo/fetchproject.php", "ProjectId=1207&Version=1&Platform=Google"},
        {"/lumo/fetchproject.php", "ProjectId=1207&Signature=" + s + "&Platform=Google"},
        {"/lumo/fetchproject.php", "ProjectId=1207&Signature=" + s + "&Version=1&Platform=Windows"},
        {"/lumo/fetchproject.php", "ProjectId=1207x&Signature=" + s + "&Version=1&Platform=Google"},
        {"/lumo/fetchproject.php", ""},
        {"/lumo/fetchadplacements.php", "ProjectId=1207&Signature=" + s},
        {"/vantor/fetchMediationData.php", "ProjectId=1208&Signature=" + s + "&Platform=Google"},
        {"/ostrelads/scripts/fetchcpproject.php", PlainForm()},  // no Brand or Category
        {"/ostrelads/scripts/fetchcpadurl.php", "ProjectId1=5301&Signature=nope&Platform=Google&Count=1"},
        {"/ostrelads/scripts/fetchcpadurl.php", "ProjectId1=5301&Signature=" + s + "&Platform=Google"},
        {"/ostrelads/scripts/fetchcpadurl.php", "ProjectId1=5301&Signature=" + s + "&Platform=Google&Count=2"},
        // A game this project does not promote.
        {"/ostrelads/scripts/fetchcpadurl.php", "ProjectId1=1207&Signature=" + s + "&Platform=Google&Count=1"},
    };
    for (const Case& c : cases) {
        auto res = Post(c.path, c.body);
        ASSERT_TRUE(res) << c.path << " " << c.body;
        EXPECT_EQ(res->status, 200) << c.body;
        EXPECT_EQ(res->body, projectserver::kRefusalText) << c.path << " " << c.body;
        EXPECT_TRUE(LooksLikeRefusal(res->body));
        // With exceptions turned off, parse returns a discarded value for text that is not JSON,
        // so the check needs no try block.
        EXPECT_TRUE(Json::parse(res->body, nullptr, false).is_discarded());
    }
}

TEST_F(ProjectServerTest, BodiesPastTheLimitAreNotRead) {
    // The padding alone is 65536 bytes and the form comes on top, so the body is past 64 KiB. The
    // form itself is valid, which leaves size as the only ground for turning it down.
    auto res = Post("/lumo/fetchproject.php", ProjectForm() + "&Padding=" + std::string(64 * 1024, 'x'));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 413);
}

TEST_F(ProjectServerTest, FilesOutsideTheAdsFolderAreNeverServed) {
    // Covers plain and percent-encoded dot segments, a doubled slash that leaves an absolute path,
    // an encoded backslash and a drive letter. The last two stay inside the ads folder but name a
    // missing file and a folder, and they get the same 404.
    for (const char* path : {"/ostrelads/ads/../projects.json", "/ostrelads/ads/%2e%2e/projects.json",
                             "/ostrelads/ads/5301/../../projects.json", "/ostrelads/ads//etc/passwd",
                             "/ostrelads/ads/5301%5Cicon.png", "/ostrelads/ads/C:/x", "/ostrelads/ads/5301/missing.png",
                             "/ostrelads/ads/5301"}) {
        auto res = Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        // The body is searched as well, so an answer that had the right status but carried this
        // field name would still fail.
        EXPECT_EQ(res->body.find("Signature"), std::string::npos) << path;
    }
}

// Subfolders are fine, but an empty link, a leading or trailing slash, an empty, . or .. segment,
// a backslash and a colon are each enough to reject a link.
TEST(FileLinkCheck, AcceptsOnlyPlainRelativeLinks) {
    EXPECT_TRUE(projectserver::IsSafeFileLink("5301/icon.png"));
    EXPECT_TRUE(projectserver::IsSafeFileLink("5301/sub/clip.mp4"));
    for (const char* bad : {"", "/etc/passwd", "../x", "5301/../x", "5301/./x", "5301//x", "5301/", "a\\b", "c:x"}) {
        EXPECT_FALSE(projectserver::IsSafeFileLink(bad)) << bad;
    }
}

TEST_F(ProjectServerTest, ConsentRegionAnswer) {
    auto res = Get("/getconfig/pubvendors");
    ASSERT_TRUE(res);
    // Compared as a JSON boolean, so the string "false" would not pass.
    EXPECT_EQ(Json::parse(res->body).at("is_request_in_eea_or_unknown"), false);
}

// Goes through the fault modes one after another on a form endpoint and on a file, under the names
// fetchproject and ads, to show that both kinds of answer obey them.
TEST_F(ProjectServerTest, FaultModesFromTheControlFile) {
    // Both references are taken before any fault is set; later steps compare against them.
    const std::string record = Post("/lumo/fetchproject.php", ProjectForm())->body;
    const std::string icon = ReadFile(server.adsFolder() + "/5301/icon.png");

    server.SetFaults(R"({"fetchproject": "status500", "ads": "status500"})");
    EXPECT_EQ(Post("/lumo/fetchproject.php", ProjectForm())->status, 500);
    EXPECT_EQ(Get("/ostrelads/ads/5301/icon.png")->status, 500);

    server.SetFaults(R"({"fetchproject": "refusal", "ads": "refusal"})");
    EXPECT_EQ(Post("/lumo/fetchproject.php", ProjectForm())->body, projectserver::kRefusalText);
    EXPECT_EQ(Get("/ostrelads/ads/5301/icon.png")->body, projectserver::kRefusalText);

    server.SetFaults(R"({"fetchproject": "empty", "ads": "empty"})");
    EXPECT_EQ(Post("/lumo/fetchproject.php", ProjectForm())->body, "");
    EXPECT_EQ(Get("/ostrelads/ads/5301/icon.png")->body, "");

    server.SetFaults(R"({"fetchproject": "malformed", "ads": "malformed"})");
    auto malformed = Post("/lumo/fetchproject.php", ProjectForm());
    EXPECT_TRUE(Json::parse(malformed->body, nullptr, false).is_discarded());
    EXPECT_FALSE(LooksLikeRefusal(malformed->body));
    auto scrambled = Get("/ostrelads/ads/5301/icon.png");
    // A malformed file keeps its length and has different leading bytes, so a size check alone
    // would not notice it.
    EXPECT_EQ(scrambled->body.size(), icon.size());
    EXPECT_NE(scrambled->body.substr(0, 8), icon.substr(0, 8));

    server.SetFaults(R"({"fetchproject": "truncated", "ads": "truncated"})");
    // Truncated and drop both reach the client as a failed Result, so there is no status or body
    // to look at.
    EXPECT_FALSE(Post("/lumo/fetchproject.php", ProjectForm()));
    EXPECT_FALSE(Get("/ostrelads/ads/5301/icon.png"));

    server.SetFaults(R"({"fetchproject": "drop", "ads": "drop"})");
    EXPECT_FALSE(Post("/lumo/fetchproject.php", ProjectForm()));
    EXPECT_FALSE(Get("/ostrelads/ads/5301/icon.png"));

    // The number is the size of the whole body, not of the padding: the real record comes first
    // and filler brings it up to 300000 bytes.
    server.SetFaults(R"({"fetchproject": "oversized:300000", "ads": "oversized:300000"})");
    auto big = Post("/lumo/fetchproject.php", ProjectForm());
    ASSERT_TRUE(big);
    EXPECT_EQ(big->body.size(), 300000u);
    EXPECT_EQ(big->body.substr(0, record.size()), record);
    auto bigFile = Get("/ostrelads/ads/5301/icon.png");
    ASSERT_TRUE(bigFile);
    EXPECT_EQ(bigFile->body.size(), 300000u);

    // A list applies its modes together to one request: the answer is held for at least 300 ms and
    // then comes back empty. Only the lower bound is checked, since a busy machine may take
    // longer.
    server.SetFaults(R"({"fetchcpadurl": ["delay:300", "empty"]})");
    const auto start = std::chrono::steady_clock::now();
    auto slow = Post("/ostrelads/scripts/fetchcpadurl.php", FileListForm());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(slow->body, "");
    // Faults are per endpoint.
    EXPECT_EQ(Post("/lumo/fetchproject.php", ProjectForm())->body, record);

    server.ClearFaults();
    EXPECT_EQ(Post("/ostrelads/scripts/fetchcpadurl.php", FileListForm())->status, 200);
    EXPECT_FALSE(Post("/ostrelads/scripts/fetchcpadurl.php", FileListForm())->body.empty());
}

// A flag reads endpoint=mode. An unknown endpoint, an unknown mode and a delay without its number
// each make AddFlag return false, while the two accepted flags act together on their own
// endpoints.
TEST_F(ProjectServerTest, FaultFlags) {
    std::string error;
    EXPECT_TRUE(server.server().faults().AddFlag("fetchMediationData=status500", error));
    EXPECT_TRUE(server.server().faults().AddFlag("pubvendors=empty", error));
    EXPECT_FALSE(server.server().faults().AddFlag("nowhere=empty", error));
    EXPECT_FALSE(server.server().faults().AddFlag("ads=sometimes", error));
    EXPECT_FALSE(server.server().faults().AddFlag("ads=delay:", error));
    EXPECT_EQ(Post("/vantor/fetchMediationData.php", PlainForm())->status, 500);
    EXPECT_EQ(Get("/getconfig/pubvendors")->body, "");
    EXPECT_EQ(Post("/lumo/fetchadplacements.php", PlainForm())->status, 200);
}

// Each request gives one line: method, path, outcome, then the fields in the order they were sent.
// The signature is masked whether it was right or wrong, because a wrong one may still be a near
// copy of the real one.
TEST_F(ProjectServerTest, RequestsLogNamesFieldsInOrderAndMasksTheSignature) {
    Post("/lumo/fetchproject.php", ProjectForm());
    Post("/ostrelads/scripts/fetchcpadurl.php", FileListForm());
    Post("/lumo/fetchproject.php", "ProjectId=1207&Signature=wrong&Version=1.0.0&Platform=Google");
    Get("/ostrelads/ads/5301/icon.png");
    const auto lines = server.LogLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "POST /lumo/fetchproject.php 200 ProjectId=1207 Signature=*** Version=1.0.0 Platform=Google");
    EXPECT_EQ(lines[1],
              "POST /ostrelads/scripts/fetchcpadurl.php 200 ProjectId1=5301 ProjectId2=5302 ProjectId3=5303 "
              "Signature=*** Platform=Google Count=3");
    // The log says refused where the HTTP status is 200, so refusals can be found in it without
    // looking at bodies.
    EXPECT_EQ(lines[2], "POST /lumo/fetchproject.php refused ProjectId=1207 Signature=*** Version=1.0.0 Platform=Google");
    EXPECT_EQ(lines[3], "GET /ostrelads/ads/5301/icon.png 200");
    EXPECT_EQ(server.LogText().find(Signature()), std::string::npos);
    EXPECT_EQ(server.LogText().find("wrong"), std::string::npos);
}

// The value sent decodes to a line break followed by text shaped like a log entry. Written out
// decoded, it would give two lines.
TEST_F(ProjectServerTest, ALogLineCannotBeSplitByAFieldValue) {
    Post("/lumo/fetchproject.php", ProjectForm() + "&Note=a%0AGET%20/forged");
    const auto lines = server.LogLines();
    ASSERT_EQ(lines.size(), 1u);
    // The slash was sent bare but is logged as %2F, so the log encodes values itself and does not
    // copy the request text.
    EXPECT_NE(lines[0].find("Note=a%0AGET%20%2Fforged"), std::string::npos);
}

}  // namespace
