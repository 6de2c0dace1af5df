// The HTTP client against a real server on loopback.

#include <httplib.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kit/foundation/RunLoop.h"
#include "kit/net/HttpClient.h"
#include "kit/net/HttpSession.h"
#include "kit/testing/RealWait.h"
#include "tests/support/FoundationFixture.h"

namespace {

using kit::HttpClient;
using kit::HttpError;
using kit::HttpRequest;
using kit::HttpResponse;
using kit::RunLoop;

// What a completion was called with, and on which thread.
struct Outcome {
    // A count rather than a flag, so a completion that runs twice shows up as 2.
    int calls = 0;
    std::thread::id thread;
    HttpError error;
    // Stays empty when the completion got a null response, which is how the tests tell a failure
    // without a reply from a bad status that came with one.
    std::optional<HttpResponse> response;

    // The returned callback keeps a pointer to this Outcome, so the Outcome must stay where it is
    // until the request has completed or been cancelled. The response is copied, as the callback
    // is only handed a pointer to it.
    kit::HttpCompletion recorder() {
        return [this](const HttpResponse* r, const HttpError& e) {
            ++calls;
            thread = std::this_thread::get_id();
            error = e;
            if (r) response = *r;
        };
    }
    bool done() const { return calls > 0; }
};

// One part of a multipart body as the server parsed it; fileName is empty for a plain field.
struct ReceivedPart {
    std::string name, fileName, contentType, content;
};

// An httplib server on its own thread. Handlers run on the server's threads and note what they
// received under mu_; a test reads it under the same lock once its completion has run. Notes are
// overwritten by later requests, except remotePorts, which grows, and params, which merges.
class LoopbackServer {
public:
    explicit LoopbackServer(bool keepAlive = false) {
        server_.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mu_);
            // The body is kept undecoded beside the parsed params, because field order and
            // percent-encoding can only be checked on the raw bytes.
            rawBody = req.body;
            contentType = req.get_header_value("Content-Type");
            trace = req.get_header_value("X-Trace");
            remotePorts.push_back(req.remote_port);
            // Adds or overwrites by name without clearing, so names sent by an earlier /form
            // request stay in the map.
            for (const auto& [k, v] : req.params) params[k] = v;
            res.set_content("ok", "text/plain");
        });
        server_.Post("/upload", [this](const httplib::Request& req, httplib::Response& res,
                                       const httplib::ContentReader& reader) {
            // Collected in a local, so mu_ is needed only for the hand-over at the end and not
            // while the body is still arriving.
            std::vector<ReceivedPart> got;
            // The first callback runs at the start of each part and the second for each piece of
            // its content. A large part arrives in several pieces, so they are appended to the
            // part begun last.
            reader(
                [&](const httplib::MultipartFormData& f) {
                    got.push_back({f.name, f.filename, f.content_type, {}});
                    return true;
                },
                [&](const char* data, size_t n) {
                    got.back().content.append(data, n);
                    return true;
                });
            std::lock_guard<std::mutex> lock(mu_);
            parts = std::move(got);
            contentType = req.get_header_value("Content-Type");
            res.set_content("uploaded", "text/plain");
        });
        server_.Get("/get", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mu_);
                // An absent header reads as an empty string, so a GET without these headers wipes
                // what an earlier POST left here. The tests for reused handles rely on that.
                trace = req.get_header_value("X-Trace");
                contentType = req.get_header_value("Content-Type");
            }
            res.set_header("X-Answer", "42");
            res.set_content("hello " + req.get_param_value("who"), "text/plain");
        });
        // /big?n=BYTES, with its length declared or sent in chunks (chunked=1).
        server_.Get("/big", [](const httplib::Request& req, httplib::Response& res) {
            // The chunked form gives the client no length up front. For n=200000 the provider
            // sends 48 pieces of 4096 bytes and a last one of 3392, then ends the body when offset
            // reaches n.
            const std::size_t n = std::stoul(req.get_param_value("n"));
            if (req.get_param_value("chunked") != "1") return res.set_content(std::string(n, 'x'), "text/plain");
            res.set_chunked_content_provider("text/plain", [n](size_t offset, httplib::DataSink& sink) {
                if (offset >= n) {
                    sink.done();
                    return true;
                }
                std::string piece(std::min<std::size_t>(4096, n - offset), 'x');
                return sink.write(piece.data(), piece.size());
            });
        });
        server_.Get("/hop", [](const httplib::Request&, httplib::Response& res) {
            // The target is relative, so the client has to resolve it against the address it asked
            // for; /get then answers "hello hop".
            res.set_redirect("/get?who=hop", 302);
        });
        server_.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        // Keeps the reply back until release(). held is set before the wait, so a test can tell
        // that its request has reached the server; holdFinished is set after it.
        auto hold = [this](const httplib::Request&, httplib::Response& res) {
            held = true;
            std::unique_lock<std::mutex> lock(mu_);
            // The wait gives up mu_, so other handlers can go on meanwhile. It ends after ten real
            // seconds at the latest, so a test that fails before calling release() does not hang
            // here.
            releaseCv_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
            res.set_content("late", "text/plain");
            holdFinished = true;
        };
        server_.Post("/hold", hold);
        if (keepAlive) {
            // A kept-alive connection the client has not closed holds stop() up
            // for this long at most.
            server_.set_keep_alive_max_count(100);
            server_.set_keep_alive_timeout(1);
        } else {
            // One request per connection, so stopping never waits out a kept-alive one.
            server_.set_keep_alive_max_count(1);
        }
        // Bound and listening here; connections queue until the thread accepts them.
        port = server_.bind_to_any_port("127.0.0.1");
        // Started last in the set-up, after the handlers and limits are in place, since the thread
        // uses server_ at once.
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only reaches a server that has begun its accept loop: one
        // stopped before that would accept forever and the join would hang.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kit::testing::kRealWait);
        // Gives up at the deadline instead of blocking for good; the tests check running() before
        // they use the server.
        while (!server_.is_running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    bool running() const { return server_.is_running(); }
    // Held handlers are let go first, otherwise shutting down could wait out their ten seconds.
    // stop() then ends the accept loop, which lets the thread return and be joined.
    ~LoopbackServer() {
        release();
        server_.stop();
        thread_.join();
    }
    // The flag is set under mu_ so that a handler between checking it and going to sleep cannot
    // miss the notification. It is not set back: later /hold requests are answered at once.
    void release() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            released_ = true;
        }
        releaseCv_.notify_all();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Read once the completion has run (the handler finished before replying).
    std::mutex mu_;
    std::string rawBody, contentType, trace;
    std::vector<int> remotePorts;  // the client's side of each connection, per /form request
    std::map<std::string, std::string> params;
    std::vector<ReceivedPart> parts;
    // Atomic because tests poll them from the run loop without taking mu_.
    std::atomic<bool> held{false}, holdFinished{false};
    int port = 0;

