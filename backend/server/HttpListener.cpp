#include "backend/server/HttpListener.h"

#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdint>
#include <limits>
#include <list>
#include <map>
#include <optional>
#include <thread>

#include "backend/server/WorkerPool.h"
#include "kit/foundation/Text.h"

namespace backend {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

constexpr std::size_t kHeaderBytes = 64 << 10;
// After a refusal, or a last reply when the client sent more than its
// request, what the client still sends is read and dropped for a moment, so
// it sees the answer rather than a reset.
constexpr std::size_t kDrainBytes = 256 << 10;
constexpr double kDrainSeconds = 1;
// The allocator keeps freed blocks of a large body for later; after one,
// what is free goes back to the system.
constexpr std::size_t kTrimAfterBytes = 1 << 20;
// Blocks from this size up are mappings of their own, unmapped when freed.
constexpr std::size_t kOwnMappingBytes = 1 << 20;

std::chrono::steady_clock::duration after(double seconds) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(seconds, 0.001)));
}

void returnFreedMemory() { malloc_trim(0); }

// glibc gives each new thread an arena of its own (up to eight per core),
// and malloc_trim cannot hand back the free block at the top of any arena
// but the main one: glibc keeps it below its trim threshold (16 MiB in kit's
// processes), about 2 MB in every worker that served a large body.  With four
// arenas, the main one and three more, that stays behind at most three
// times, and the client's threads in the demo's process still seldom wait
// for one.  Process-wide, and only for arenas made later: set before the
// first worker starts.
constexpr int kArenas = 4;

void shareArenas() { mallopt(M_ARENA_MAX, kArenas); }

// glibc raises its mapping threshold to the largest mapped block freed (up
// to 32 MiB): after one large body, the copies the next one grows through
// (a body of unknown length doubles its room as it arrives) and what a
// worker makes of it come from the I/O thread's and the workers' arenas, at
// whose tops malloc_trim cannot reach, and stay.  A fixed threshold keeps
// every large block a mapping of its own, handed back as it is freed,
// whichever thread freed it.  Process-wide, as the client's own setting
// (kit::memory), which it matches.
void mapLargeBlocks() { mallopt(M_MMAP_THRESHOLD, int(kOwnMappingBytes)); }

// The library opens sockets inheritable; programs this process starts get none.
void closeOnExec(int fd) { ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC); }

// Sends what the serializer still holds, without waiting for room: done,
// or would_block with the rest left in it when the socket is full.  With
// `more`, the last piece may wait in the socket for what follows (the end
// of the stream), so the two leave together.
template <class Serializer>
void sendNow(int fd, Serializer& sr, bool more, beast::error_code& ec) {
    constexpr std::size_t kPieces = 16;
    while (!ec && !sr.is_done()) {
        std::size_t sent = 0;
        sr.next(ec, [&](beast::error_code& visitEc, const auto& buffers) {
            std::array<iovec, kPieces> pieces{};
            std::size_t count = 0;
            for (const asio::const_buffer b : beast::buffers_range_ref(buffers)) {
                if (count == kPieces) break;
                if (b.size() != 0) pieces[count++] = iovec{const_cast<void*>(b.data()), b.size()};
            }
            msghdr message{};
            message.msg_iov = pieces.data();
            message.msg_iovlen = count;
            ssize_t n;
            do {
                n = ::sendmsg(fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL | (more ? MSG_MORE : 0));
            } while (n < 0 && errno == EINTR);
            if (n < 0) {
                visitEc = (errno == EAGAIN || errno == EWOULDBLOCK) ? beast::error_code(asio::error::would_block)
                                                                    : beast::error_code(errno, beast::system_category());
                return;
            }
            sent = std::size_t(n);
        });
        if (!ec) sr.consume(sent);
    }
}

// The answer to a request that cannot be read, as HTTP servers give it; none
// when the client went away or timed out.
std::optional<http::status> refusalFor(const beast::error_code& ec) {
    if (ec == http::error::header_limit) return http::status::request_header_fields_too_large;
    if (ec == http::error::body_limit) return http::status::payload_too_large;
    if (ec.category() != http::make_error_code(http::error::bad_method).category()) return std::nullopt;
    if (ec == http::error::end_of_stream || ec == http::error::partial_message || ec == http::error::short_read ||
        ec == http::error::need_more || ec == http::error::stale_parser) {
        return std::nullopt;
    }
    return http::status::bad_request;
}

// A reply body that is a run of a file's bytes, read a piece at a time as
// the socket takes them.
struct FileSliceBody {
    struct value_type {
        std::shared_ptr<int> fd;  // closed when the last copy goes
        std::uint64_t offset = 0;
        std::uint64_t length = 0;
    };

    static std::uint64_t size(const value_type& v) { return v.length; }

