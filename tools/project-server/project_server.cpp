/*
 * Answers the game's project, advertising and consent requests over HTTP from a data folder. Route
 * ties each path to a handler; the handler builds a complete Answer from the form, the data or a
 * file, and Deliver then applies the endpoint's fault, sends the result and logs it. Calls go in
 * the order Load, Bind, then Start or Run, and Stop at the end. Handlers run on pool threads and
 * read options_ and table_, which must not change while serving; stopping_ tells delayed answers
 * to give up waiting.
 */
#include "project_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace projectserver {

namespace {

// Each row is an endpoint name, as used for faults and in BuildAnswer, and its path. A new row
// also needs a branch in BuildAnswer, whose last line takes any other name as the ad file list,
// and an entry in FaultPlan::IsEndpoint.
constexpr const char* kPostEndpoints[][2] = {
    {"fetchproject", "/lumo/fetchproject.php"},
    {"fetchadplacements", "/lumo/fetchadplacements.php"},
    {"fetchMediationData", "/vantor/fetchMediationData.php"},
    {"fetchcpproject", "/ostrelads/scripts/fetchcpproject.php"},
    {"fetchcpadurl", "/ostrelads/scripts/fetchcpadurl.php"},
};

bool IsPlatformName(const std::string& name) {
    return name == "Google" || name == "Apple" || name == "Amazon" || name == "UDP";
}

std::optional<int> ParseInt(const std::optional<std::string>& text) {
    if (!text || text->empty() || text->size() > 11) return std::nullopt;
    std::size_t used = 0;
    try {
        const long value = std::stol(*text, &used);
        // used is where stol stopped: "12x" gives 2 of 3 characters and is refused.
        if (used != text->size() || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        return static_cast<int>(value);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string ContentTypeFor(const std::string& link) {
    auto endsWith = [&](const char* ext) {
        const std::string e(ext);
        return link.size() >= e.size() && link.compare(link.size() - e.size(), e.size(), e) == 0;
    };
    if (endsWith(".png")) return "image/png";
    if (endsWith(".jpg") || endsWith(".jpeg")) return "image/jpeg";
    if (endsWith(".mp4")) return "video/mp4";
    return "application/octet-stream";
}

// A symbolic link could still lead out of the folder.
bool IsRegularFileInside(const std::string& folder, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const auto root = std::filesystem::canonical(folder, ec);
    if (ec) return false;
    const auto file = std::filesystem::canonical(path, ec);
    if (ec) return false;
    // The slash matters: without it a root of "/d/ads" would also match "/d/ads2/x.png".
    const std::string r = root.string() + "/";
    return file.string().compare(0, r.size(), r) == 0;
}

// The library listens with a backlog of 5, so a burst of connections (the
// load test's 64) would see dropped handshakes retried a second later. Linux
// lets listen() be called again on the bound socket with a larger backlog.
void WidenListenBacklog(int port) {
    // Looks for the library's socket by trying the descriptors from 3 up, after the standard
    // streams. Those that are not sockets, do not listen or have another port are passed over.
    for (int fd = 3; fd < 1024; ++fd) {
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        int accepting = 0;
        socklen_t optLen = sizeof(accepting);
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) continue;
        if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &optLen) != 0 || !accepting) continue;
        int boundPort = -1;
        if (addr.ss_family == AF_INET) boundPort = ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
        if (addr.ss_family == AF_INET6) boundPort = ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
        if (boundPort == port) ::listen(fd, 256);
    }
}

// Bytes that are not valid UTF-8 are replaced; by default dump would throw on them.
std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// Accepts relative links made of plain segments. "a/b.png" passes; "/a", "a//b", "a/", "a/../b"
// and "c:/a" are refused. It looks at the text only, so HandleFile also checks the path on disk.
bool IsSafeFileLink(const std::string& link) {
    if (link.empty() || link.front() == '/') return false;
    if (link.find('\\') != std::string::npos || link.find(':') != std::string::npos) return false;
    // A zero byte would end the path early once it is passed on as a C string.
    if (link.find('\0') != std::string::npos) return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = link.find('/', start);
        const std::string segment = link.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// Sets up the library's server and the routes, but opens no socket. server_ is a raw pointer owned
// by this object and deleted in the destructor.
ProjectServer::ProjectServer(ServerOptions options) : options_(std::move(options)), server_(new httplib::Server) {
    const int threads = std::max(1, options_.threads);
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    server_->set_payload_max_length(options_.maxBodyBytes);
    // After this many requests the library closes the connection; the load test's default of 500
    // per connection stays below it.
    server_->set_keep_alive_max_count(1000);
    // Small answers on kept-alive connections would otherwise wait for delayed acknowledgements.
    server_->set_tcp_nodelay(true);
    faults_.WatchControlFile(options_.dataFolder + "/faults.json");
    Route();
}

ProjectServer::~ProjectServer() {
    // The listening thread uses server_, so it must have ended before the delete.
    Stop();
    delete server_;
}

// The handlers read table_ and write to log_, so both must be ready before Start or Run.
bool ProjectServer::Load(std::string& error) {
    if (!table_.Load(options_.dataFolder, error)) return false;
    if (!log_.Open(options_.logPath)) {
        error = "cannot open the requests log " + options_.logPath;
        return false;
    }
    return true;
}

// Port 0 lets the system choose. Returns the port in use or -1; host_ is set only on success, and
// url() relies on both.
int ProjectServer::Bind(const std::string& host, int port) {
    if (port == 0) {
        port_ = server_->bind_to_any_port(host.c_str());
    } else {
        port_ = server_->bind_to_port(host.c_str(), port) ? port : -1;
    }
    if (port_ > 0) {
        host_ = host;
        WidenListenBacklog(port_);
    }
    return port_;
}

std::string ProjectServer::url() const { return "http://" + host_ + ":" + std::to_string(port_); }

void ProjectServer::Start() {
    // Needs a successful Bind. The socket already listens, so clients connecting before this
    // thread runs wait in its backlog.
    thread_ = std::thread([this] { server_->listen_after_bind(); });
}

// The same loop on the calling thread; it returns once Stop is called from another one.
void ProjectServer::Run() { server_->listen_after_bind(); }

// A second call finds nothing to join and nothing running, so the destructor can call this again
// after an explicit Stop.
void ProjectServer::Stop() {
    // Set first, so that answers held back by a delay stop waiting and the join below does not
    // last as long as they would.
    stopping_ = true;
    if (thread_.joinable()) {
        // stop() before listen_after_bind has begun would be lost.
        for (int i = 0; i < 2000 && !server_->is_running(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        server_->stop();
        thread_.join();
    } else if (server_->is_running()) {
        server_->stop();
    }
}

void ProjectServer::SleepUnlessStopping(int ms) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // Short naps instead of one long sleep, so a Stop is noticed within about 5 ms even in a delay
    // of many seconds.
    while (!stopping_ && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ProjectServer::Route() {
    for (const auto& [endpoint, path] : kPostEndpoints) {
        const std::string name = endpoint;
        server_->Post(path, [this, name](const httplib::Request& req, httplib::Response& res) {
            HandlePost(name, req, res);
        });
    }
    // The group takes everything after "ads/", slashes included, and reaches HandleFile as
    // matches[1].
    server_->Get(R"(/ostrelads/ads/(.*))",
                 [this](const httplib::Request& req, httplib::Response& res) { HandleFile(req, res); });
    server_->Get("/getconfig/pubvendors",
                 [this](const httplib::Request& req, httplib::Response& res) { HandleConsentRegion(req, res); });
}

void ProjectServer::HandlePost(const std::string& endpoint, const httplib::Request& req, httplib::Response& res) {
    const FormFields form = FormFields::Parse(req.body);
    Deliver(endpoint, BuildAnswer(endpoint, form), req, res, form);
}

void ProjectServer::HandleFile(const httplib::Request& req, httplib::Response& res) {
    const std::string link = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
    Answer answer;
    // Makes a Malformed fault scramble the bytes instead of cutting JSON.
    answer.isFile = true;
    if (!IsSafeFileLink(link)) {
        answer.status = 404;
        answer.body = "Not found";
        answer.contentType = "text/plain";
    } else {
        const std::string path = options_.dataFolder + "/ads/" + link;
        std::ifstream in;
        // in stays closed if the check fails, so a missing file and one outside the folder get the
        // same 404.
        if (IsRegularFileInside(options_.dataFolder + "/ads", path)) in.open(path, std::ios::binary);
        if (!in.is_open()) {
            answer.status = 404;
            answer.body = "Not found";
            answer.contentType = "text/plain";
        } else {
            std::stringstream bytes;
            // Read whole, because Deliver needs the length and may alter or cut the bytes.
            bytes << in.rdbuf();
            answer.body = bytes.str();
            answer.contentType = ContentTypeFor(link);
        }
    }
    Deliver("ads", std::move(answer), req, res, FormFields{});
}

void ProjectServer::HandleConsentRegion(const httplib::Request& req, httplib::Response& res) {
    Answer answer;
    Json body = Json::object();
    // A value from the command line wins over the one in the data.
    body["is_request_in_eea_or_unknown"] = options_.inConsentRegion.value_or(table_.inConsentRegion());
    answer.body = Dump(body);
    Deliver("pubvendors", std::move(answer), req, res, FormFields{});
}

// The handlers all send through here. The real answer is built before the fault is looked up,
// because modes such as Truncated and Oversized reuse its body and content type.
void ProjectServer::Deliver(const std::string& endpoint, Answer answer, const httplib::Request& req,
                            httplib::Response& res, const FormFields& form) {
    const Fault fault = faults_.For(endpoint);
    // For returned a copy and holds no lock here, so a delay does not hold up fault lookups for
    // other requests.
    if (fault.delayMs > 0) SleepUnlessStopping(fault.delayMs);

    std::string logged = answer.refused ? "refused" : std::to_string(answer.status);
    switch (fault.mode) {
        case FaultMode::None:
            break;
        case FaultMode::Status500:
            answer.status = 500;
            answer.body = "Internal Server Error";
            answer.contentType = "text/plain";
            logged = "500";
            break;
        case FaultMode::Refusal:
            answer.status = 200;
            answer.body = kRefusalText;
            answer.contentType = "text/plain";
            logged = "200";
            break;
        case FaultMode::Empty:
            answer.status = 200;
            answer.body.clear();
            logged = "200";
            break;
        case FaultMode::Malformed:
            answer.status = 200;
            if (answer.isFile) {
                // Same length, nothing any decoder accepts.
                for (char& c : answer.body) c = static_cast<char>(c ^ 0x5A);
                if (answer.body.empty()) answer.body = "\x13\x37";
            } else {
                // Half a JSON text plus stray brackets cannot parse: {"Data":[]} has 11
                // characters, keeps 5 and becomes {"Dat}{][.
                answer.body = answer.body.substr(0, answer.body.size() / 2) + "}{][";
            }
            logged = "200";
            break;
        case FaultMode::Truncated:
        case FaultMode::Drop: {
            const bool drop = fault.mode == FaultMode::Drop;
            // The library calls the provider after Deliver has returned, so the body is shared
            // with the lambda instead of held in a local.
            auto body = std::make_shared<std::string>(std::move(answer.body));
            if (body->empty()) *body = " ";
            // A body of 1000 bytes announces 1000 and sends 500 when truncated, none when dropped.
            const std::size_t sent = drop ? 0 : body->size() / 2;
            res.status = 200;
            res.set_content_provider(body->size(), answer.contentType,
                                     [body, sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset < sent) sink.write(body->data() + offset, sent - offset);
                                         return false;  // closes the connection mid-body
                                     });
            log_.Write(req.method, req.path, drop ? "dropped" : "truncated", form);
            return;
        }
        case FaultMode::Oversized: {
            auto body = std::make_shared<std::string>(std::move(answer.body));
            // Never less than the real answer, so a small size in the fault does not cut it.
            const std::size_t total = std::max(fault.bytes, body->size());
            res.status = 200;
            res.set_content_provider(total, answer.contentType,
                                     [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                         // The answer, then padding (spaces after JSON keep it valid JSON,
                                         // so only the size can refuse it).
                                         static const std::string pad(64 * 1024, ' ');
                                         // The library calls again with a higher offset until
                                         // total bytes are out. Padding goes out in pieces of at
                                         // most 64 KiB, so a 48 MiB answer need not be built in
                                         // memory.
                                         if (offset < body->size()) {
                                             return sink.write(body->data() + offset,
                                                               std::min(length, body->size() - offset));
                                         }
                                         return sink.write(pad.data(), std::min(length, pad.size()));
                                     });
            log_.Write(req.method, req.path, "oversized", form);
            return;
        }
    }
    res.status = answer.status;
    res.set_content(answer.body, answer.contentType.c_str());
    log_.Write(req.method, req.path, logged, form);
}

// Checks the identity fields that the project endpoints share; the flags add those that only some
// need. Every failure gives null, so callers answer with one refusal that does not tell which
// field was wrong.
const ProjectEntry* ProjectServer::CheckProject(const FormFields& form, bool needsVersion, bool needsBrand) const {
    const std::optional<int> id = ParseInt(form.Get("ProjectId"));
    const std::optional<std::string> signature = form.Get("Signature");
    const std::optional<std::string> platform = form.Get("Platform");
    if (!id || !signature || !platform || !IsPlatformName(*platform)) return nullptr;
    if (needsVersion) {
        const auto version = form.Get("Version");
        if (!version || version->empty()) return nullptr;
    }
    if (needsBrand) {
        const auto brand = form.Get("Brand");
        const auto category = form.Get("Category");
        if (!brand || brand->empty() || !category || category->empty()) return nullptr;
    }
    const ProjectEntry* project = table_.FindProject(*id);
    if (!project || project->signature != *signature) return nullptr;
    return project;
}

ProjectServer::Answer ProjectServer::BuildAnswer(const std::string& endpoint, const FormFields& form) const {
    if (endpoint == "fetchproject") return ProjectRecord(form);
    if (endpoint == "fetchadplacements") return Placements(form);
    if (endpoint == "fetchMediationData") return MediationKeys(form);
    if (endpoint == "fetchcpproject") return PromotedProjects(form);
    return AdFileList(form);
}

ProjectServer::Answer ProjectServer::ProjectRecord(const FormFields& form) const {
    const ProjectEntry* project = CheckProject(form, true, false);
    if (!project) return RefusalAnswer();
    Answer answer;
    answer.body = Dump(project->record);
    return answer;
}

ProjectServer::Answer ProjectServer::Placements(const FormFields& form) const {
    const ProjectEntry* project = CheckProject(form, false, false);
    if (!project) return RefusalAnswer();
    Answer answer;
    Json body = Json::object();
    body["Data"] = project->placements;
    answer.body = Dump(body);
    return answer;
}

ProjectServer::Answer ProjectServer::MediationKeys(const FormFields& form) const {
    const ProjectEntry* project = CheckProject(form, false, false);
    if (!project) return RefusalAnswer();
    Answer answer;
    Json body = Json::object();
    body["Data"] = project->mediationKeys;
    answer.body = Dump(body);
    return answer;
}

// Answers with two JSON documents on two lines: the ids of the promoted games, then one entry per
// message. With two games, the first having two messages and the second none, the first line has
// two ids and the second line two texts, both for the first game.
ProjectServer::Answer ProjectServer::PromotedProjects(const FormFields& form) const {
    const ProjectEntry* project = CheckProject(form, false, true);
    if (!project) return RefusalAnswer();
    Answer answer;
    answer.contentType = "text/plain";
    Json ids = Json::array();
    Json texts = Json::array();
    for (const int promoted : project->promotes) {
        const PromotedGame* game = table_.FindGame(promoted);
        // A promoted id without a game entry is left out rather than failing the answer.
        if (!game) continue;
        Json id = Json::object();
        id["Id"] = game->project;
        ids.push_back(id);
        for (const std::string& message : game->promoMessages) {
            Json text = Json::object();
            text["Project"] = game->project;
            text["PromoMessage"] = message;
            texts.push_back(text);
        }
    }
    // A game without messages still adds its id, so both lists are tested.
    if (ids.empty() || texts.empty()) {
        answer.body = "No Promo Message Synced";
        return answer;
    }
    Json line1 = Json::object();
    line1["Data"] = ids;
    Json line2 = Json::object();
    line2["Data"] = texts;
    answer.body = Dump(line1) + "\n" + Dump(line2);
    return answer;
}

// Finds the project by signature alone; the numbered fields ProjectId1 to ProjectIdN, N being
// Count, name the wanted games, not the caller. One missing, unreadable or unpromoted id refuses
// the whole request.
ProjectServer::Answer ProjectServer::AdFileList(const FormFields& form) const {
    const std::optional<std::string> signature = form.Get("Signature");
    const std::optional<std::string> platform = form.Get("Platform");
    const std::optional<int> count = ParseInt(form.Get("Count"));
    // The upper limit bounds the loop below, which the client's number drives. A Count of 0 gives
    // an empty "Data" array.
    if (!signature || !platform || !IsPlatformName(*platform) || !count || *count < 0 || *count > 256) {
        return RefusalAnswer();
    }
    const ProjectEntry* project = table_.FindBySignature(*signature);
    if (!project) return RefusalAnswer();
    Json files = Json::array();
    for (int i = 1; i <= *count; ++i) {
        const std::optional<int> id = ParseInt(form.Get("ProjectId" + std::to_string(i)));
        if (!id) return RefusalAnswer();
        // Only the games this project promotes.
        if (std::find(project->promotes.begin(), project->promotes.end(), *id) == project->promotes.end()) {
            return RefusalAnswer();
        }
        const PromotedGame* game = table_.FindGame(*id);
        if (!game) continue;
        const auto link = game->storeLinks.find(*platform);
        for (const AdFile& file : game->files) {
            Json entry = Json::object();
            entry["Name"] = game->name;
            entry["Project"] = game->project;
            entry["AdType"] = file.adType;
            entry["FileLink"] = file.fileLink;
            // A game without a link for this platform is still listed, with an empty DownloadLink.
            entry["DownloadLink"] = link == game->storeLinks.end() ? std::string() : link->second;
            files.push_back(entry);
        }
    }
    Answer answer;
    Json body = Json::object();
    body["Data"] = files;
    answer.body = Dump(body);
    return answer;
}

ProjectServer::Answer ProjectServer::RefusalAnswer() {
    Answer answer;
    answer.body = kRefusalText;
    answer.contentType = "text/plain";
    answer.refused = true;
    return answer;
}

}  // namespace projectserver
