#include "backend/server/BackendServer.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "backend/server/UrlEncoded.h"
#include "kit/foundation/Gzip.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"

#ifndef VANTREL_SOURCE_DIR
#define VANTREL_SOURCE_DIR "."
#endif

namespace backend {

namespace {

kit::Value resultOnly(int status, const std::string& reason) {
    return kit::Value{{"result", kit::Value{{"status", status}, {"reason", reason}}}};
}

HttpReply gzipReply(const std::string& bytes) {
    HttpReply r;
    // Not a type the HTTP layer compresses again on its own.
    r.contentType = "application/octet-stream";
    r.body = kit::gzip::compress(bytes).value_or(std::string());
    return r;
}

// Among matching entries: the first one-shot entry in the order added, else
// the latest standing one.  A one-shot entry is used up.
template <typename Entry>
std::optional<Entry> takeMatching(std::vector<Entry>& list, const ReceivedRequest& r) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->times == Times::Once && it->op.matches(r)) {
            Entry e = *it;
            list.erase(it);
            return e;
        }
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (it->op.matches(r)) return *it;
    }
    return std::nullopt;
}

// Pumps the main loop (the client's transfers run on it) until a recorded
// entry satisfies pred.
template <typename Entry>
std::optional<Entry> waitForRecorded(std::mutex& mu, const RequestLog<Entry>& log,
                                     const std::function<bool(const Entry&)>& pred, double realTimeoutSeconds) {
    std::optional<Entry> found;
    kit::RunLoop::main().runUntil(
        [&] {
            std::lock_guard<std::mutex> lock(mu);
            found = log.find(pred);
            return found.has_value();
        },
        realTimeoutSeconds);
    return found;
}

// The body length a request declares; nothing when it declares none.
std::optional<std::uint64_t> declaredLength(const httplib::Request& req) {
    if (!req.has_header("Content-Length")) return std::nullopt;
    const std::string text = req.get_header_value("Content-Length");
    std::uint64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // An unreadable length is httplib's to refuse; too large to read is too large.
    if (ec == std::errc::result_out_of_range) return UINT64_MAX;
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

void setTimeout(double seconds, const std::function<void(time_t, time_t)>& set) {
    seconds = std::max(seconds, 0.001);
    auto whole = static_cast<time_t>(seconds);
    set(whole, static_cast<time_t>(std::lround((seconds - double(whole)) * 1e6)));
}

}  // namespace

struct BackendServer::Impl {
    httplib::Server http;

    static HttpCall callFrom(const httplib::Request& req) {
        HttpCall call;
        call.method = req.method;
        call.path = req.path;
        auto q = req.target.find('?');
        if (q != std::string::npos) call.query = parseUrlEncoded(std::string_view(req.target).substr(q + 1));
        for (const auto& [k, v] : req.headers) call.headers.emplace_back(k, v);
        return call;
    }

    // False when the body grew past limit (a chunked body declares no length).
    static bool readBody(const httplib::Request& req, const httplib::ContentReader& content, HttpCall& call,
                         std::size_t limit) {
        std::size_t received = 0;
        auto within = [&](std::size_t length) {
            received += length;
            return received <= limit;
        };
        if (req.is_multipart_form_data()) {
            call.multipart = true;
            std::vector<httplib::MultipartFormData> parts;
            content(
                [&](const httplib::MultipartFormData& header) {
                    parts.push_back(header);
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    if (!within(length)) return false;
                    if (!parts.empty()) parts.back().content.append(data, length);
                    return true;
                });
            if (received > limit) return false;
            for (auto& part : parts) {
                if (part.filename.empty()) {
                    call.form.emplace_back(part.name, std::move(part.content));
                } else if (!call.file) {
                    call.file = FilePart{part.name, part.filename, part.content_type, part.content.size(),
                                         std::move(part.content)};
                }
            }
            return true;
        }
        content([&](const char* data, std::size_t length) {
            if (!within(length)) return false;
            call.body.append(data, length);
            return true;
        });
        if (received > limit) return false;
        if (kit::text::startsWith(kit::text::toLower(req.get_header_value("Content-Type")),
                                  "application/x-www-form-urlencoded")) {
            call.form = parseUrlEncoded(call.body);
        }
        return true;
    }

