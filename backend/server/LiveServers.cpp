#include "backend/server/LiveServers.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "backend/server/RandomToken.h"
#include "kit/foundation/TemporaryFolder.h"

namespace backend {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kBroker = "/usr/sbin/mosquitto";
const char* const kNginx = "/usr/sbin/nginx";
const char* const kRtmpModule = "/usr/lib/nginx/modules/ngx_rtmp_module.so";

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out);
}

std::string tail(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    if (text.size() > 400) text = text.substr(text.size() - 400);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

bool accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A process by its id and start time, so a recycled id is another process.
// An MQTT packet: the fixed header's first byte, the remaining length, the body.
std::string mqttPacket(char first, const std::string& body) {
    std::string packet{first};
    for (std::size_t n = body.size();;) {
        char byte = char(n % 128);
        n /= 128;
        packet += n > 0 ? char(byte | 0x80) : byte;
        if (n == 0) break;
    }
    return packet + body;
}

// Reads the n bytes of an answer, each within half a second; false when they do not come.
bool readAnswer(int fd, unsigned char* answer, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 500) <= 0) return false;
        const ssize_t r = ::recv(fd, answer + got, n - got, 0);
        if (r <= 0) return false;
        got += std::size_t(r);
    }
    return true;
}

// One MQTT 3.1.1 CONNECT as the user and the broker's answer: true when it
// signs the user in.  Signed in, it first clears the retained message under
// clearRetained (when given), as the user's connection may.
bool signsIn(int port, const std::string& userId, const std::string& token, const std::string& clearRetained = {}) {
    auto str = [](const std::string& t) {
        return std::string{char(t.size() >> 8), char(t.size() & 0xff)} + t;
    };
    const std::string packet = mqttPacket(char(0x10), str("MQTT") + std::string{4, char(0xC2), 0, 10} +
                                                          str("grant-check-" + randomToken()) + str(userId) + str(token));
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    unsigned char answer[4] = {};
    const bool accepted = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                          ::send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) == ssize_t(packet.size()) &&
                          readAnswer(fd, answer, sizeof answer) && answer[0] == 0x20 && answer[3] == 0;
    bool cleared = clearRetained.empty();
    if (accepted && !cleared) {
        // An empty retained message at QoS 1 (packet id 1): kept nothing, acknowledged.
        const std::string publish = mqttPacket(char(0x33), str(clearRetained) + std::string{0, 1});
        unsigned char ack[4] = {};
        cleared = ::send(fd, publish.data(), publish.size(), MSG_NOSIGNAL) == ssize_t(publish.size()) &&
                  readAnswer(fd, ack, sizeof ack) && ack[0] == 0x40 && ack[3] == 1;
    }
    if (accepted) {
        const char disconnect[2] = {char(0xE0), 0};
        ::send(fd, disconnect, sizeof disconnect, MSG_NOSIGNAL);
    }
    ::close(fd);
    return accepted && cleared;
}

