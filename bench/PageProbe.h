#pragma once
// What the figures programs share: the stand-in serving their pages to
// kit's web views, and what they read of the process while pages run (wall
// and main-thread processor time, resident memory and its peak, and the
// main loop turned with the length of its turns kept), and whether a
// view's page scripts were stopped.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "bench/ThreadClock.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/PageScript.h"
#include "kit/web/ScriptEngine.h"

namespace pageprobe {

// The environment's options: the stand-in's settings, and quiet logs.
inline kit::EnvironmentOptions quietOptions() {
    kit::EnvironmentOptions options;
    options.quietLogs = true;
    options.settingsFile = backend::BackendServer::defaultSettingsFile();
    return options;
}

// A page of HTML as the stand-in answers it.
inline backend::HttpReply htmlReply(const std::string& html) {
    auto reply = backend::HttpReply::text(html);
    reply.contentType = "text/html; charset=utf-8";
    return reply;
}

// The stand-in started, and web views loading from it with kit's loader and engine.
inline bool servePages(backend::BackendServer& server) {
    if (!server.start()) return false;
    kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), server.hostAndPort()));
    kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
    kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
    return true;
}

inline double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// kB from /proc/self/status.
inline long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
    }
    return 0;
}

// The main thread's processor seconds: what the pages took of it, however busy the machine.
using benchsupport::threadSeconds;

// The peak resident memory (VmHWM) starts again from what is resident now.
inline void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Turns {
    double held = 0;        // the turns longer than 50 ms, together
    double longest = 0;     // the longest turn
    double longestCpu = 0;  // the most main-thread processor time one turn took (a busy machine stretches the wall time)
};

// Turns the loop until done() holds or the cap passes.
inline Turns turn(const std::function<bool()>& done, double cap) {
    Turns t;
    const double end = now() + cap;
    while (!done() && now() < end) {
        const double start = now();
        const double cpu = threadSeconds();
        kit::RunLoop::main().runOnce(0.01);
        const double took = now() - start;
        if (took > 0.05) t.held += took;
        t.longest = std::max(t.longest, took);
        t.longestCpu = std::max(t.longestCpu, threadSeconds() - cpu);
    }
    return t;
}

// The view's page scripts were stopped (for their time, budget or memory).
inline bool scriptsStopped(const kit::WebView& web) {
    const auto* page = dynamic_cast<const kit::PageScript*>(web.scriptPage());
    return page && page->isStopped();
}

}  // namespace pageprobe