    static void tooLarge(httplib::Response& res) {
        res.status = 413;
        res.set_content("Payload Too Large", "text/plain; charset=utf-8");
    }

    static void write(const HttpReply& reply, httplib::Response& res) {
        res.status = reply.status;
        for (const auto& [k, v] : reply.headers) res.set_header(k, v);
        res.set_content(reply.body, reply.contentType.c_str());
    }
};

BackendServer::BackendServer(kit::Value settings, std::string fixturesDir, ServerLimits limits)
    : settings_(std::move(settings)),
      limits_(limits),
      services_(serviceKeys(settings_)),
      impl_(std::make_unique<Impl>()),
      registry_(Registry::builtIn()),
      store_(std::move(fixturesDir)),
      requests_(limits.logEntries, limits.logBytes),
      routeCalls_(limits.logEntries, limits.logBytes) {}

BackendServer::~BackendServer() { stop(); }

std::string BackendServer::defaultFixturesDir() { return std::string(VANTREL_SOURCE_DIR) + "/backend/fixtures"; }

std::string BackendServer::defaultSettingsFile() { return std::string(VANTREL_SOURCE_DIR) + "/settings/standin.json"; }

bool BackendServer::start(int port) {
    if (started_) return false;
    started_ = true;
    auto& http = impl_->http;
    http.set_keep_alive_max_count(std::max<std::size_t>(limits_.requestsPerConnection, 1));
    http.set_keep_alive_timeout(std::max(limits_.idleTimeoutSeconds, 1));
    setTimeout(limits_.readTimeoutSeconds, [&](time_t s, time_t us) { http.set_read_timeout(s, us); });
    setTimeout(limits_.writeTimeoutSeconds, [&](time_t s, time_t us) { http.set_write_timeout(s, us); });
    http.set_payload_max_length(std::max(limits_.serviceBodyBytes, limits_.routeBodyBytes));
    http.new_task_queue = [workers = std::max<std::size_t>(limits_.workers, 1)] {
        return new httplib::ThreadPool(workers);
    };
    // A body declared too large is refused before any of it is read, and
    // the connection closes after the answer.
    auto declaredTooLarge = [this](const httplib::Request& req) {
        auto length = declaredLength(req);
        return length && *length > bodyLimitFor(req.method, req.path);
    };
    http.set_pre_routing_handler([declaredTooLarge](const httplib::Request& req, httplib::Response& res) {
        if (!declaredTooLarge(req)) return httplib::Server::HandlerResponse::Unhandled;
        Impl::tooLarge(res);
        return httplib::Server::HandlerResponse::Handled;
    });
    http.set_expect_100_continue_handler([declaredTooLarge](const httplib::Request& req, httplib::Response& res) {
        if (!declaredTooLarge(req)) return 100;
        Impl::tooLarge(res);
        return 413;
    });

    auto serve = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* content) {
        HttpCall call = Impl::callFrom(req);
        if (content && !Impl::readBody(req, *content, call, bodyLimitFor(call.method, call.path))) {
            Impl::tooLarge(res);
            return;
        }
        int index = serviceIndexFor(call.method, call.path);
        if (index >= 0) {
            ReceivedRequest r;
            r.prefix = services_[std::size_t(index)].prefix;
            r.serviceIndex = index;
            r.funid = kit::leadingInteger(call.queryValue("funid"));
            r.rd = call.queryValue("rd");
            r.multipart = call.multipart;
            r.file = call.file;
            takeServiceFields(r, call.form);
            if (call.file) r.fieldOrder.push_back(call.file->name);
            Impl::write(serveService(index, std::move(r)), res);
            return;
        }
        Impl::write(serveRoute(call), res);
    };
    http.Get(".*", [serve](const httplib::Request& req, httplib::Response& res) { serve(req, res, nullptr); });
    auto withBody = [serve](const httplib::Request& req, httplib::Response& res,
                            const httplib::ContentReader& content) { serve(req, res, &content); };
    http.Post(".*", withBody);
    http.Put(".*", withBody);

    port_ = port == 0 ? http.bind_to_any_port("127.0.0.1") : (http.bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0) {
        port_ = 0;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = false;
    }
    thread_ = std::thread([this] { impl_->http.listen_after_bind(); });
    // stop() only reaches a server that has begun its accept loop.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!http.is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return http.is_running();
}

