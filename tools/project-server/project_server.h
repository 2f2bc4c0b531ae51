#pragma once
// The studio's project server for development and tests: the three
// bootstrap endpoints, the two house-ad endpoints, the ad files under
// "/ostrelads/ads/" and the consent-region answer, served from a data folder
// over real HTTP. Every POST has its project and signature checked against
// the folder's table; a request that fails the check gets the refusal text.
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>

#include "fault_plan.h"
#include "form_fields.h"
#include "project_table.h"
#include "request_log.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace projectserver {

// Words the game's answer tests look for ("sorry", "invalid", "mismatch"),
// and no JSON.
inline constexpr const char* kRefusalText = "Sorry, invalid request: project or signature mismatch.";

struct ServerOptions {
    std::string dataFolder;
    std::string logPath;                  // empty: no requests log
    std::size_t maxBodyBytes = 16 * 1024;  // larger request bodies get 413
    int threads = 72;                     // enough for the load test's 64 connections
    std::optional<bool> inConsentRegion;  // overrides the table's value
};

class ProjectServer {
public:
    explicit ProjectServer(ServerOptions options);
    ~ProjectServer();
    ProjectServer(const ProjectServer&) = delete;
    ProjectServer& operator=(const ProjectServer&) = delete;

    // Loads the table and opens the log; false with the reason otherwise.
    bool Load(std::string& error);
    // Port 0 lets the system pick one. Returns the bound port, or -1.
    int Bind(const std::string& host, int port);
    // Answers on a thread of its own until Stop().
    void Start();
    // Answers on the calling thread until Stop() from elsewhere.
    void Run();
    void Stop();

    int port() const { return port_; }
    std::string url() const;
    FaultPlan& faults() { return faults_; }

private:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        bool isFile = false;
        bool refused = false;
    };

    void Route();
    void HandlePost(const std::string& endpoint, const httplib::Request& req, httplib::Response& res);
    void HandleFile(const httplib::Request& req, httplib::Response& res);
    void HandleConsentRegion(const httplib::Request& req, httplib::Response& res);
    void Deliver(const std::string& endpoint, Answer answer, const httplib::Request& req, httplib::Response& res,
                 const FormFields& form);
    void SleepUnlessStopping(int ms) const;

    Answer BuildAnswer(const std::string& endpoint, const FormFields& form) const;
    Answer ProjectRecord(const FormFields& form) const;
    Answer Placements(const FormFields& form) const;
    Answer MediationKeys(const FormFields& form) const;
    Answer PromotedProjects(const FormFields& form) const;
    Answer AdFileList(const FormFields& form) const;
    static Answer RefusalAnswer();
    const ProjectEntry* CheckProject(const FormFields& form, bool needsVersion, bool needsBrand) const;

    ServerOptions options_;
    ProjectTable table_;
    FaultPlan faults_;
    RequestLog log_;
    httplib::Server* server_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    int port_ = -1;
    std::string host_ = "127.0.0.1";
};

// Whether a link names a file inside the ads folder: relative, segments not
// empty, no "." or "..", no backslash or colon.
bool IsSafeFileLink(const std::string& link);

}  // namespace projectserver