    class writer {
    public:
        using const_buffers_type = asio::const_buffer;

        template <bool isRequest, class Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& body) : body_(body) {}

        void init(beast::error_code& ec) { ec = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& ec) {
            ec = {};
            if (sent_ >= body_.length) return boost::none;
            const std::size_t want = std::size_t(std::min<std::uint64_t>(piece_.size(), body_.length - sent_));
            const ssize_t n = ::pread(*body_.fd, piece_.data(), want, off_t(body_.offset + sent_));
            if (n <= 0) {
                // The file shrank or went: the reply cannot be finished.
                ec = beast::errc::make_error_code(beast::errc::io_error);
                return boost::none;
            }
            sent_ += std::uint64_t(n);
            return std::make_pair(asio::const_buffer(piece_.data(), std::size_t(n)), sent_ < body_.length);
        }

    private:
        const value_type& body_;
        std::uint64_t sent_ = 0;
        std::array<char, 64 << 10> piece_{};
    };
};

}  // namespace

struct HttpListener::Impl {
    class Session;

    Impl(ServerLimits l, BodyLimit b, Serve s) : limits(l), bodyLimit(std::move(b)), serve(std::move(s)) {}

    void accept();
    // Takes the connections waiting; an error when the acceptor failed.
    beast::error_code takeWaiting();
    void admit(tcp::socket socket, const asio::ip::address& peer);
    void closeAll();

    ServerLimits limits;
    BodyLimit bodyLimit;
    Serve serve;
    // Declared first, destroyed last: every socket and timer belongs to it.
    // Run by the I/O thread alone (workers only post to it), so what it
    // completes for itself is queued without a lock or a wake-up.
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    asio::steady_timer acceptPause{io};
    std::unique_ptr<WorkerPool> workers;
    std::thread thread;
    // The connections of each address, oldest first; I/O thread only.
    std::map<asio::ip::address, std::list<std::weak_ptr<Session>>> peers;
};

class HttpListener::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    Session(Impl& owner, tcp::socket socket) : owner_(owner), stream_(std::move(socket)) {}

    void start() { readHead(); }
    bool open() const { return !closed_; }
    // Still sending its request: neither being served nor answered.
    bool receiving() const { return receiving_ && !closed_; }

    void close() {
        if (closed_) return;
        closed_ = true;
        receiving_ = false;
        const bool large = bodyBytes() >= kTrimAfterBytes;
        parser_.reset();
        buffer_.clear();
        beast::error_code ec;
        // Once the last reply ended the stream, closing is all that is left.
        if (!sendShut_) stream_.socket().shutdown(tcp::socket::shutdown_both, ec);
        stream_.close();
        if (large) returnFreedMemory();
    }