private:
    httplib::Server server_;
    std::thread thread_;
    std::condition_variable releaseCv_;
    // Guarded by mu_, the lock that releaseCv_ waits with.
    bool released_ = false;
};

// A TCP socket bound to a free loopback port, which it sets.
int boundLoopbackSocket(int& port) {
    // The caller owns the returned descriptor and has to close it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind picks a free one; getsockname then tells which. No fixed
    // number can clash with another process or a parallel test run.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    // The address holds the port in network byte order.
    port = ntohs(addr.sin_port);
    return fd;
}

// A loopback port that is bound but not listening: connecting is refused.
class RefusingPort {
public:
    // port is declared before fd_ and so is initialised first; boundLoopbackSocket then writes the
    // real number into it. With the two declarations swapped, the "= 0" would run last and wipe
    // the number.
    RefusingPort() : fd_(boundLoopbackSocket(port)) {}
    // Holding the socket until here keeps the port taken, so no other program can start listening
    // on it during the test.
    ~RefusingPort() { ::close(fd_); }
    int port = 0;

private:
    const int fd_;
};

// Records each request as it came, head and body byte for byte, keeping
// connections open; answers 200 "raw", or for a path starting "/hop" a
// redirect to "/land?x=1".  A request line naming a whole address ("GET
// http://host/path") is one sent to a proxy.
class RawServer {
public:
    // head runs up to and including the blank line; body has exactly Content-Length bytes.
    struct Received {
        std::string head, body;
    };

    // As in RefusingPort, port must be declared before listening_, whose initialiser fills it in.
    RawServer() : listening_(boundLoopbackSocket(port)) {
        ::listen(listening_, 8);
        // Started in the constructor body, when the members declared after acceptor_ (the mutex
        // and the lists) exist; the thread uses them straight away. Each accepted connection gets
        // a reader thread of its own, as kept-open connections would otherwise block one another.
        acceptor_ = std::thread([this] {
            while (true) {
                const int fd = ::accept(listening_, nullptr, nullptr);
                if (fd < 0) return;  // shut down
                // The descriptor and its reader are recorded under one lock, the same one the
                // destructor takes to go through the connections.
                std::lock_guard<std::mutex> lock(mu_);
                connections_.push_back(fd);
                readers_.emplace_back([this, fd] { serve(fd); });
            }
        });
    }
    // The order matters. Shutting down the listening socket makes accept fail, which ends the
    // acceptor; once it is joined, no connection or reader can be added. Only then are the
    // connections shut down, which wakes readers blocked in read.
    ~RawServer() {
        ::shutdown(listening_, SHUT_RDWR);
        acceptor_.join();
        {
            std::lock_guard<std::mutex> lock(mu_);
            for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
        }
        // Joined without mu_, because a reader may still need it to store a request. The
        // descriptors are closed after the joins, so their numbers cannot be reused while a reader
        // still holds one.
        for (auto& t : readers_) t.join();
        for (int fd : connections_) ::close(fd);
        ::close(listening_);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
    // Returns a copy, so the caller can look through it without the lock while readers go on
    // adding.
    std::vector<Received> received() {
        std::lock_guard<std::mutex> lock(mu_);
        return received_;
    }

private:
    // Serves one connection until the client closes it, a read or write fails, or the destructor
    // shuts it down. Bytes read beyond one request stay in the buffer as the start of the next.
    void serve(int fd) {
        std::string in;
        char buffer[4096];
        // Appends what one read delivers. False means end of stream or an error, and both end the
        // connection.
        auto fill = [&] {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) in.append(buffer, static_cast<std::size_t>(n));
            return n > 0;
        };
        while (true) {
            std::size_t headEnd;
            // Searches the whole buffer again after each read, so a blank line split between two
            // reads is still found.
            while ((headEnd = in.find("\r\n\r\n")) == std::string::npos) {
                if (!fill()) return;
            }
            const std::string head = in.substr(0, headEnd + 4);
            // A request without the header counts as having no body. The offset 18 skips the line
            // break and "Content-Length: " (2 + 16 characters), and stoul stops at the line break
            // behind the digits.
            std::size_t length = 0;
            if (auto at = head.find("\r\nContent-Length: "); at != std::string::npos) {
                length = std::stoul(head.substr(at + 18));
            }
            while (in.size() < head.size() + length) {
                if (!fill()) return;
            }
            {
                // Stored before the reply is written, so a test whose completion has run finds its
                // request in received().
                std::lock_guard<std::mutex> lock(mu_);
                received_.push_back({head, in.substr(head.size(), length)});
            }
            in.erase(0, head.size() + length);
            // Looks for the path right after the method's space. The redirect leads to /land,
            // which does not match, so following it ends after one hop.
            const bool hop = head.find(" /hop") != std::string::npos;
            const std::string reply = hop ? "HTTP/1.1 302 Found\r\nLocation: /land?x=1\r\nContent-Length: 0\r\n\r\n"
                                          : "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nraw";
            if (::write(fd, reply.data(), reply.size()) != static_cast<ssize_t>(reply.size())) return;
        }
    }

public:
    int port = 0;

private:
    const int listening_;
    std::thread acceptor_;
    // Guards connections_, readers_ and received_ while the threads run.
    std::mutex mu_;
    std::vector<int> connections_;
    std::vector<std::thread> readers_;
    std::vector<Received> received_;
};

