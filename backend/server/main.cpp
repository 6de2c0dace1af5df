// The stand-in back end on its own, for the demo and for trying requests by
// hand: vantrel_backend [--settings FILE] [--port N] [--fixtures DIR]
// [--database FILE].  The settings default to the source tree's stand-in
// file, the port to the port of its "backend"."host", the database to
// "vantrel/standin.sqlite" in the user's state folder (seeded from the
// fixtures when it is new; remove it to start afresh).

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"

namespace {

std::atomic<bool> gStop{false};

void onSignal(int) { gStop = true; }

std::string defaultDatabase() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    std::string base = state && *state ? state : std::string(home && *home ? home : ".") + "/.local/state";
    return base + "/vantrel/standin.sqlite";
}

int usage() {
    std::fprintf(stderr, "usage: vantrel_backend [--settings FILE] [--port N] [--fixtures DIR] [--database FILE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string settingsPath = backend::BackendServer::defaultSettingsFile();
    std::string fixtures = backend::BackendServer::defaultFixturesDir();
    int port = -1;
    std::string database = defaultDatabase();
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (i + 1 >= argc) return usage();
        if (arg == "--settings") settingsPath = argv[++i];
        else if (arg == "--port") port = std::atoi(argv[++i]);
        else if (arg == "--fixtures") fixtures = argv[++i];
        else if (arg == "--database") database = argv[++i];
        else return usage();
    }

    auto settings = backend::StandInSettings::read(settingsPath);
    if (!settings) {
        std::fprintf(stderr, "cannot read settings from %s\n", settingsPath.c_str());
        return 1;
    }
    // On another port (0: any free one) the server's replies name the port
    // it listens on; the store keeps the settings file's.
    if (port < 0) port = backend::StandInSettings::port(*settings);

    backend::BackendServer server(std::move(*settings), fixtures, {}, database);
    server.setVerbose(true);
    if (!server.start(port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    std::printf("stand-in back end on http://%s (fixtures: %s, store: %s)\n", server.hostAndPort().c_str(),
                fixtures.c_str(), server.databasePath().c_str());
    std::fflush(stdout);
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    server.stop();
    return 0;
}