private:
    using Parser = http::request_parser<http::string_body>;

    std::size_t bodyBytes() const { return parser_ ? parser_->get().body().capacity() : 0; }

    // The whole request, head and body, must arrive within one time bound.
    void readHead() {
        receiving_ = true;
        whole_ = false;
        parser_.emplace();
        parser_->header_limit(kHeaderBytes);
        // The limit depends on the path; a declared length is checked below.
        parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
        stream_.expires_after(after(owner_.limits.requestTimeoutSeconds));
        http::async_read_header(stream_, buffer_, *parser_,
                                [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onHead(ec); });
    }

    void onHead(beast::error_code ec) {
        if (closed_) return;
        if (ec) {
            if (auto status = refusalFor(ec)) return refuse(*status);
            // Timed out, closed or evicted.
            return close();
        }
        const auto& req = parser_->get();
        const std::size_t limit = owner_.bodyLimit(std::string(req.method_string()), pathOf(std::string(req.target())));
        const auto declared = parser_->content_length();
        // A body declared too large is refused before any of it is read.
        if (declared && *declared > limit) return refuse(http::status::payload_too_large);
        parser_->body_limit(limit);
        // A body of unknown length grows as it arrives: it starts as a
        // mapping of its own, so none of the copies it grows through is
        // kept by an arena (mapLargeBlocks).
        if (!declared && !parser_->is_done()) parser_->get().body().reserve(kOwnMappingBytes);
        if (beast::iequals(req[http::field::expect], "100-continue") && !parser_->is_done()) {
            auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_, req.version());
            http::async_write(stream_, *go, [self = shared_from_this(), go](beast::error_code ec, std::size_t) {
                if (ec || self->closed_) return self->close();
                self->readBody();
            });
            return;
        }
        readBody();
    }

    void readBody() {
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRequest(ec); });
    }

    void onRequest(beast::error_code ec) {
        if (closed_) return;
        if (ec) {
            if (auto status = refusalFor(ec)) return refuse(*status);
            return close();
        }
        receiving_ = false;
        whole_ = true;
        stream_.expires_never();
        auto req = parser_->release();
        parser_.reset();
        version_ = req.version();
        keepAlive_ = req.keep_alive() && ++served_ < owner_.limits.requestsPerConnection;
        auto incoming = std::make_shared<IncomingRequest>();
        incoming->method = std::string(req.method_string());
        incoming->target = std::string(req.target());
        for (const auto& field : req) {
            incoming->headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        incoming->body = std::move(req.body());
        owner_.workers->post([self = shared_from_this(), incoming]() mutable {
            // Read before serving: the handler may move the body away.
            const bool large = incoming->body.size() >= kTrimAfterBytes;
            HttpReply reply;
            try {
                reply = self->owner_.serve(*incoming);
            } catch (...) {
                reply = HttpReply::text("Internal Server Error", 500);
            }
            incoming.reset();
            if (large) returnFreedMemory();
            auto executor = self->stream_.get_executor();
            asio::post(executor, [self = std::move(self), reply = std::move(reply)]() mutable {
                self->answer(std::move(reply));
            });
        });
    }

    void answer(HttpReply reply) {
        if (closed_) return;
        if (reply.file) return answerFromFile(std::move(reply));
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(version_);
        res->result(static_cast<unsigned>(reply.status));
        res->set(http::field::content_type, reply.contentType);
        for (const auto& [name, value] : reply.headers) res->set(name, value);
        res->body() = std::move(reply.body);
        res->keep_alive(keepAlive_);
        res->prepare_payload();
        send(res, keepAlive_);
    }

    void answerFromFile(HttpReply reply) {
        const int fd = ::open(reply.file->path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            HttpReply missing = HttpReply::text("Not Found", 404);
            return answer(std::move(missing));
        }
        auto res = std::make_shared<http::response<FileSliceBody>>();
        res->version(version_);
        res->result(static_cast<unsigned>(reply.status));
        res->set(http::field::content_type, reply.contentType);
        for (const auto& [name, value] : reply.headers) res->set(name, value);
        res->body().fd = std::shared_ptr<int>(new int(fd), [](int* p) {
            ::close(*p);
            delete p;
        });
        res->body().offset = reply.file->offset;
        res->body().length = reply.file->length;
        res->keep_alive(keepAlive_);
        res->prepare_payload();
        send(res, keepAlive_);
    }

    void refuse(http::status status) {
        const bool large = bodyBytes() >= kTrimAfterBytes;
        receiving_ = false;
        parser_.reset();
        buffer_.clear();
        if (large) returnFreedMemory();
        auto res = std::make_shared<http::response<http::string_body>>(status, 11);
        res->set(http::field::content_type, "text/plain; charset=utf-8");
        res->body() = std::string(http::obsolete_reason(status));
        res->keep_alive(false);
        res->prepare_payload();
        send(res, false);
    }

    // Most replies fit the socket's room: sent at once, head and body in
    // one call, and a last reply leaves with the end of the stream.  What
    // does not fit is sent as the client takes it, within the write time.
    template <typename Response>
    void send(const std::shared_ptr<Response>& res, bool thenNext) {
        auto sr = std::make_shared<http::serializer<false, typename Response::body_type>>(*res);
        beast::error_code ec;
        sendNow(stream_.socket().native_handle(), *sr, !thenNext, ec);
        if (!ec) return sent(thenNext);
        if (ec != asio::error::would_block) return close();
        stream_.expires_after(after(owner_.limits.writeTimeoutSeconds));
        http::async_write(stream_, *sr, [self = shared_from_this(), res, sr, thenNext](beast::error_code ec, std::size_t) {
            if (ec || self->closed_) return self->close();
            self->sent(thenNext);
        });
    }

    void sent(bool thenNext) {
        if (thenNext) return readHead();
        finish();
    }

    // No more replies on this connection: the client learns it from the
    // end of the stream.  A client that waits for its answer sends nothing
    // more once a request was read to its end with nothing past it: closed
    // at once then.  Else (a refusal, or bytes past the request) what the
    // client still sends is read and dropped for a moment first.
    void finish() {
        beast::error_code ec;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ec);
        sendShut_ = true;
        if (whole_ && buffer_.size() == 0 && nothingWaiting()) return close();
        stream_.expires_after(after(kDrainSeconds));
        drain();
    }

    // Whether the client has sent nothing that is still to be read.
    bool nothingWaiting() {
        ssize_t n;
        do {
            n = ::recv(stream_.socket().native_handle(), scratch_.data(), scratch_.size(), MSG_DONTWAIT);
        } while (n < 0 && errno == EINTR);
        if (n > 0) drained_ += std::size_t(n);
        return n == 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }

    void drain() {
        stream_.async_read_some(asio::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->closed_ || self->drained_ > kDrainBytes) return self->close();
            self->drain();
        });
    }

    Impl& owner_;
    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    std::array<char, 2048> scratch_{};
    std::size_t drained_ = 0;
    std::size_t served_ = 0;
    unsigned version_ = 11;
    bool keepAlive_ = false;
    bool receiving_ = false;
    bool closed_ = false;
    // The request being answered was read to its end.
    bool whole_ = false;
    // The last reply has ended the stream.
    bool sendShut_ = false;
};