// The request line of a request's head.
std::string requestLine(const std::string& head) { return head.substr(0, head.find("\r\n")); }

// Gives each test a server of its own, while the client under test is shared through static
// functions. Completions run on the test's thread, inside the run loop calls.
class HttpClientTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // The server's constructor cannot report a failed start, so it is caught here before a
        // test waits for replies that would not come.
        ASSERT_TRUE(server.running());
    }
    // Requests are dropped before the base class tears down and before the server goes. After a
    // failed assertion one may still be in flight, and its callback points to an Outcome that no
    // longer exists.
    void TearDown() override {
        HttpClient::cancelAll();
        FoundationTest::TearDown();
    }
    // Turns the main loop until the completion has run. kRealWait limits the wait, so a lost
    // completion fails the test and does not hang it.
    bool wait(const Outcome& o) {
        return RunLoop::main().runUntil([&] { return o.done(); }, kit::testing::kRealWait);
    }

    LoopbackServer server;
};

// Splits "a=1&b=2" into the field names, in the order sent.
std::vector<std::string> namesInOrder(const std::string& body) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // The comparison includes the end of the body, so a trailing '&' gives a last, empty name:
    // "a=1&" yields "a" and "". An empty body yields one empty name.
    while (start <= body.size()) {
        std::size_t amp = body.find('&', start);
        std::string field = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        names.push_back(field.substr(0, field.find('=')));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return names;
}

// Holds what a form encoder can get wrong: an unescaped '&' or '=' would split the field, a bare
// '+' would be decoded as a space, and there are quotes, newlines and multi-byte characters too.
const std::string kData = "{\n  \"nickname\" : \"张三 & 李四=好+\",\n  \"city\" : \"上海\"\n}";

// The fields are listed out of name order, so a test that sees them sorted knows the client did
// it. The method is left at its default, which is POST, as the server's Post handlers answer these
// requests.
HttpRequest shuffledForm(const std::string& url) {
    HttpRequest r;
    r.url = url;
    r.form = {{"sign", "0123abcd"}, {"shandle", "1"}, {"data", kData}, {"pkey", "key_of/service?"}, {"handle", "0"}};
    return r;
}

TEST_F(HttpClientTest, FormFieldsArriveInNameOrderAndDecodedOnTheLoopThread) {
    Outcome o;
    HttpClient::send(shuffledForm(server.url("/form")), o.recorder());
    // Checked before the loop turns: send() only starts the request, and its completion cannot
    // have run yet.
    EXPECT_TRUE(HttpClient::networkActivityIndicatorVisible());
    EXPECT_EQ(HttpClient::inFlight(), 1u);

    ASSERT_TRUE(wait(o));
    EXPECT_EQ(o.calls, 1);
    // The completion ran on the thread that turns the loop, not on one belonging to the network
    // code.
    EXPECT_EQ(o.thread, std::this_thread::get_id());
    EXPECT_FALSE(o.error);
    ASSERT_TRUE(o.response);
    EXPECT_EQ(o.response->status, 200);
    EXPECT_EQ(o.response->body, "ok");
    EXPECT_FALSE(HttpClient::networkActivityIndicatorVisible());
    EXPECT_EQ(HttpClient::inFlight(), 0u);

    std::lock_guard<std::mutex> lock(server.mu_);
    EXPECT_EQ(server.contentType, "application/x-www-form-urlencoded");
    // Names are sorted by their bytes, so "shandle" comes before "sign" ('h' before 'i').
    EXPECT_EQ(namesInOrder(server.rawBody), (std::vector<std::string>{"data", "handle", "pkey", "shandle", "sign"}));
    // No bare '+' may appear: a space has to be sent as an escape and not as '+', and the plus
    // sign inside kData has to be escaped as well.
    EXPECT_EQ(server.rawBody.find_first_of(" \n+"), std::string::npos) << server.rawBody;
    EXPECT_EQ(server.params["data"], kData);
    EXPECT_EQ(server.params["pkey"], "key_of/service?");
    EXPECT_EQ(server.params["sign"], "0123abcd");
}

// Fields whose every byte is percent-encoded (names included) grow to three
// times their length, separators besides, and still arrive as they were.
TEST_F(HttpClientTest, FormOfOnlyEncodedBytesArrivesWhole) {
    HttpRequest r;
    r.url = server.url("/form");
    r.form = {{"名", "& ="}, {"字", "{\"\n\"}"}, {"值", "上海"}, {"键", "%+/"}, {"项", "\t?#"}};
    Outcome o;
    HttpClient::send(r, o.recorder());
    ASSERT_TRUE(wait(o));
    EXPECT_FALSE(o.error) << o.error.description;
    std::lock_guard<std::mutex> lock(server.mu_);
    // Five fields take 5 '=' and 4 '&', so 9 bytes. Their names and values have 35 bytes in UTF-8,
    // which become 105 when escaped as %XX, so the body is 114 bytes long.
    std::size_t encoded = 2 * r.form.size() - 1;  // '=' and '&'
    for (const auto& [name, value] : r.form) encoded += 3 * (name.size() + value.size());
    EXPECT_EQ(server.rawBody.size(), encoded) << server.rawBody;
    for (const auto& [name, value] : r.form) EXPECT_EQ(server.params[name], value) << name;
}

