// What the stand-in back end keeps after large requests.  For each kind of
// large body it accepts (distinct pictures uploaded to object storage, each
// kept as a file; signed posts to the community service, read whole and then
// refused for their length), a fresh stand-in runs in a child process set up
// as the demo sets up its own (one kit::Environment), and N bodies of
// 7.5 MiB are sent from this process, K at a time on connections of their
// own, as a client uploading a post's pictures does.  A last row sends N
// chunked posts of 30 MiB, which declare no length and are refused as they
// pass the service's limit.  The tool prints the
// stand-in's resident memory (VmRSS, and of it the heap's RssAnon) before,
// once the last answer is in, and after a pause, with its peak, its threads,
// and what its store keeps on disk.
//
//   bench_large_bodies_figures [bodies, default 60] [at once, default 8] [pause seconds, default 5]

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "backend/server/BackendServer.h"
#include "backend/server/StandInSettings.h"
#include "bench/StandInRequests.h"
#include "kit/foundation/Digest.h"
#include "kit/foundation/Environment.h"

namespace {

constexpr std::size_t kBodyBytes = std::size_t(15) << 19;  // 7.5 MiB
constexpr std::size_t kChunkedBytes = std::size_t(30) << 20;
// Uploads are shared among users so that none fills the room the settings give one.
const std::vector<std::string> kUsers = {"10086", "10087", "10088", "10089"};

struct StandIn {
    pid_t pid = -1;
    int port = 0;
    std::string database;
    int release = -1;  // closing it stops the child
};

// A stand-in in a child process: it reports its port and store, then serves
// until the pipe it waits on is closed.
StandIn startStandIn(const kit::Value& settings) {
    int report[2], wait[2];
    if (pipe(report) != 0 || pipe(wait) != 0) std::abort();
    const pid_t pid = fork();
    if (pid < 0) std::abort();
    if (pid == 0) {
        // Only its own ends: a stand-in started earlier stops when this process lets it go.
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != report[1] && fd != wait[0]) close(fd);
        }
        {
            kit::Environment world{[] {
                kit::EnvironmentOptions o;
                o.quietLogs = true;
                return o;
            }()};
            backend::BackendServer server(settings, backend::BackendServer::defaultFixturesDir());
            if (!server.start()) _exit(1);
            const std::string line = std::to_string(server.port()) + " " + server.databasePath() + "\n";
            if (write(report[1], line.data(), line.size()) != ssize_t(line.size())) _exit(1);
            close(report[1]);
            char c;
            while (read(wait[0], &c, 1) > 0) {
            }
            server.stop();
        }
        _exit(0);
    }
    close(report[1]);
    close(wait[0]);
    std::string line;
    char c;
    while (read(report[0], &c, 1) == 1 && c != '\n') line += c;
    close(report[0]);
    StandIn s;
    s.pid = pid;
    s.release = wait[1];
    const auto space = line.find(' ');
    if (space == std::string::npos) std::abort();
    s.port = std::atoi(line.substr(0, space).c_str());
    s.database = line.substr(space + 1);
    return s;
}

void stop(StandIn& s) {
    close(s.release);
    int status = 0;
    waitpid(s.pid, &status, 0);
}

// kB of a field of the child's /proc status.
long statusKb(pid_t pid, const std::string& key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    }
    return 0;
}

double mb(long kb) { return double(kb) / 1024; }

// Bytes of the files in the store's folder (the database and the uploads).
double diskMb(const std::string& database) {
    std::error_code ec;
    std::uintmax_t total = 0;
    const auto dir = std::filesystem::path(database).parent_path();
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) total += it->file_size(ec);
    }
    return double(total) / (1 << 20);
}

// Sends bodies 0..n-1, k at a time; the count answered as the row means.
int sendAll(int n, int k, const std::function<bool(int)>& send) {
    std::atomic<int> next{0}, answered{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < k; ++t) {
        senders.emplace_back([&] {
            for (int i = next++; i < n; i = next++) {
                if (send(i)) ++answered;
            }
        });
    }
    for (auto& t : senders) t.join();
    return answered;
}