// Polls until the broker shows it has reread its files, within a bound.
bool reread(const std::function<bool()>& shown) {
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < deadline) {
        if (shown()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace

LiveServers::~LiveServers() { stop(); }

bool LiveServers::grantChat(const std::string& userId, const std::string& token) {
    if (!accounts_.grant(userId, token)) return false;
    const int port = brokerPort_;
    if (reloadPid_ <= 0 || port <= 0) return true;
    // The broker rereads its files on its next turn: wait until it has.
    // Signing in with the new token takes the place of the user's connection,
    // which the broker closes without its will: the presence that connection
    // kept would list the user in rooms it no longer hears, so the sign-in
    // clears it (a connection of the user's writes only that one).
    return reread([&] { return signsIn(port, userId, token, BrokerAccounts::presenceTopic(userId)); });
}

bool LiveServers::admitToRoom(const std::string& userId, const std::string& roomId) {
    const auto generation = accounts_.admit(userId, roomId);
    if (!generation) return false;
    const int port = brokerPort_;
    if (reloadPid_ <= 0 || port <= 0) return true;
    // Rules and accounts are reread together: the probe of this write (or a
    // later one) signing in shows the broker holds the admission.
    return reread([&] {
        const auto [latest, token] = accounts_.reloadProbe();
        return latest >= *generation && signsIn(port, BrokerAccounts::kReloadProbe, token);
    });
}

int LiveServers::freePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

std::string LiveServers::rtmpBase() const { return "rtmp://127.0.0.1:" + std::to_string(rtmpPort_) + "/live"; }

bool LiveServers::start(const LiveServerOptions& options) {
    stop();
    error_.clear();
    for (const char* path : {kBroker, kNginx, kRtmpModule}) {
        if (::access(path, R_OK) != 0) {
            const char* package = path == kBroker ? "mosquitto" : path == kNginx ? "nginx" : "libnginx-mod-rtmp";
            error_ = std::string(path) + " is missing: install the Debian package " + package;
            return false;
        }
    }
    // The folders of earlier runs that are gone, the stand-in's and the
    // servers' own, go first.
    kit::TemporaryFolder::removeLeftovers();
    folder_ = std::make_unique<kit::TemporaryFolder>(kFolderPrefix);
    if (folder_->path().empty()) {
        error_ = "cannot make a temporary folder: " + std::string(std::strerror(errno));
        folder_.reset();
        return false;
    }
    dir_ = folder_->path();
    recordSecret_ = randomToken();
    recordDir_ = dir_ + "/recordings";
    std::error_code ec;
    fs::create_directories(recordDir_, ec);
    fs::create_directories(dir_ + "/logs", ec);
    // A port taken between choosing and binding makes a server exit: choose again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startBroker(options)) break;
    }
    if (brokerPid_ <= 0) {
        stop();
        return false;
    }
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startRtmp(options)) break;
    }
    if (rtmpPid_ <= 0) {
        stop();
        return false;
    }
    error_.clear();
    return true;
}

bool LiveServers::startBroker(const LiveServerOptions& options) {
    brokerPort_ = freePort();
    const std::string conf = dir_ + "/mosquitto.conf";
    const std::string passwords = dir_ + "/chat.passwd";
    const std::string rules = dir_ + "/chat.acl";
    if (!accounts_.writeTo(passwords, rules)) {
        error_ = "cannot write the broker's accounts in " + dir_;
        return false;
    }
    std::string text = "listener " + std::to_string(brokerPort_) + " 127.0.0.1\n" +
                       "allow_anonymous false\n"
                       // A client id is its user's: one user cannot take over (and so drop) another's
                       // connection by naming its id, which every user can read in the presences.
                       "use_username_as_clientid true\n"
                       "password_file " + passwords + "\n" +
                       "acl_file " + rules + "\n" +
                       "persistence false\n"
                       "log_dest stderr\n"
                       "log_type error\n"
                       "log_type warning\n"
                       "max_inflight_messages 1000\n"
                       "max_queued_messages 10000\n"
                       "max_packet_size " +
                       std::to_string(options.maxPacketBytes) + "\n";
    // Run as whoever we are: no switch to the package's service account.
    if (::getuid() == 0) text += "user root\n";
    if (!writeFile(conf, text)) {
        error_ = "cannot write " + conf;
        return false;
    }
    if (!spawn("mosquitto", kBroker, {"mosquitto", "-c", conf}, dir_ + "/logs/mosquitto.log", brokerPid_)) {
        return false;
    }
    if (!waitAccepting("mosquitto", brokerPort_, brokerPid_, options.startTimeoutSeconds, brokerStartMs_)) return false;
    reloadPid_ = brokerPid_;
    accounts_.onWritten([this] {
        if (const pid_t pid = reloadPid_; pid > 0) ::kill(pid, SIGHUP);
    });
    return true;
}