TEST_F(HttpClientTest, MultipartSendsFieldsInNameOrderThenTheFileAndReportsUploadProgress) {
    HttpRequest r = shuffledForm(server.url("/upload"));
    r.multipart = true;
    r.timeoutSeconds = 35;
    // 307200 bytes, enough to go out in several steps. As 7 and 251 share no factor, each run of
    // 251 bytes holds every value from 0 to 250 once, including NUL, CR and LF. The odd period
    // makes a lost or repeated block show up.
    std::string jpeg(300 * 1024, '\0');
    for (std::size_t i = 0; i < jpeg.size(); ++i) jpeg[i] = static_cast<char>(i * 7 % 251);
    r.file = kit::HttpFilePart{"icon", "userIcon.jpg", "image/jpeg", jpeg};
    struct Step {
        std::int64_t sent, total, expected;
        std::thread::id thread;
    };
    std::vector<Step> steps;
    // sent is the size of this step, total the sum so far and expected the size of the whole body;
    // the checks at the end hold the three against each other.
    r.onUploadProgress = [&](std::int64_t sent, std::int64_t total, std::int64_t expected) {
        steps.push_back({sent, total, expected, std::this_thread::get_id()});
    };

    Outcome o;
    HttpClient::send(r, o.recorder());
    ASSERT_TRUE(wait(o));
    EXPECT_FALSE(o.error) << o.error.description;
    ASSERT_TRUE(o.response);
    EXPECT_EQ(o.response->body, "uploaded");

    std::lock_guard<std::mutex> lock(server.mu_);
    // rfind at position 0 tests for a prefix; the boundary that follows it is not fixed.
    EXPECT_EQ(server.contentType.rfind("multipart/form-data; boundary=", 0), 0u) << server.contentType;
    ASSERT_EQ(server.parts.size(), 6u);
    std::vector<std::string> names;
    for (const auto& p : server.parts) names.push_back(p.name);
    // The five fields come sorted and the file last, although "icon" would sort between "handle"
    // and "pkey".
    EXPECT_EQ(names, (std::vector<std::string>{"data", "handle", "pkey", "shandle", "sign", "icon"}));
    EXPECT_EQ(server.parts[0].content, kData);
    EXPECT_EQ(server.parts[0].fileName, "");
    const ReceivedPart& file = server.parts.back();
    EXPECT_EQ(file.fileName, "userIcon.jpg");
    EXPECT_EQ(file.contentType, "image/jpeg");
    // Compared as a bool, so a mismatch does not print two 300 KB strings.
    EXPECT_TRUE(file.content == jpeg);

    ASSERT_FALSE(steps.empty());
    std::int64_t sum = 0, last = 0;
    // total has to grow with each call, so a repeated or empty step fails the test. The steps have
    // to add up to the last total, and that has to be the announced size.
    for (const auto& s : steps) {
        sum += s.sent;
        EXPECT_GT(s.total, last);
        last = s.total;
        EXPECT_EQ(s.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(sum, last);
    EXPECT_EQ(last, steps.back().expected);
    // The body also carries the form fields, part headers and boundaries, so it is larger than the
    // file alone.
    EXPECT_GT(last, static_cast<std::int64_t>(jpeg.size()));
}

TEST_F(HttpClientTest, GetReturnsBodyAndHeaders) {
    HttpRequest r;
    r.method = HttpRequest::Method::Get;
    r.url = server.url("/get");
    // A GET has no body: the form goes into the query, and the space and the Chinese characters
    // must be escaped there for the server to echo them back intact.
    r.form = {{"who", "车主 1"}};
    Outcome o;
    HttpClient::send(r, o.recorder());
    ASSERT_TRUE(wait(o));
    EXPECT_FALSE(o.error) << o.error.description;
    ASSERT_TRUE(o.response);
    EXPECT_EQ(o.response->status, 200);
    EXPECT_EQ(o.response->body, "hello 车主 1");
    EXPECT_NE(std::find(o.response->headers.begin(), o.response->headers.end(),
                        std::pair<std::string, std::string>{"X-Answer", "42"}),
              o.response->headers.end());
}

TEST_F(HttpClientTest, ReplyPastTheSizeLimitIsRefusedWhileItArrives) {
    struct Case {
        std::string query;
        HttpError::Kind kind;
    };
    const std::vector<Case> cases = {
        {"n=1000", HttpError::Kind::None},
        {"n=1000&chunked=1", HttpError::Kind::None},
        {"n=200000", HttpError::Kind::TooLarge},            // declared length
        {"n=200000&chunked=1", HttpError::Kind::TooLarge},  // found out while receiving
    };
    for (const auto& c : cases) {
        HttpRequest r;
        r.method = HttpRequest::Method::Get;
        r.url = server.url("/big?" + c.query);
        // 65536 bytes, well above the 1000-byte replies and well below the 200000-byte ones.
        r.maxResponseBytes = 64 * 1024;
        Outcome o;
        HttpClient::send(r, o.recorder());
        ASSERT_TRUE(wait(o)) << c.query;
        EXPECT_EQ(o.error.kind, c.kind) << c.query;
        // A refused reply gives no response at all, not the part that had arrived by then.
        EXPECT_EQ(o.response.has_value(), c.kind == HttpError::Kind::None) << c.query;
    }
}

// With following switched off, the 302 counts as a bad status, yet the response is handed over so
// that the caller can read the Location header.
TEST_F(HttpClientTest, RedirectIsFollowedUnlessTheRequestSaysNot) {
    for (bool follow : {true, false}) {
        HttpRequest r;
        r.method = HttpRequest::Method::Get;
        r.url = server.url("/hop");
        r.followRedirects = follow;
        Outcome o;
        HttpClient::send(r, o.recorder());
        ASSERT_TRUE(wait(o));
        ASSERT_TRUE(o.response);
        if (follow) {
            EXPECT_EQ(o.response->body, "hello hop");
        } else {
            EXPECT_EQ(o.error.kind, HttpError::Kind::BadStatus);
            EXPECT_EQ(o.response->status, 302);
            bool located = false;
            // Or-ed together, so headers after the matching one do not undo the result.
            for (const auto& [k, v] : o.response->headers) located |= k == "Location" && v == "/get?who=hop";
            EXPECT_TRUE(located);
        }
    }
}

TEST_F(HttpClientTest, ServerErrorIsBadStatusWithTheResponse) {
    Outcome o;
    HttpClient::send(shuffledForm(server.url("/fail")), o.recorder());
    ASSERT_TRUE(wait(o));
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.error.kind, HttpError::Kind::BadStatus);
    // The status is in the error as well as in the response, and the body the server sent with the
    // 500 is kept.
    EXPECT_EQ(o.error.httpStatus, 500);
    EXPECT_FALSE(o.error.isTimeout());
    ASSERT_TRUE(o.response);
    EXPECT_EQ(o.response->status, 500);
    EXPECT_EQ(o.response->body, "oops");
}

TEST_F(HttpClientTest, RefusedPortCannotConnect) {
    // Lives until the end of the test, so the port stays bound and refusing while the client tries
    // it.
    RefusingPort refusing;
    Outcome o;
    HttpClient::send(shuffledForm("http://127.0.0.1:" + std::to_string(refusing.port) + "/form"), o.recorder());
    ASSERT_TRUE(wait(o));
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.error.kind, HttpError::Kind::CannotConnect);
    EXPECT_EQ(o.error.description, "Could not connect to the server.");
    EXPECT_FALSE(o.response);
    EXPECT_FALSE(HttpClient::networkActivityIndicatorVisible());
}

