#include "backend/server/BackendServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "kit/foundation/Digest.h"
#include "kit/foundation/Gzip.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"

#ifndef VANTREL_SOURCE_DIR
#define VANTREL_SOURCE_DIR "."
#endif

namespace backend {

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// "a=1&b=x+y" in the order written; "+" is a space, then percent escapes.
Pairs parseUrlEncoded(std::string_view text) {
    Pairs out;
    for (const auto& item : kit::text::split(text, "&")) {
        if (item.empty()) continue;
        auto eq = item.find('=');
        std::string key = item.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        std::replace(key.begin(), key.end(), '+', ' ');
        std::replace(value.begin(), value.end(), '+', ' ');
        out.emplace_back(kit::text::urlDecode(key), kit::text::urlDecode(value));
    }
    return out;
}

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
std::optional<Entry> waitForRecorded(std::mutex& mu, const std::vector<Entry>& list,
                                     const std::function<bool(const Entry&)>& pred, double realTimeoutSeconds) {
    std::optional<Entry> found;
    kit::RunLoop::main().runUntil(
        [&] {
            std::lock_guard<std::mutex> lock(mu);
            for (const auto& e : list) {
                if (pred(e)) {
                    found = e;
                    return true;
                }
            }
            return false;
        },
        realTimeoutSeconds);
    return found;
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

    static void readBody(const httplib::Request& req, const httplib::ContentReader& content, HttpCall& call) {
        if (req.is_multipart_form_data()) {
            call.multipart = true;
            std::vector<httplib::MultipartFormData> parts;
            content(
                [&](const httplib::MultipartFormData& header) {
                    parts.push_back(header);
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    if (!parts.empty()) parts.back().content.append(data, length);
                    return true;
                });
            for (auto& part : parts) {
                if (part.filename.empty()) {
                    call.form.emplace_back(part.name, std::move(part.content));
                } else if (!call.file) {
                    call.file = FilePart{part.name, part.filename, part.content_type, part.content.size(),
                                         std::move(part.content)};
                }
            }
            return;
        }
        content([&](const char* data, std::size_t length) {
            call.body.append(data, length);
            return true;
        });
        if (kit::text::startsWith(kit::text::toLower(req.get_header_value("Content-Type")),
                                  "application/x-www-form-urlencoded")) {
            call.form = parseUrlEncoded(call.body);
        }
    }

    static void write(const HttpReply& reply, httplib::Response& res) {
        res.status = reply.status;
        for (const auto& [k, v] : reply.headers) res.set_header(k, v);
        res.set_content(reply.body, reply.contentType.c_str());
    }
};

BackendServer::BackendServer(kit::Value settings, std::string fixturesDir)
    : settings_(std::move(settings)),
      impl_(std::make_unique<Impl>()),
      registry_(Registry::builtIn()),
      store_(std::move(fixturesDir)) {
    for (const auto& s : settings_["backend"]["services"].arr()) {
        services_.push_back({s["prefix"].stringValue(), s["salt"].stringValue(), s["pkey"].stringValue()});
    }
}

BackendServer::~BackendServer() { stop(); }

std::string BackendServer::defaultFixturesDir() { return std::string(VANTREL_SOURCE_DIR) + "/backend/fixtures"; }

std::string BackendServer::defaultSettingsFile() { return std::string(VANTREL_SOURCE_DIR) + "/settings/standin.json"; }

bool BackendServer::start(int port) {
    if (started_) return false;
    started_ = true;
    auto& http = impl_->http;
    // One request per connection: a stop never waits for an idle keep-alive.
    http.set_keep_alive_max_count(1);
    http.set_payload_max_length(32u << 20);

    auto serve = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader* content) {
        HttpCall call = Impl::callFrom(req);
        if (content) Impl::readBody(req, *content, call);
        // "/<prefix>/common" of a configured service, by POST.
        if (call.method == "POST" && kit::text::endsWith(call.path, "/common") &&
            !routeExists(call.method, call.path)) {
            std::string prefix = call.path.substr(1, call.path.size() - 1 - std::string("/common").size());
            int index = serviceIndexOf(prefix);
            if (index >= 0) {
                ReceivedRequest r;
                r.prefix = prefix;
                r.serviceIndex = index;
                r.funid = kit::leadingInteger(call.queryValue("funid"));
                r.rd = call.queryValue("rd");
                r.multipart = call.multipart;
                r.file = call.file;
                for (const auto& [k, v] : call.form) {
                    r.fieldOrder.push_back(k);
                    if (std::find(r.fieldOrder.begin(), r.fieldOrder.end() - 1, k) != r.fieldOrder.end() - 1) continue;
                    if (k == "data") r.dataText = v;
                    else if (k == "sign") r.sign = v;
                    else if (k == "pkey") r.pkey = v;
                    else if (k == "handle") r.handle = v;
                    else if (k == "shandle") r.shandle = v;
                }
                if (call.file) r.fieldOrder.push_back(call.file->name);
                Impl::write(serveService(index, std::move(r)), res);
                return;
            }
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
    return requests_;
}

std::vector<HttpCall> BackendServer::routeCalls() const {
    std::lock_guard<std::mutex> lock(mu_);
    return routeCalls_;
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

void BackendServer::decodeService(int index, ReceivedRequest& r) const {
    const Service& s = services_[index];
    r.pkeyValid = r.pkey == s.pkey;
    r.signValid = r.sign == kit::digest::md5Hex(s.salt + r.dataText + s.salt);
    if (auto v = kit::json::parse(r.dataText); v && v->isDict()) {
        r.data = std::move(*v);
        r.dataParsed = true;
    }
    if (!r.pkeyValid) r.rejection = "pkey error";
    else if (!r.signValid) r.rejection = "sign error";
    else if (!r.dataParsed) r.rejection = "data error";
}

// Under mu_: scripted reply, else handler, else fixture file.
kit::Value BackendServer::replyFor(ReceivedRequest& r) {
    if (auto s = takeMatching(scripts_, r)) return s->reply;
    auto fixture = store_.fixture(r.prefix, r.funid, r.opType());
    if (const ServiceHandler* h = registry_.findHandler(r.prefix, r.funid, r.opType())) {
        ServiceCall call{r, store_, fixture, settings_};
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
    decodeService(index, r);
    kit::Value reply;
    std::optional<Fault> fault;
    bool verbose;
    {
        std::lock_guard<std::mutex> lock(mu_);
        fault = takeFault(r);
        reply = r.rejection.empty() ? replyFor(r) : resultOnly(0, r.rejection);
        requests_.push_back(r);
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
    routeCalls_.push_back(call);
    if (verbose_) std::fprintf(stderr, "%s %s\n", call.method.c_str(), call.path.c_str());
    const RouteHandler* h = registry_.findRoute(call.method, call.path);
    if (!h) return HttpReply::text("Not Found", 404);
    RouteCall rc{call, store_, settings_};
    return (*h)(rc);
}

}  // namespace backend
