#pragma once
// The live rooms' two servers, run as child processes of this program: a
// mosquitto broker for the chat rooms and an nginx with its RTMP module for
// the streams.  Both listen on free loopback ports, read configurations
// written into a temporary folder (pid, logs and recordings live there too)
// and die with the thread that started them (a parent-death signal), so no
// system service is ever involved.  start() and stop() belong on the main
// thread: the death signal follows the starting thread.
//
// The broker takes only users granted a chat token (see BrokerAccounts);
// the RTMP server's report of a finished recording carries a secret made at
// each start.  Both servers start with no descriptor of this process but
// their standard ones, and a start removes the folders that earlier runs,
// killed before they could clean up, left behind.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

#include "backend/server/BrokerAccounts.h"
#include "kit/foundation/TemporaryFolder.h"

namespace backend {

struct LiveServerOptions {
    // Where nginx reports a finished recording ("http://127.0.0.1:PORT/..."),
    // empty for none.  The report carries "secret" in its query.
    std::string recordDoneUrl;
    // Largest MQTT packet the broker takes.
    int maxPacketBytes = 64 * 1024;
    // How long start() waits for each server to accept connections.
    double startTimeoutSeconds = 5;
};

class LiveServers {
public:
    LiveServers() = default;
    ~LiveServers();
    LiveServers(const LiveServers&) = delete;
    LiveServers& operator=(const LiveServers&) = delete;

    // Starts both; false with error() set when a program is missing, a server
    // exits or does not accept in time.  What was started is stopped again.
    bool start(const LiveServerOptions& options = {});
    // TERM, then KILL after a short wait; safe twice.
    void stop();
    bool running() const { return brokerPid_ > 0 && rtmpPid_ > 0; }
    const std::string& error() const { return error_; }

    int brokerPort() const { return brokerPort_; }
    int rtmpPort() const { return rtmpPort_; }
    // "rtmp://127.0.0.1:PORT/live": a stream is this followed by "/" and its name.
    std::string rtmpBase() const;
    // Where finished recordings are written.
    const std::string& recordDir() const { return recordDir_; }
    // Start-up times of the last start(), in milliseconds.
    double brokerStartMs() const { return brokerStartMs_; }
    double rtmpStartMs() const { return rtmpStartMs_; }

    // Lets the user connect to the broker with the token (the latest token
    // of a user replaces the earlier one).  Thread-safe; callable before
    // start().  While the broker runs, returns once it takes the pair
    // (within a bound); false for an id or token it cannot hold.
    bool grantChat(const std::string& userId, const std::string& token);
    // Opens the chat room's messages to the user (a user's own room is
    // always open to it).  Thread-safe; callable before start().  While the
    // broker runs, returns once it holds the admission (within a bound).
    bool admitToRoom(const std::string& userId, const std::string& roomId);
    // What the recording report must carry as "secret", made at start().
    const std::string& recordSecret() const { return recordSecret_; }
    // The servers' process ids, -1 when not running.
    pid_t brokerPid() const { return brokerPid_; }
    pid_t rtmpPid() const { return rtmpPid_; }
    // The temporary folder of this start, empty when stopped.
    const std::string& folder() const { return dir_; }
    // Names the folders start() makes in the system's temporary folder
    // (kit::TemporaryFolder: a start removes those of runs that are gone).
    static constexpr const char* kFolderPrefix = "live-servers-";

    // Kills the broker or the RTMP server outright (tests of a server dying).
    void killBroker();
    void killRtmp();
    // Kills the broker outright and starts it again on the same port with the
    // same accounts and rules; what it kept in memory (retained messages) is
    // gone.  False, with error() set, when it does not accept again.
    bool restartBroker();

    // A loopback port free right now.
    static int freePort();

private:
    bool startBroker(const LiveServerOptions& options);
    bool startRtmp(const LiveServerOptions& options);
    bool spawn(const std::string& what, const std::string& program, const std::vector<std::string>& args,
               const std::string& logFile, pid_t& pid);
    bool waitAccepting(const std::string& what, int port, pid_t& pid, double timeoutSeconds, double& ms);
    static void stopChild(pid_t& pid);

    std::unique_ptr<kit::TemporaryFolder> folder_;
    std::string dir_;
    std::string recordDir_;
    std::string error_;
    std::string recordSecret_;
    BrokerAccounts accounts_;
    std::atomic<pid_t> reloadPid_{-1};  // the broker, for workers that grant
    pid_t brokerPid_ = -1;
    pid_t rtmpPid_ = -1;
    std::atomic<int> brokerPort_{0};
    int rtmpPort_ = 0;
    double brokerStartMs_ = 0;
    double rtmpStartMs_ = 0;
};

}  // namespace backend
