#pragma once
// The studio's project server on 127.0.0.1 at a port the system picks,
// serving a copy of the bundled sample data (so a test may change the table,
// the ad files or the control file "faults.json" without touching the
// checked-in folder), with its requests log in the same temporary folder.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "project_server.h"
#include "support/temp_folder.h"

class BundledProjectServer {
public:
    static constexpr int kProjectId = 1207;
    static constexpr const char* kSignature = "wdl-sg-5c1e0a7b93f24d68be17a2c4f0d9e381";

    BundledProjectServer() {
        std::filesystem::copy(SG_PROJECT_SERVER_DATA, dataFolder(), std::filesystem::copy_options::recursive);
    }
    ~BundledProjectServer() { Stop(); }

    // Starts (again) with the data folder as it now is; false when it cannot.
    // A server started before keeps running until the end: stopping it now
    // would wait for the client's kept-alive connections to time out.
    bool Start() {
        if (server_) retired_.push_back(std::move(server_));
        projectserver::ServerOptions options;
        options.dataFolder = dataFolder();
        options.logPath = logPath();
        options.threads = 8;
        server_ = std::make_unique<projectserver::ProjectServer>(options);
        std::string error;
        if (!server_->Load(error) || server_->Bind("127.0.0.1", 0) < 0) {
            loadError_ = error;
            server_.reset();
            return false;
        }
        server_->Start();
        return true;
    }
    void Stop() {
        if (server_) server_->Stop();
        server_.reset();
        for (auto& s : retired_) s->Stop();
        retired_.clear();
    }

    projectserver::ProjectServer& server() { return *server_; }
    std::string url() const { return server_ ? server_->url() : std::string(); }
    int port() const { return server_ ? server_->port() : -1; }
    const std::string& loadError() const { return loadError_; }

    std::string dataFolder() const { return folder_ / "data"; }
    std::string adsFolder() const { return folder_ / "data/ads"; }
    std::string logPath() const { return folder_ / "requests.log"; }

    // Writes the control file; the server reads it again on the next request.
    void SetFaults(const std::string& json) {
        // A fresh file each time: a rewrite within the same clock tick
        // would keep its old time stamp.
        const std::string path = dataFolder() + "/faults.json";
        std::filesystem::remove(path);
        std::ofstream(path + ".new") << json;
        std::filesystem::rename(path + ".new", path);
        ++faultGeneration_;
        std::filesystem::last_write_time(
            path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(faultGeneration_));
    }
    void ClearFaults() { std::filesystem::remove(dataFolder() + "/faults.json"); }

    std::vector<std::string> LogLines() const {
        std::ifstream in(logPath());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    std::string LogText() const {
        std::ifstream in(logPath());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Requests whose line begins with "METHOD PATH" (PATH may be a prefix).
    int CountRequests(const std::string& method, const std::string& pathPrefix) const {
        int n = 0;
        for (const std::string& line : LogLines()) {
            if (line.rfind(method + " " + pathPrefix, 0) == 0) ++n;
        }
        return n;
    }
    void ClearLog() { std::ofstream(logPath(), std::ios::trunc); }

private:
    TempFolder folder_;
    std::unique_ptr<projectserver::ProjectServer> server_;
    std::vector<std::unique_ptr<projectserver::ProjectServer>> retired_;
    std::string loadError_;
    int faultGeneration_ = 0;
};