TEST_F(HttpClientTest, HeldReplyTimesOutOnTheClockAndCompletesOnce) {
    for (bool multipart : {false, true}) {
        SCOPED_TRACE(multipart ? "multipart" : "form");
        // Cleared because the first round left it set; the second round would otherwise move the
        // clock before its request had reached the server.
        server.held = false;
        HttpRequest r = shuffledForm(server.url("/hold"));
        r.multipart = multipart;
        r.timeoutSeconds = multipart ? 35 : 15;
        Outcome o;
        HttpClient::send(r, o.recorder());
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.held.load(); }, kit::testing::kRealWait));

        // Moves the loop's clock instead of waiting. For the form that is 14.9 of 15 seconds,
        // where nothing may happen yet; the next step brings it to 15.1, past the limit. The
        // server meanwhile still holds the reply.
        RunLoop::main().advance(r.timeoutSeconds - 0.1);
        EXPECT_EQ(o.calls, 0);
        EXPECT_TRUE(HttpClient::networkActivityIndicatorVisible());

        RunLoop::main().advance(0.2);
        EXPECT_EQ(o.calls, 1);
        EXPECT_EQ(o.thread, std::this_thread::get_id());
        EXPECT_EQ(o.error.kind, HttpError::Kind::TimedOut);
        EXPECT_TRUE(o.error.isTimeout());
        EXPECT_EQ(o.error.description, "The request timed out.");
        EXPECT_FALSE(o.response);
        EXPECT_FALSE(HttpClient::networkActivityIndicatorVisible());
    }

    // The late replies change nothing.
    server.release();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.holdFinished.load(); }, kit::testing::kRealWait));
    // A few short turns of the loop give a late reply the chance to cause trouble, if it could.
    for (int i = 0; i < 5; ++i) RunLoop::main().runOnce(0.02);
    EXPECT_EQ(HttpClient::inFlight(), 0u);
}

// Requests in flight together time out each at its own time on the clock,
// also when an earlier request's time-out passes first with nothing due.
TEST_F(HttpClientTest, RequestsInFlightTogetherTimeOutEachAtItsOwnTime) {
    // Sends one request to /hold and returns once the server has it, so that the time-outs
    // compared below belong to requests truly in flight. held is cleared first, as an earlier
    // request has set it.
    auto sendHeld = [&](Outcome& outcome, double seconds) {
        server.held = false;
        HttpRequest r = shuffledForm(server.url("/hold"));
        r.timeoutSeconds = seconds;
        HttpClient::send(r, outcome.recorder());
        return RunLoop::main().runUntil([&] { return server.held.load(); }, kit::testing::kRealWait);
    };
    // The shorter one is started second.
    Outcome slow, fast;
    ASSERT_TRUE(sendHeld(slow, 35));
    ASSERT_TRUE(sendHeld(fast, 15));
    // Seconds since both were sent: 14.9, nothing due; 15.1, the fast one has timed out; 34.8, the
    // slow one still waits; 35.0, it times out too. The order of sending must not decide which
    // goes first.
    RunLoop::main().advance(14.9);
    EXPECT_EQ(fast.calls + slow.calls, 0);
    RunLoop::main().advance(0.2);
    EXPECT_EQ(fast.calls, 1);
    EXPECT_EQ(fast.error.kind, HttpError::Kind::TimedOut);
    EXPECT_EQ(slow.calls, 0);
    EXPECT_EQ(HttpClient::inFlight(), 1u);
    RunLoop::main().advance(19.7);
    EXPECT_EQ(slow.calls, 0);
    RunLoop::main().advance(0.2);
    EXPECT_EQ(slow.calls, 1);
    EXPECT_EQ(slow.error.kind, HttpError::Kind::TimedOut);
    // The fast request completed long ago, and the later time-out must not complete it again.
    EXPECT_EQ(fast.calls, 1);

    // A request answered at once; ten seconds on, one held with the same
    // time-out falls due at its own 15 seconds, not at the first one's.
    Outcome quick, late;
    HttpClient::send(shuffledForm(server.url("/form")), quick.recorder());
    ASSERT_TRUE(wait(quick));
    EXPECT_FALSE(quick.error);
    RunLoop::main().advance(10);
    ASSERT_TRUE(sendHeld(late, 15));
    // On the clock this is 24.9 seconds after the quick request was sent, well past that one's 15,
    // but only 14.9 after the late one. A timer still set for the first request would fire too
    // early here.
    RunLoop::main().advance(14.9);
    EXPECT_EQ(late.calls, 0);
    RunLoop::main().advance(0.2);
    EXPECT_EQ(late.calls, 1);
    EXPECT_EQ(late.error.kind, HttpError::Kind::TimedOut);
    EXPECT_EQ(HttpClient::inFlight(), 0u);

    server.release();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.holdFinished.load(); }, kit::testing::kRealWait));
}