// A chunked post of 30 MiB to the service, sent until the stand-in stops
// taking it; true when it answered 413.
bool sendChunked(const benchsupport::StandInRequests& http, const std::string& head, int i) {
    const int fd = http.connect();
    const std::size_t piece = 64 << 10;
    char length[32];
    std::snprintf(length, sizeof length, "%zx\r\n", piece);
    const std::string chunk = length + std::string(piece, char('a' + i % 26)) + "\r\n";
    bool open = ::send(fd, head.data(), head.size(), MSG_NOSIGNAL) == ssize_t(head.size());
    for (std::size_t sent = 0; open && sent < kChunkedBytes; sent += piece) {
        for (std::size_t at = 0; open && at < chunk.size();) {
            const ssize_t w = ::send(fd, chunk.data() + at, chunk.size() - at, MSG_NOSIGNAL);
            open = w > 0;
            if (open) at += std::size_t(w);
        }
    }
    std::string answer;
    char buf[4096];
    ssize_t r;
    while ((r = ::read(fd, buf, sizeof buf)) > 0) answer.append(buf, std::size_t(r));
    ::close(fd);
    return answer.rfind("HTTP/1.1 413", 0) == 0;
}

void runCase(const char* name, StandIn s, const kit::Value& settings, int n, int k, int pauseSeconds,
             const std::function<std::function<bool(int)>(const benchsupport::StandInRequests&)>& sender) {
    const benchsupport::StandInRequests http(settings, s.port);
    const auto send = sender(http);
    const long before = statusKb(s.pid, "VmRSS");
    const auto start = std::chrono::steady_clock::now();
    const int answered = sendAll(n, k, send);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long after = statusKb(s.pid, "VmRSS");
    const long afterAnon = statusKb(s.pid, "RssAnon");
    std::this_thread::sleep_for(std::chrono::seconds(pauseSeconds));
    const long later = statusKb(s.pid, "VmRSS");
    const long laterAnon = statusKb(s.pid, "RssAnon");
    std::printf("%-8s %3d of %3d answered as meant in %5.1f s | RSS MB: before %6.1f, after %6.1f (heap %6.1f), "
                "after %d s %6.1f (heap %6.1f), peak %6.1f | threads %ld | store on disk %6.1f MB\n",
                name, answered, n, seconds, mb(before), mb(after), mb(afterAnon), pauseSeconds, mb(later),
                mb(laterAnon), mb(statusKb(s.pid, "VmHWM")), statusKb(s.pid, "Threads"), diskMb(s.database));
    std::fflush(stdout);
    stop(s);
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 60;
    const int k = argc > 2 ? std::atoi(argv[2]) : 8;
    const int pause = argc > 3 ? std::atoi(argv[3]) : 5;
    const kit::Value settings = *backend::StandInSettings::read(backend::BackendServer::defaultSettingsFile());
    std::printf("%d bodies of 7.5 MiB (chunked: 30 MiB), %d at once; the stand-in's memory, a fresh one per row\n",
                n, k);
    // Each started before this process has held a body, so none inherits one.
    StandIn forUploads = startStandIn(settings);
    StandIn forPosts = startStandIn(settings);
    StandIn forChunked = startStandIn(settings);

    runCase("uploads", forUploads, settings, n, k, pause, [](const benchsupport::StandInRequests& http) {
        std::vector<std::string> tokens;
        for (const auto& uid : kUsers) tokens.push_back(http.uploadToken(uid));
        return [tokens, &http](int i) {
            // A picture of its own each time, so each is kept.
            std::string bytes = std::string("\x89PNG\r\n\x1A\n", 8) + std::to_string(i) + ":";
            bytes.resize(kBodyBytes - 512, char('a' + i % 26));
            return http.exchange(benchsupport::StandInRequests::upload(
                "post/" + kit::digest::md5Hex(bytes) + ".png", tokens[std::size_t(i) % tokens.size()], bytes));
        };
    });
    runCase("posts", forPosts, settings, n, k, pause, [](const benchsupport::StandInRequests& http) {
        return [&http](int i) {
            return http.exchange(
                http.request(0, 24,
                             kit::Value{{"op_type", 3}, {"topic", "长帖"},
                                        {"content", std::string(kBodyBytes - 1024, char('a' + i % 26))}},
                             kUsers[std::size_t(i) % kUsers.size()]));
        };
    });
    runCase("chunked", forChunked, settings, n, k, pause, [&settings](const benchsupport::StandInRequests& http) {
        const std::string head = "POST /" + settings["backend"]["services"].at(0)["prefix"].stringValue() +
                                 "/common?funid=24 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                                 "application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n";
        return [&http, head](int i) { return sendChunked(http, head, i); };
    });
    return 0;
}
