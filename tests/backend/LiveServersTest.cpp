// The live servers as child processes: they start holding none of this
// process's sockets or pipes, and a start clears away the folders of earlier
// runs that died before cleaning up, and only those.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "backend/server/LiveServers.h"
#include "kit/foundation/TemporaryFolder.h"
#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace {

namespace fs = std::filesystem;

// What the process's descriptors point at: "socket:[123]", "pipe:[456]", paths.
std::set<std::string> openDescriptors(pid_t pid) {
    std::set<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        std::error_code linkEc;
        const fs::path target = fs::read_symlink(entry.path(), linkEc);
        if (!linkEc) out.insert(target.string());
    }
    return out;
}

bool isSocketOrPipe(const std::string& target) {
    return target.rfind("socket:", 0) == 0 || target.rfind("pipe:", 0) == 0;
}

class LiveServersTest : public BackendServerTest {};

TEST_F(LiveServersTest, TheServersStartWithNoneOfThisProcessesSocketsOrPipes) {
    // Besides the back end's listening socket: descriptors a careless
    // library might leave inheritable.
    const int loose = ::socket(AF_INET, SOCK_STREAM, 0);
    int pipeEnds[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipeEnds), 0);
    LiveServers servers;
    ASSERT_TRUE(servers.start()) << servers.error();

    std::set<std::string> ours;
    for (const std::string& target : openDescriptors(::getpid())) {
        if (isSocketOrPipe(target)) ours.insert(target);
    }
    // What else is open here comes and goes with the back end's connections;
    // the loose socket and pipe are certain to be.
    for (const int fd : {loose, pipeEnds[0], pipeEnds[1]}) {
        const fs::path target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
        ASSERT_EQ(ours.count(target.string()), 1u) << target;
    }
    for (const pid_t child : {servers.brokerPid(), servers.rtmpPid()}) {
        const std::set<std::string> theirs = openDescriptors(child);
        ASSERT_FALSE(theirs.empty()) << child;
        for (const std::string& target : theirs) EXPECT_EQ(ours.count(target), 0u) << child << " holds " << target;
    }
    ::close(loose);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
}

TEST_F(LiveServersTest, AStartRemovesTheFoldersOfRunsThatAreGone) {
    const fs::path tmp = fs::temp_directory_path();
    auto folder = [&](const std::string& suffix, bool lockFile) {
        const fs::path dir = tmp / (std::string(LiveServers::kFolderPrefix) + "test-" + std::to_string(::getpid()) + suffix);
        fs::create_directories(dir / "recordings");
        std::ofstream(dir / "recordings" / "left.flv") << "flv";
        // What a run killed by a signal leaves: the lock file, which nobody holds.
        if (lockFile) std::ofstream(dir / kit::TemporaryFolder::kLockName) << "";
        return dir;
    };
    const fs::path dead = folder("-dead", true);
    const fs::path unowned = folder("-unowned", false);

    LiveServers running;
    ASSERT_TRUE(running.start()) << running.error();
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(unowned));

    // A second start leaves the first one's folder: its run is alive.
    LiveServers second;
    ASSERT_TRUE(second.start()) << second.error();
    EXPECT_TRUE(fs::exists(running.folder()));
    fs::remove_all(unowned);
}

}  // namespace
}  // namespace backend::testing