TEST_F(HttpClientTest, CompletionMayStartTheNextRequest) {
    // Both outcomes are declared outside the callback, because the second request goes on after
    // the callback has returned.
    Outcome second;
    Outcome first;
    auto record = first.recorder();
    // The second send() comes from inside the first one's completion, so the client must have its
    // own state in order before it calls out.
    HttpClient::send(shuffledForm(server.url("/form")), [&](HttpResponse* r, const HttpError& e) {
        record(r, e);
        HttpClient::send(shuffledForm(server.url("/fail")), second.recorder());
    });
    ASSERT_TRUE(wait(second));
    EXPECT_FALSE(first.error);
    EXPECT_EQ(second.error.kind, HttpError::Kind::BadStatus);
}

TEST_F(HttpClientTest, CancelAllDropsRequestsWithoutCompletions) {
    Outcome o;
    HttpClient::send(shuffledForm(server.url("/hold")), o.recorder());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.held.load(); }, kit::testing::kRealWait));
    HttpClient::cancelAll();
    EXPECT_EQ(HttpClient::inFlight(), 0u);
    // A minute on the clock gives a forgotten time-out the chance to fire; the dropped request
    // must stay silent.
    RunLoop::main().advance(60);
    EXPECT_EQ(o.calls, 0);
}

TEST_F(HttpClientTest, KeptAliveConnectionIsReusedUntilCancelAll) {
    LoopbackServer keepAlive(true);
    ASSERT_TRUE(keepAlive.running());
    kit::HttpSession& session = HttpClient::session();
    // The counter belongs to the shared session, so the test compares differences and not absolute
    // numbers.
    const std::size_t openedBefore = session.connectionsOpened();
    for (int i = 0; i < 3; ++i) {
        Outcome o;
        HttpClient::send(shuffledForm(keepAlive.url("/form")), o.recorder());
        ASSERT_TRUE(wait(o));
        EXPECT_FALSE(o.error) << o.error.description;
    }
    EXPECT_EQ(session.connectionsOpened() - openedBefore, 1u);
    // The requests ran one after another, so a single handle has served them and is now idle.
    EXPECT_EQ(session.idleHandles(), 1u);

    // Tear-down lets go of handles and connections: the next request dials again.
    HttpClient::cancelAll();
    EXPECT_EQ(session.idleHandles(), 0u);
    Outcome again;
    HttpClient::send(shuffledForm(keepAlive.url("/form")), again.recorder());
    ASSERT_TRUE(wait(again));
    EXPECT_FALSE(again.error) << again.error.description;
    EXPECT_EQ(session.connectionsOpened() - openedBefore, 2u);

    std::lock_guard<std::mutex> lock(keepAlive.mu_);
    // Three requests before cancelAll and one after it. The client's port identifies the
    // connection: the first three share one, and the fourth comes from a new one.
    ASSERT_EQ(keepAlive.remotePorts.size(), 4u);
    EXPECT_EQ(keepAlive.remotePorts[1], keepAlive.remotePorts[0]);
    EXPECT_EQ(keepAlive.remotePorts[2], keepAlive.remotePorts[0]);
    EXPECT_NE(keepAlive.remotePorts[3], keepAlive.remotePorts[0]);
    // Closes the client's side before keepAlive is destroyed, so that its stop() need not wait out
    // the one-second keep-alive time.
    HttpClient::cancelAll();
}

// One pooled handle serves an upload, a form and a GET in turn; nothing of
// one request (body, headers, method, progress) reaches the next.
// A plain request's handle is kept as it is for the next one: what the first
// asked for (a size limit, a header, no redirects, a POST body) is gone from
// each request after it.
TEST_F(HttpClientTest, KeptHandleTakesOnlyTheNextRequestsOptions) {
    HttpRequest strict = shuffledForm(server.url("/form"));
    strict.headers = {{"X-Trace", "strict"}};
    // Enough for the reply "ok". If the limit stuck to the handle, "hello hop" (9 bytes) and the
    // 5000-byte reply after it would be refused.
    strict.maxResponseBytes = 4;
    strict.followRedirects = false;
    Outcome first;
    HttpClient::send(strict, first.recorder());
    ASSERT_TRUE(wait(first));
    EXPECT_FALSE(first.error) << first.error.description;
    EXPECT_EQ(HttpClient::session().idleHandles(), 1u);

    // A null body stands for the /big case, whose 5000 characters are built in the check.
    struct Case {
        const char* path;
        const char* body;
    };
    for (const Case& c : {Case{"/hop", "hello hop"}, Case{"/big?n=5000", nullptr}}) {
        SCOPED_TRACE(c.path);
        HttpRequest get;
        get.method = HttpRequest::Method::Get;
        get.url = server.url(c.path);
        Outcome o;
        HttpClient::send(get, o.recorder());
        ASSERT_TRUE(wait(o));
        EXPECT_FALSE(o.error) << o.error.description;
        ASSERT_TRUE(o.response);
        EXPECT_EQ(o.response->body, c.body ? std::string(c.body) : std::string(5000, 'x'));
        // Only /get's reply (the hop's end) has this header; none is left from the one before.
        const bool answered = std::any_of(o.response->headers.begin(), o.response->headers.end(),
                                          [](const auto& h) { return h.first == "X-Answer"; });
        EXPECT_EQ(answered, c.body != nullptr);
        EXPECT_EQ(HttpClient::session().idleHandles(), 1u);
    }
    {
        // The redirect's hop to /get came as a GET without the form's body or header.
        std::lock_guard<std::mutex> lock(server.mu_);
        // The values come from the /hop case, since /big does not write them. They are empty only
        // if the hop carried neither a content type nor the X-Trace header of the first request.
        EXPECT_EQ(server.contentType, "");
        EXPECT_EQ(server.trace, "");
    }

    Outcome last;
    HttpClient::send(shuffledForm(server.url("/form")), last.recorder());
    ASSERT_TRUE(wait(last));
    EXPECT_FALSE(last.error) << last.error.description;
    std::lock_guard<std::mutex> lock(server.mu_);
    EXPECT_EQ(server.trace, "");
    EXPECT_EQ(server.params["data"], kData);
}