std::string BackendServer::hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

void BackendServer::stop() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = true;
    }
    held_.notify_all();
    impl_->http.stop();
    thread_.join();
}

bool BackendServer::running() const { return thread_.joinable() && impl_->http.is_running(); }

void BackendServer::setVerbose(bool verbose) {
    std::lock_guard<std::mutex> lock(mu_);
    verbose_ = verbose;
}

void BackendServer::addHandler(const std::string& prefix, std::int64_t funid, std::optional<std::int64_t> opType,
                               ServiceHandler handler) {
    std::lock_guard<std::mutex> lock(mu_);
    registry_.addHandler(prefix, funid, opType, std::move(handler));
}

void BackendServer::addRoute(const std::string& method, const std::string& path, RouteHandler handler) {
    std::lock_guard<std::mutex> lock(mu_);
    registry_.addRoute(method, path, std::move(handler));
}

void BackendServer::withStore(const std::function<void(Store&)>& fn) {
    std::lock_guard<std::mutex> lock(mu_);
    fn(store_);
}

std::string BackendServer::prefixOf(int serviceIndex) const {
    if (serviceIndex < 0 || serviceIndex >= int(services_.size())) return {};
    return services_[serviceIndex].prefix;
}

int BackendServer::serviceIndexOf(const std::string& prefix) const {
    for (std::size_t i = 0; i < services_.size(); ++i) {
        if (services_[i].prefix == prefix) return int(i);
    }
    return -1;
}

// "/<prefix>/common" of a configured service, by POST, unless a route claims it.
int BackendServer::serviceIndexFor(const std::string& method, const std::string& path) const {
    static const std::string kCommon = "/common";
    if (method != "POST" || path.size() <= kCommon.size() || !kit::text::endsWith(path, kCommon)) return -1;
    if (routeExists(method, path)) return -1;
    return serviceIndexOf(path.substr(1, path.size() - 1 - kCommon.size()));
}

std::size_t BackendServer::bodyLimitFor(const std::string& method, const std::string& path) const {
    return serviceIndexFor(method, path) >= 0 ? limits_.serviceBodyBytes : limits_.routeBodyBytes;
}

bool BackendServer::routeExists(const std::string& method, const std::string& path) const {
    std::lock_guard<std::mutex> lock(mu_);
    return registry_.findRoute(method, path) != nullptr;
}

void BackendServer::script(const Operation& op, kit::Value reply, Times times) {
    std::lock_guard<std::mutex> lock(mu_);
    scripts_.push_back({op, std::move(reply), times});
}

void BackendServer::injectFault(const Operation& op, Fault fault, Times times) {
    std::lock_guard<std::mutex> lock(mu_);
    faults_.push_back({op, fault, times});
}

void BackendServer::clearScripts() {
    std::lock_guard<std::mutex> lock(mu_);
    scripts_.clear();
    faults_.clear();
}

void BackendServer::releaseHeld() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        ++releaseGeneration_;
    }
    held_.notify_all();
}

int BackendServer::heldCount() const {
    std::lock_guard<std::mutex> lock(mu_);
    return heldCount_;
}

std::vector<ReceivedRequest> BackendServer::requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_.entries();
}

std::vector<HttpCall> BackendServer::routeCalls() const {
    std::lock_guard<std::mutex> lock(mu_);
    return routeCalls_.entries();
}

std::size_t BackendServer::recordedBytes() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_.bytes() + routeCalls_.bytes();
}