// Connections are taken as the acceptor turns readable, each with its
// address and already closed on exec: no calls per connection to ask or set
// either.
void HttpListener::Impl::accept() {
    acceptor.async_wait(tcp::acceptor::wait_read, [this](beast::error_code ec) {
        if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
        if (!ec) ec = takeWaiting();
        if (ec) {
            // Out of descriptors and the like: try again shortly.
            acceptPause.expires_after(std::chrono::milliseconds(50));
            acceptPause.async_wait([this](beast::error_code waitEc) {
                if (!waitEc) accept();
            });
            return;
        }
        accept();
    });
}

beast::error_code HttpListener::Impl::takeWaiting() {
    while (acceptor.is_open()) {
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        const int fd = ::accept4(acceptor.native_handle(), reinterpret_cast<sockaddr*>(&from), &fromLength,
                                 SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK) return {};
            // Gone before it was taken, or interrupted: the next one.
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO) continue;
            return beast::error_code(errno, beast::system_category());
        }
        beast::error_code ec;
        tcp::socket socket(io);
        socket.assign(tcp::v4(), fd, ec);
        if (ec) {
            ::close(fd);
            continue;
        }
        admit(std::move(socket), asio::ip::address_v4(ntohl(from.sin_addr.s_addr)));
    }
    return {};
}

void HttpListener::Impl::admit(tcp::socket socket, const asio::ip::address& peer) {
    beast::error_code ec;
    auto& list = peers[peer];
    std::size_t open = 0;
    for (auto it = list.begin(); it != list.end();) {
        auto s = it->lock();
        if (s && s->open()) {
            ++open;
            ++it;
        } else {
            it = list.erase(it);
        }
    }
    if (open >= std::max<std::size_t>(limits.connectionsPerPeer, 1)) {
        auto oldestWaiting = std::find_if(list.begin(), list.end(), [](const std::weak_ptr<Session>& w) {
            auto s = w.lock();
            return s && s->receiving();
        });
        if (oldestWaiting == list.end()) {
            socket.close(ec);
            return;
        }
        if (auto s = oldestWaiting->lock()) s->close();
        list.erase(oldestWaiting);
    }
    auto session = std::make_shared<Session>(*this, std::move(socket));
    list.push_back(session);
    session->start();
}

void HttpListener::Impl::closeAll() {
    beast::error_code ec;
    acceptor.close(ec);
    acceptPause.cancel();
    for (auto& [peer, list] : peers) {
        for (auto& w : list) {
            if (auto s = w.lock()) s->close();
        }
    }
    peers.clear();
}

HttpListener::HttpListener(ServerLimits limits, BodyLimit bodyLimit, Serve serve)
    : impl_(std::make_unique<Impl>(limits, std::move(bodyLimit), std::move(serve))) {}

HttpListener::~HttpListener() { stop(); }

int HttpListener::bind(int port) {
    beast::error_code ec;
    const tcp::endpoint at(asio::ip::make_address_v4("127.0.0.1"), static_cast<std::uint16_t>(port));
    auto& acceptor = impl_->acceptor;
    acceptor.open(at.protocol(), ec);
    if (!ec) closeOnExec(acceptor.native_handle());
    // Taken until none is left each time it turns readable (takeWaiting).
    if (!ec) acceptor.non_blocking(true, ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(at, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    const int bound = ec ? 0 : acceptor.local_endpoint(ec).port();
    if (ec || bound <= 0) {
        acceptor.close(ec);
        return 0;
    }
    return bound;
}

void HttpListener::start() {
    if (impl_->thread.joinable() || !impl_->acceptor.is_open()) return;
    shareArenas();
    mapLargeBlocks();
    impl_->workers = std::make_unique<WorkerPool>(impl_->limits.workers);
    impl_->accept();
    impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

void HttpListener::stop() {
    if (!impl_->thread.joinable()) return;
    asio::post(impl_->io, [impl = impl_.get()] {
        impl->closeAll();
        impl->io.stop();
    });
    impl_->thread.join();
    impl_->workers->stop();
}

bool HttpListener::running() const { return impl_->thread.joinable() && !impl_->io.stopped(); }

std::string HttpListener::pathOf(const std::string& target) {
    return kit::text::urlDecode(std::string_view(target).substr(0, target.find('?')));
}

}  // namespace backend
