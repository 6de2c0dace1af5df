#pragma once
// A plain TCP connection to the loopback back end, for clients that do what
// an HTTP library never does: stop half-way through a request, or declare
// a body and never send it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace backend::testing {

class RawConnection {
public:
    // receiveBytes: the room the connection keeps for what arrives unread
    // (0: the system's), so that a reply larger than it stays partly with
    // the server until read.
    explicit RawConnection(int port, int receiveBytes = 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ >= 0 && receiveBytes > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBytes, sizeof receiveBytes);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) close();
    }
    ~RawConnection() { close(); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return fd_ >= 0; }

    bool send(std::string_view bytes) {
        while (fd_ >= 0 && !bytes.empty()) {
            ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return fd_ >= 0;
    }

    // What the server sends until it closes the connection or seconds of
    // real time pass; closedByPeer() tells which.
    std::string readUntilClosed(double seconds) {
        std::string out;
        using namespace std::chrono;
        auto deadline = steady_clock::now() + duration<double>(seconds);
        while (fd_ >= 0) {
            auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buf[4096];
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closedByPeer_ = true;
                resetByPeer_ = n < 0;
                break;
            }
            out.append(buf, static_cast<std::size_t>(n));
        }
        return out;
    }

    // Like readUntilClosed, keeping only the first keep bytes and counting the rest.
    std::size_t countUntilClosed(double seconds, std::size_t keep, std::string& kept) {
        std::size_t total = 0;
        using namespace std::chrono;
        auto deadline = steady_clock::now() + duration<double>(seconds);
        static char buf[1 << 16];
        while (fd_ >= 0) {
            auto left = duration_cast<milliseconds>(deadline - steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
            if (n <= 0) {
                closedByPeer_ = true;
                break;
            }
            if (kept.size() < keep) kept.append(buf, std::min(static_cast<std::size_t>(n), keep - kept.size()));
            total += static_cast<std::size_t>(n);
        }
        return total;
    }

    bool closedByPeer() const { return closedByPeer_; }
    // Closed by an error (a reset) rather than by the end of the stream (readUntilClosed).
    bool resetByPeer() const { return resetByPeer_; }

    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool closedByPeer_ = false;
    bool resetByPeer_ = false;
};

}  // namespace backend::testing
