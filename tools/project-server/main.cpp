// project-server: the studio's project server on this machine.
//     project-server [--data DIR] [--host 127.0.0.1] [--port 0] [--port-file FILE]
//                    [--log FILE] [--fault ENDPOINT=MODE]... [--consent-region yes|no]
// Port 0 picks a free port; the chosen address is printed and, with
// --port-file, written to that file once the server answers.
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "project_server.h"

namespace {
// Returns the exit code 2, which sets bad arguments apart from a failed start, which exits with 1.
int Usage(const char* message) {
    std::cerr << "project-server: " << message << "\n"
              << "usage: project-server [--data DIR] [--host H] [--port N] [--port-file FILE] [--log FILE]\n"
                 "                      [--fault ENDPOINT=MODE]... [--consent-region yes|no] [--max-body BYTES]\n";
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    projectserver::ServerOptions options;
    options.dataFolder = SG_PROJECT_SERVER_DATA;
    std::string host = "127.0.0.1";
    int port = 0;
    std::string portFile;
    std::vector<std::string> faults;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument and moves i past it. At the end of the list it gives null, so
        // the "&&" tests below fail and the chain falls through to Usage.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        // Without --consent-region the option stays unset and the server uses the value from its
        // data; with it, any word but "yes" means no.
        if (arg == "--data" && (v = value())) options.dataFolder = v;
        else if (arg == "--host" && (v = value())) host = v;
        else if (arg == "--port" && (v = value())) port = std::atoi(v);
        else if (arg == "--port-file" && (v = value())) portFile = v;
        else if (arg == "--log" && (v = value())) options.logPath = v;
        else if (arg == "--fault" && (v = value())) faults.emplace_back(v);
        else if (arg == "--max-body" && (v = value())) options.maxBodyBytes = static_cast<std::size_t>(std::atoll(v));
        else if (arg == "--consent-region" && (v = value())) options.inConsentRegion = std::string(v) == "yes";
        else return Usage(("unknown or incomplete argument " + arg).c_str());
    }
    if (port < 0 || port > 65535) return Usage("port out of range");

    // Signals are taken by sigwait below, not by whichever thread they hit.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads inherit the mask, so this must come before the server starts its own; an unblocked
    // thread would let SIGTERM end the process without Stop.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    projectserver::ProjectServer server(options);
    std::string error;
    // Faults are in place before the first request can arrive.
    for (const std::string& f : faults) {
        if (!server.faults().AddFlag(f, error)) return Usage(error.c_str());
    }
    if (!server.Load(error)) {
        std::cerr << "project-server: " << error << "\n";
        return 1;
    }
    if (server.Bind(host, port) < 0) {
        std::cerr << "project-server: cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    server.Start();
    // endl flushes, so a program reading the output through a pipe gets the address at once.
    std::cout << "project-server: listening on " << server.url() << std::endl;
    if (!portFile.empty()) {
        const std::string temp = portFile + ".tmp";
        // The temporary stream closes at the end of this statement. The rename then puts the
        // finished file in place in one step, so a reader polling for it does not find it half
        // written.
        std::ofstream(temp) << server.port() << "\n";
        std::rename(temp.c_str(), portFile.c_str());
    }
    int received = 0;
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