TEST_F(HttpClientTest, ReusedHandleCarriesNothingOver) {
    HttpRequest upload = shuffledForm(server.url("/upload"));
    upload.multipart = true;
    upload.headers = {{"X-Trace", "upload"}};
    upload.file = kit::HttpFilePart{"icon", "userIcon.jpg", "image/jpeg", std::string(64 * 1024, 'j')};
    int progressSteps = 0;
    // Counts calls for the whole test. The count is noted after the upload and compared at the
    // end, so a callback still attached to the handle during the form or the GET would show.
    upload.onUploadProgress = [&](std::int64_t, std::int64_t, std::int64_t) { ++progressSteps; };
    Outcome first;
    HttpClient::send(upload, first.recorder());
    ASSERT_TRUE(wait(first));
    EXPECT_FALSE(first.error) << first.error.description;
    const int stepsOfUpload = progressSteps;
    EXPECT_GT(stepsOfUpload, 0);

    Outcome second;
    HttpClient::send(shuffledForm(server.url("/form")), second.recorder());
    ASSERT_TRUE(wait(second));
    EXPECT_FALSE(second.error) << second.error.description;
    {
        std::lock_guard<std::mutex> lock(server.mu_);
        EXPECT_EQ(server.contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(server.trace, "");
        EXPECT_EQ(server.params["data"], kData);
    }

    HttpRequest get;
    get.method = HttpRequest::Method::Get;
    get.url = server.url("/get");
    get.form = {{"who", "车主"}};
    Outcome third;
    HttpClient::send(get, third.recorder());
    ASSERT_TRUE(wait(third));
    EXPECT_FALSE(third.error) << third.error.description;
    ASSERT_TRUE(third.response);
    EXPECT_EQ(third.response->body, "hello 车主");
    {
        std::lock_guard<std::mutex> lock(server.mu_);
        // The /get handler writes both notes, so an empty value here means that this very request
        // came without the header.
        EXPECT_EQ(server.contentType, "");
        EXPECT_EQ(server.trace, "");
    }
    EXPECT_EQ(progressSteps, stepsOfUpload);
    // Still one: the three requests took turns on the same handle, which is what makes the checks
    // above meaningful.
    EXPECT_EQ(HttpClient::session().idleHandles(), 1u);
}

// One kept handle takes each request's own address: the request line and
// Host are what the address says, as curl writes it out (dot segments
// resolved, escapes and the query kept, no fragment), a redirect's relative
// target is taken from the address it came from, and an address curl refuses
// fails alone, nothing of it left to the next request.
TEST_F(HttpClientTest, KeptHandleSendsEachRequestToItsOwnAddress) {
    // A raw server, because an HTTP library would parse or decode the request line whose exact
    // bytes are compared here.
    RawServer raw;
    const std::string base = "http://" + raw.address();
    struct Case {
        std::string url;
        bool post;
        std::vector<std::string> lines;  // request lines that arrive; none: refused
    };
    // The order is part of the test. Neighbours often differ only in query, path or method, and
    // refused addresses stand between accepted ones, so anything kept from the previous address
    // would show in the next request line.
    const std::vector<Case> cases = {
        {base + "/svc/common?funid=3&rd=1", true, {"POST /svc/common?funid=3&rd=1 HTTP/1.1"}},
        {base + "/svc/common?funid=3&rd=2", true, {"POST /svc/common?funid=3&rd=2 HTTP/1.1"}},
        {base + "/a/../b/./c?q=1#part", false, {"GET /b/c?q=1 HTTP/1.1"}},
        {base + "/sp%20ace?x=y%2Fz", false, {"GET /sp%20ace?x=y%2Fz HTTP/1.1"}},
        {base + "/hop?y=%41b", false, {"GET /hop?y=%41b HTTP/1.1", "GET /land?x=1 HTTP/1.1"}},
        {base + "/a b", false, {}},
        {raw.address() + "/no-scheme", false, {"GET /no-scheme HTTP/1.1"}},
        {base + "/svc/common?funid=3&rd=2", true, {"POST /svc/common?funid=3&rd=2 HTTP/1.1"}},
        {base + "/svc/common?funid=3&rd=2 3", false, {}},
        {base + "/svc/common?funid=3&rd=2", false, {"GET /svc/common?funid=3&rd=2 HTTP/1.1"}},
        {base + "/svc/common?funid=4&rd=%41#part", false, {"GET /svc/common?funid=4&rd=%41 HTTP/1.1"}},
        {base + "/svc/common?funid=5", false, {"GET /svc/common?funid=5 HTTP/1.1"}},
        {base + "/svc/common?", false, {"GET /svc/common? HTTP/1.1"}},
        {base + "/svc/common?funid=6", false, {"GET /svc/common?funid=6 HTTP/1.1"}},
        {base + "/svc/other?funid=6", false, {"GET /svc/other?funid=6 HTTP/1.1"}},
        {base + "/svc/other?funid=7\x01", false, {}},
        {base + "/svc/other?funid=%E8%BD%A6&name=\xE8\xBD\xA6", false, {"GET /svc/other?funid=%E8%BD%A6&name=\xE8\xBD\xA6 HTTP/1.1"}},
    };
    // Index of the first request not yet checked. The server's list keeps growing, so a redirect
    // moves it on by two and a refused address leaves it where it is.
    std::size_t seen = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest r;
        r.url = c.url;
        r.method = c.post ? HttpRequest::Method::Post : HttpRequest::Method::Get;
        // Given as b, a and expected as "a=1&b=2": the sorting applies here too.
        if (c.post) r.form = {{"b", "2"}, {"a", "1"}};
        Outcome o;
        HttpClient::send(r, o.recorder());
        ASSERT_TRUE(wait(o));
        EXPECT_EQ(HttpClient::session().idleHandles(), 1u);
        const auto received = raw.received();
        // Checked before the refused case is told apart, so it also proves that nothing was sent
        // for a refused address.
        ASSERT_EQ(received.size(), seen + c.lines.size());
        if (c.lines.empty()) {
            EXPECT_EQ(o.error.kind, HttpError::Kind::Other);
            EXPECT_FALSE(o.error.description.empty());
            continue;
        }
        EXPECT_FALSE(o.error) << o.error.description;
        ASSERT_TRUE(o.response);
        EXPECT_EQ(o.response->body, "raw");
        for (const std::string& line : c.lines) {
            const RawServer::Received& got = received[seen++];
            EXPECT_EQ(requestLine(got.head), line);
            EXPECT_NE(got.head.find("\r\nHost: " + raw.address() + "\r\n"), std::string::npos) << got.head;
            // Only a POST may carry a body. A GET after a POST on the same handle has to arrive
            // with none.
            EXPECT_EQ(got.body, c.post && line == c.lines.front() ? "a=1&b=2" : "");
        }
    }
}