void BackendServer::clearRequests() {
    std::lock_guard<std::mutex> lock(mu_);
    requests_.clear();
    routeCalls_.clear();
}

std::optional<ReceivedRequest> BackendServer::waitForRequest(
    const std::function<bool(const ReceivedRequest&)>& pred, double realTimeoutSeconds) {
    return waitForRecorded(mu_, requests_, pred, realTimeoutSeconds);
}

std::optional<HttpCall> BackendServer::waitForRouteCall(const std::function<bool(const HttpCall&)>& pred,
                                                        double realTimeoutSeconds) {
    return waitForRecorded(mu_, routeCalls_, pred, realTimeoutSeconds);
}

// Under mu_: scripted reply, else handler, else fixture file.
kit::Value BackendServer::replyFor(ReceivedRequest& r) {
    if (auto s = takeMatching(scripts_, r)) return s->reply;
    auto fixture = store_.fixture(r.prefix, r.funid, r.opType());
    if (const ServiceHandler* h = registry_.findHandler(r.prefix, r.funid, r.opType())) {
        ServiceCall call{r, store_, fixture, settings_, hostAndPort()};
        return (*h)(call);
    }
    if (fixture) return *fixture;
    r.rejection = "no fixture";
    return resultOnly(0, r.rejection);
}

std::optional<Fault> BackendServer::takeFault(const ReceivedRequest& r) {
    if (auto f = takeMatching(faults_, r)) return f->fault;
    return std::nullopt;
}

void BackendServer::holdFor(const Fault& f) {
    std::unique_lock<std::mutex> lock(mu_);
    ++heldCount_;
    std::uint64_t generation = releaseGeneration_;
    auto released = [&] { return stopping_ || releaseGeneration_ != generation; };
    if (f.kind == Fault::Kind::Delay) {
        held_.wait_for(lock, std::chrono::duration<double>(f.seconds), released);
    } else {
        held_.wait(lock, released);
    }
    --heldCount_;
}

HttpReply BackendServer::serveService(int index, ReceivedRequest r) {
    checkServiceRequest(services_[std::size_t(index)], r);
    kit::Value reply;
    std::optional<Fault> fault;
    bool verbose;
    {
        std::lock_guard<std::mutex> lock(mu_);
        fault = takeFault(r);
        reply = r.rejection.empty() ? replyFor(r) : resultOnly(0, r.rejection);
        requests_.add(r);
        verbose = verbose_;
    }
    if (verbose) {
        auto op = r.opType();
        std::fprintf(stderr, "%s funid=%lld%s -> %s\n", r.prefix.c_str(), static_cast<long long>(r.funid),
                     op ? (" op_type=" + std::to_string(*op)).c_str() : "",
                     r.rejection.empty() ? "ok" : r.rejection.c_str());
    }
    if (fault) {
        switch (fault->kind) {
            case Fault::Kind::Delay:
            case Fault::Kind::Hold:
                holdFor(*fault);
                break;
            case Fault::Kind::Http500:
                return HttpReply::text("Internal Server Error", 500);
            case Fault::Kind::NotGzip: {
                HttpReply plain = HttpReply::json(reply);
                plain.contentType = "application/octet-stream";
                return plain;
            }
            case Fault::Kind::GzipNotJson:
                return gzipReply("<html><body>502 Bad Gateway</body></html>");
            case Fault::Kind::Status:
                reply["result"]["status"] = fault->status;
                break;
        }
    }
    return gzipReply(kit::json::write(reply, false).value_or("{}"));
}

HttpReply BackendServer::serveRoute(const HttpCall& call) {
    std::lock_guard<std::mutex> lock(mu_);
    routeCalls_.add(call);
    if (verbose_) std::fprintf(stderr, "%s %s\n", call.method.c_str(), call.path.c_str());
    const RouteHandler* h = registry_.findRoute(call.method, call.path);
    if (!h) return HttpReply::text("Not Found", 404);
    RouteCall rc{call, store_, settings_};
    return (*h)(rc);
}

}  // namespace backend