bool LiveServers::startRtmp(const LiveServerOptions& options) {
    rtmpPort_ = freePort();
    const std::string conf = dir_ + "/nginx.conf";
    std::string text = std::string("load_module ") + kRtmpModule + ";\n" +
                       "daemon off;\n"
                       "master_process off;\n"
                       "pid " + dir_ + "/nginx.pid;\n"
                       "error_log " + dir_ + "/logs/nginx-error.log warn;\n"
                       "events { worker_connections 256; }\n"
                       "http { access_log off; }\n"
                       "rtmp {\n"
                       "  server {\n"
                       "    listen 127.0.0.1:" + std::to_string(rtmpPort_) + ";\n"
                       "    chunk_size 4096;\n"
                       "    application live {\n"
                       "      live on;\n"
                       "      idle_streams off;\n"
                       "      wait_key on;\n"
                       "      wait_video on;\n"
                       "      record all;\n"
                       "      record_path " + recordDir_ + ";\n"
                       "      record_unique on;\n";
    if (!options.recordDoneUrl.empty()) {
        const char* joint = options.recordDoneUrl.find('?') == std::string::npos ? "?" : "&";
        text += "      on_record_done " + options.recordDoneUrl + joint + "secret=" + recordSecret_ + ";\n";
    }
    text += "    }\n  }\n}\n";
    if (!writeFile(conf, text)) {
        error_ = "cannot write " + conf;
        return false;
    }
    const std::string log = dir_ + "/logs/nginx.log";
    if (!spawn("nginx", kNginx, {"nginx", "-p", dir_, "-e", dir_ + "/logs/nginx-error.log", "-c", conf}, log,
               rtmpPid_)) {
        return false;
    }
    if (waitAccepting("nginx", rtmpPort_, rtmpPid_, options.startTimeoutSeconds, rtmpStartMs_)) return true;
    error_ += " " + tail(dir_ + "/logs/nginx-error.log");
    return false;
}

bool LiveServers::spawn(const std::string& what, const std::string& program, const std::vector<std::string>& args,
                        const std::string& logFile, pid_t& pid) {
    // Everything the child needs is made before the fork: after it, only
    // calls that are safe there.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int devnull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::setpgid(0, 0);
        if (devnull >= 0) ::dup2(devnull, 0);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        // Nothing else of this process goes along: not its listening
        // sockets, not a library's pipe that lacks close-on-exec.
        if (::syscall(SYS_close_range, 3u, ~0u, 0u) != 0) {
            for (int fd = 3; fd < 65536; ++fd) ::close(fd);
        }
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (log >= 0) ::close(log);
    if (devnull >= 0) ::close(devnull);
    if (pid < 0) {
        error_ = "cannot start " + what + ": " + std::strerror(errno);
        pid = -1;
        return false;
    }
    return true;
}

bool LiveServers::waitAccepting(const std::string& what, int port, pid_t& pid, double timeoutSeconds, double& ms) {
    const auto began = Clock::now();
    const auto deadline = began + std::chrono::duration<double>(timeoutSeconds);
    while (Clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            error_ = what + " exited at start-up (status " + std::to_string(status) + ")";
            const std::string log = dir_ + "/logs/" + what + ".log";
            if (auto t = tail(log); !t.empty()) error_ += ": " + t;
            return false;
        }
        if (accepts(port)) {
            ms = msSince(began);
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    error_ = what + " did not accept connections within " + std::to_string(timeoutSeconds) + " s";
    stopChild(pid);
    return false;
}

void LiveServers::stopChild(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pid = -1;
}

void LiveServers::killBroker() {
    if (brokerPid_ <= 0) return;
    reloadPid_ = -1;
    ::kill(brokerPid_, SIGKILL);
    ::waitpid(brokerPid_, nullptr, 0);
    brokerPid_ = -1;
}

bool LiveServers::restartBroker() {
    if (brokerPid_ <= 0 || dir_.empty()) {
        error_ = "the broker is not running";
        return false;
    }
    killBroker();
    if (!spawn("mosquitto", kBroker, {"mosquitto", "-c", dir_ + "/mosquitto.conf"}, dir_ + "/logs/mosquitto.log",
               brokerPid_) ||
        !waitAccepting("mosquitto", brokerPort_, brokerPid_, LiveServerOptions{}.startTimeoutSeconds, brokerStartMs_)) {
        return false;
    }
    reloadPid_ = brokerPid_;
    return true;
}

void LiveServers::killRtmp() {
    if (rtmpPid_ <= 0) return;
    ::kill(rtmpPid_, SIGKILL);
    ::waitpid(rtmpPid_, nullptr, 0);
    rtmpPid_ = -1;
}

void LiveServers::stop() {
    reloadPid_ = -1;
    stopChild(rtmpPid_);
    stopChild(brokerPid_);
    if (!dir_.empty()) {
        folder_.reset();
        dir_.clear();
        recordDir_.clear();
    }
}

}  // namespace backend
