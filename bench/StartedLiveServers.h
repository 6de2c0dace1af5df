#pragma once
// The chat broker and the stream server of the live benchmarks, started on
// first use and stopped at exit, which also removes their folder: servers
// left running at exit would leave it in the temporary folder.

#include <cstdio>
#include <cstdlib>

#include "backend/server/LiveServers.h"

namespace benchsupport {

inline backend::LiveServers& startedLiveServers() {
    static backend::LiveServers servers;
    static const bool started = [] {
        if (!servers.start()) {
            std::fprintf(stderr, "%s\n", servers.error().c_str());
            std::abort();
        }
        return true;
    }();
    (void)started;
    return servers;
}

}  // namespace benchsupport