// Proxies come from the environment as the session finds it when it begins
// and whenever cancelAll lets go of its connections: one named there
// carries the requests (an empty one names none, an https one is not for
// http); once it is gone, they go straight to the server.
TEST_F(HttpClientTest, ProxyTheEnvironmentNamesCarriesRequestsUntilItIsGone) {
    // The proxy variables, cleared for the test and put back after it, also when it fails.
    struct SavedProxies {
        // No value means the variable was not set, which is kept apart from one set to an empty
        // string.
        std::vector<std::pair<std::string, std::optional<std::string>>> values;
        SavedProxies() {
            for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
                const char* value = std::getenv(name);
                // Copied before the variable is removed, as the pointer from getenv need not stay
                // valid after that.
                values.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
                ::unsetenv(name);
            }
        }
        // Runs at the end of the test body, so the cancelAll in TearDown already finds the old
        // environment again.
        ~SavedProxies() {
            for (const auto& [name, value] : values) {
                if (value) {
                    ::setenv(name.c_str(), value->c_str(), 1);
                } else {
                    ::unsetenv(name.c_str());
                }
            }
        }
    } saved;
    // Answers "raw" itself without passing anything on, so the reply's text tells which way a
    // request went.
    RawServer proxy;
    const std::string target = server.url("/get?who=proxied");
    auto get = [&] {
        HttpRequest r;
        r.method = HttpRequest::Method::Get;
        r.url = target;
        Outcome o;
        HttpClient::send(r, o.recorder());
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // lambda that returns a string.
        EXPECT_TRUE(wait(o));
        EXPECT_FALSE(o.error) << o.error.description;
        return o.response ? o.response->body : std::string("(none)");
    };
    struct Case {
        const char* name;
        std::string value;
        bool proxied;
    };
    const std::vector<Case> cases = {
        {"http_proxy", "http://" + proxy.address(), true},
        {"all_proxy", "http://" + proxy.address(), true},
        {"http_proxy", "", false},
        {"HTTPS_PROXY", "http://" + proxy.address(), false},  // not for http
    };
    // The session begins with none named.
    EXPECT_EQ(get(), "hello proxied");
    std::size_t carried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        ::setenv(c.name, c.value.c_str(), 1);
        // Makes the session look at the environment again; a variable set while its connections
        // are kept would not be noticed by itself.
        HttpClient::cancelAll();
        EXPECT_EQ(get(), c.proxied ? "raw" : "hello proxied");
        if (c.proxied) ++carried;
        ASSERT_EQ(proxy.received().size(), carried);
        if (c.proxied) {
            // A proxy is sent the whole address in the request line, a server only the path.
            EXPECT_EQ(requestLine(proxy.received().back().head), "GET " + target + " HTTP/1.1");
        }

        ::unsetenv(c.name);
        HttpClient::cancelAll();
        EXPECT_EQ(get(), "hello proxied");
        // The count must not have moved: the request after the variable was removed did not pass
        // through the proxy.
        EXPECT_EQ(proxy.received().size(), carried);
    }
    // A session that begins with one named.
    ::setenv("http_proxy", ("http://" + proxy.address()).c_str(), 1);
    // Ends the session, so the next request begins a new one. This covers reading the environment
    // at the start, where the loop above covered reading it again after cancelAll.
    HttpClient::shutdown();
    EXPECT_EQ(get(), "raw");
    EXPECT_EQ(proxy.received().size(), carried + 1);
}

}  // namespace
