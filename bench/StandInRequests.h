#pragma once
// Requests to the stand-in back end as raw HTTP bytes, the way the client
// sends them, over a plain socket: a signed service post and an object
// storage upload, each on a connection of its own.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "kit/foundation/Digest.h"
#include "kit/foundation/Gzip.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/Value.h"

namespace benchsupport {

class StandInRequests {
public:
    StandInRequests(kit::Value settings, int port) : settings_(std::move(settings)), port_(port) {}

    // A signed post of `data` to service `service` (its place in the
    // settings' "backend"."services") as the user `uid`.
    std::string request(int service, std::int64_t funid, kit::Value data, const std::string& uid) const {
        const kit::Value& key = settings_["backend"]["services"].at(std::size_t(service));
        data["phead"] = kit::Value{{"uid", uid}, {"app", "1"}, {"pversion", "5"}, {"cversion", "31"},
                                   {"requesttime", "1773540000"}, {"dpi", "375*667"}};
        const std::string text = kit::json::write(data, false).value_or("{}");
        const std::string salt = key["salt"].stringValue();
        const std::string body = "data=" + kit::text::urlEncode(text) +
                                 "&sign=" + kit::digest::md5Hex(salt + text + salt) +
                                 "&pkey=" + kit::text::urlEncode(key["pkey"].stringValue()) + "&handle=0&shandle=1";
        return "POST /" + key["prefix"].stringValue() + "/common?funid=" + std::to_string(funid) +
               "&rd=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
               "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    // A multipart upload of `bytes` as the object `key`.
    static std::string upload(const std::string& key, const std::string& token, const std::string& bytes) {
        const std::string b = "vantrelbench";
        std::string body;
        for (const auto& [name, value] : {std::pair<std::string, std::string>{"key", key}, {"token", token}}) {
            body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
        }
        body += "--" + b + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a\"\r\n"
                "Content-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n--" + b + "--\r\n";
        return "POST /storage/upload HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=" + b +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

    int connect() const {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(std::uint16_t(port_));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) std::abort();
        return fd;
    }

    // Sends and reads the whole answer; true for a 200.
    bool exchange(const std::string& bytes) const { return answer(bytes).rfind("HTTP/1.1 200", 0) == 0; }
    std::string answer(const std::string& bytes) const {
        const int fd = connect();
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + sent, bytes.size() - sent);
            if (n <= 0) break;
            sent += std::size_t(n);
        }
        std::string answer;
        char buf[16384];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0) answer.append(buf, std::size_t(n));
        ::close(fd);
        return answer;
    }

    // An object-storage upload token of the account service for `uid`; empty when refused.
    std::string uploadToken(const std::string& uid) const {
        const std::string a = answer(request(2, 16, kit::Value{{"ttype", 2}}, uid));
        const auto body = a.find("\r\n\r\n");
        if (body == std::string::npos) return {};
        auto reply = kit::json::parse(kit::gzip::inflate(std::string_view(a).substr(body + 4)).value_or(""));
        return reply ? (*reply)["token"].stringValue() : std::string();
    }

private:
    kit::Value settings_;
    int port_;
};

}  // namespace benchsupport
