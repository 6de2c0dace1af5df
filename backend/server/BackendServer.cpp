/*
 * Turns HTTP requests into replies from two kinds of target: services, answered as gzip-compressed
 * JSON, and routes, answered as ordinary pages or files. The listener calls serveHttp on a worker,
 * which builds an HttpCall, and serviceIndexFor decides between serveService and serveRoute. One
 * mutex, mu_, guards the registry, store, scripts, faults and logs; handlers run while it is held,
 * so replies are made one at a time. Delayed and held replies wait on held_ with mu_ released,
 * until their time passes or releaseHeld or stop wakes them. A server starts at most once, and the
 * destructor calls stop.
 */
#include "backend/server/BackendServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "backend/server/HttpListener.h"
#include "backend/server/MultipartForm.h"
#include "backend/server/RequestTexts.h"
#include "backend/server/StandInSettings.h"
#include "backend/server/UrlEncoded.h"
#include "backend/server/handlers/ReplyWriter.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"

namespace backend {

namespace {

// The smallest reply in the services' shape, used when there is no handler or fixture reply to
// send: status 0 with the rejection text as its reason.
kit::Value resultOnly(int status, const std::string& reason) {
    return kit::Value{{"result", kit::Value{{"status", status}, {"reason", reason}}}};
}

// Puts a fault's status over the reply's own; without one the reply keeps what it had.
void sentWith(kit::Value& reply, std::optional<int> status) {
    if (status) reply["result"]["status"] = *status;
}

// A reply sent as it is, naming nobody anew.
std::optional<std::string> plainText(kit::Value reply, std::optional<int> status) {
    sentWith(reply, status);
    return kit::json::write(reply, false);
}

// A reply that refuses: the transport's status is not 1, or the service's
// own top-level status is 0 or below.
bool refused(const kit::Value& reply) {
    if (reply["result"]["status"].integerValue() != 1) return true;
    // A top-level status counts only when it is a number: with a result status of 1, an own status
    // of 0 refuses, 5 does not, and one given as text does not.
    const kit::Value& own = reply["status"];
    return own.isNumber() && own.integerValue() <= 0;
}

// Lower-cased first because media types ignore case, and searched rather than compared so that
// "application/json; charset=utf-8" counts too.
bool isText(const std::string& contentType) {
    const std::string type = kit::text::toLower(contentType);
    return kit::text::startsWith(type, "text/") || type.find("json") != std::string::npos ||
           type.find("javascript") != std::string::npos;
}

HttpReply gzipReply(std::string body) {
    HttpReply r;
    // Not a type the HTTP layer compresses again on its own.
    r.contentType = "application/octet-stream";
    r.body = std::move(body);
    return r;
}

// Among matching entries: the first one-shot entry in the order added, else
// the latest standing one.  A one-shot entry is used up.
template <typename Entry>
std::optional<Entry> takeMatching(std::vector<Entry>& list, const ReceivedRequest& r) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->times == Times::Once && it->op.matches(r)) {
            // Copied before the erase, which destroys the entry and invalidates the iterator.
            Entry e = *it;
            list.erase(it);
            return e;
        }
    }
    // Walked backwards so that a newer standing entry overrides an older one. With A once, then B
    // and C always, all matching, the first request gets A and the later ones get C.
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
    // The lock is taken anew for each check, not for the whole wait, or no worker could log the
    // awaited request. pred runs with the mutex held, so it must not call a server method that
    // locks it again. On a timeout the result stays empty.
    kit::RunLoop::main().runUntil(
        [&] {
            std::lock_guard<std::mutex> lock(mu);
            found = log.find(pred);
            return found.has_value();
        },
        realTimeoutSeconds);
    return found;
}

}  // namespace

struct BackendServer::Impl {
    // The callbacks keep a reference to the server, so the listener must never outlive it. Both
    // run the server's own routing, which keeps the body limit and the later dispatch in
    // agreement.
    explicit Impl(BackendServer& server)
        : listener(
              server.limits_,
              [&server](const std::string& method, const std::string& path) {
                  return server.bodyLimitFor(method, path);
              },
              [&server](IncomingRequest& req) { return server.serveHttp(req); }) {}

    HttpListener listener;
};

namespace {

// The form a body carries, as the client sent it; the refusal when it
// holds more than maxFields fields or is not the multipart form it says.
std::optional<HttpReply> readForm(IncomingRequest& req, HttpCall& call, std::size_t maxFields) {
    const std::string type = kit::text::toLower(call.header("Content-Type"));
    if (kit::text::startsWith(type, "multipart/form-data")) {
        call.multipart = true;
        MultipartForm form = parseMultipart(call.header("Content-Type"), req.body, maxFields);
        if (form.outcome == MultipartForm::Outcome::TooManyParts) return HttpReply::text("Payload Too Large", 413);
        if (form.outcome != MultipartForm::Outcome::Read) return HttpReply::text("Bad Request", 400);
        for (auto& part : form.parts) {
            // Parts without a file name become form fields. The first part with one becomes the
            // call's file, and further files are dropped.
            if (part.fileName.empty()) {
                call.form.emplace_back(std::move(part.name), std::move(part.content));
            } else if (!call.file) {
                // Read before the content is moved away, after which its size would no longer be
                // known.
                const std::size_t size = part.content.size();
                call.file = FilePart{std::move(part.name), std::move(part.fileName), std::move(part.contentType), size,
                                     std::move(part.content)};
            }
        }
        // Leaves before the raw body is stored: a multipart call has its content in form and file,
        // and its body stays empty.
        return std::nullopt;
    }
    if (kit::text::startsWith(type, "application/x-www-form-urlencoded")) {
        // Counted before parsing, so an oversized form is refused without building its fields.
        // With a limit of 100, 100 fields pass and 101 get 413.
        if (urlEncodedFieldCount(req.body) > maxFields) return HttpReply::text("Payload Too Large", 413);
        call.form = parseUrlEncoded(req.body);
    }
    // Comes after the parsing above, which still reads req.body. A URL-encoded call thus carries
    // both its fields and its raw body; other types carry the raw body alone.
    call.body = std::move(req.body);
    return std::nullopt;
}

}  // namespace

// Members are initialised in the order the class declares them, so settings_ must stay ahead of
// storedHost_ and services_, which read the member because the parameter has been moved from. Each
// of the two logs gets the full entry and byte limits for itself.
BackendServer::BackendServer(kit::Value settings, std::string fixturesDir, ServerLimits limits,
                             std::string databasePath)
    : settings_(std::move(settings)),
      storedHost_(settings_["backend"]["host"].stringValue()),
      limits_(limits),
      services_(serviceKeys(settings_)),
      registry_(Registry::builtIn()),
      store_(std::move(fixturesDir), std::move(databasePath)),
      requests_(limits.logEntries, limits.logBytes),
      routeCalls_(limits.logEntries, limits.logBytes),
      impl_(std::make_unique<Impl>(*this)) {}

BackendServer::~BackendServer() {
    stop();
}

std::string BackendServer::defaultFixturesDir() { return sourceRoot() + "/backend/fixtures"; }

std::string BackendServer::databaseIn(const std::string& home) { return home + "/standin/store.sqlite"; }

std::string BackendServer::defaultSettingsFile() { return sourceRoot() + "/settings/standin.json"; }

bool BackendServer::start(int port) {
    if (started_) return false;
    // Set before binding and never cleared, so a failed bind or a stop also uses up the one start.
    started_ = true;
    port_ = impl_->listener.bind(port);
    if (port_ <= 0) {
        port_ = 0;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = false;
    }
    // Workers read port_ through hostAndPort() without a lock, so it must have its final value
    // before the listener starts them.
    impl_->listener.start();
    serving_ = true;
    return true;
}

std::string BackendServer::hostAndPort() const { return "127.0.0.1:" + std::to_string(port_); }

void BackendServer::stop() {
    // Makes a second call, or a call after a failed start, do nothing; the destructor relies on
    // this.
    if (!serving_) return;
    serving_ = false;
    {
        // Changed under mu_ so that a worker in holdFor cannot test the flag, miss the change and
        // then sleep through the notification.
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = true;
    }
    // Held replies go first, so no worker is left waiting on them.
    held_.notify_all();
    impl_->listener.stop();
}

bool BackendServer::running() const { return serving_ && impl_->listener.running(); }

// On a worker: the request read as a form and handed to a service or a route.
HttpReply BackendServer::serveHttp(IncomingRequest& req) {
    HttpCall call;
    call.method = req.method;
    call.path = HttpListener::pathOf(req.target);
    auto q = req.target.find('?');
    // Split at the first question mark only, so "/a?b=1?c" has the path's query "b=1?c". The view
    // stays valid because req.target is not moved.
    if (q != std::string::npos) call.query = parseUrlEncoded(std::string_view(req.target).substr(q + 1));
    // Must precede readForm, which takes the content type from the call's headers.
    call.headers = std::move(req.headers);
    if (call.method != "GET" && call.method != "POST" && call.method != "PUT") return HttpReply::text("Not Found", 404);
    if (call.method != "GET") {
        if (auto refused = readForm(req, call, limits_.formFields)) return *refused;
    }
    int index = serviceIndexFor(call.method, call.path);
    if (index >= 0) {
        ReceivedRequest r;
        r.prefix = services_[std::size_t(index)].prefix;
        r.serviceIndex = index;
        // The operation number comes from the query string, not from the form.
        r.funid = kit::leadingInteger(call.queryValue("funid"));
        r.rd = call.queryValue("rd");
        r.multipart = call.multipart;
        r.file = std::move(call.file);
        takeServiceFields(r, call.form);
        // The file's field name is put last in the order, wherever the file stood in the body.
        if (r.file) r.fieldOrder.push_back(r.file->name);
        return serveService(index, std::move(r));
    }
    return serveRoute(std::move(call));
}

void BackendServer::setVerbose(bool verbose) {
    std::lock_guard<std::mutex> lock(mu_);
    verbose_ = verbose;
}

void BackendServer::addHandler(const std::string& prefix, std::int64_t funid, std::optional<std::int64_t> opType,
                               ServiceHandler handler, TextRules texts) {
    // Workers look up entries and use them by pointer under mu_, so the registry may change only
    // while it is held.
    std::lock_guard<std::mutex> lock(mu_);
    registry_.addHandler(prefix, funid, opType, std::move(handler), std::move(texts));
}

void BackendServer::addRoute(const std::string& method, const std::string& path, RouteHandler handler,
                             TextRules texts) {
    std::lock_guard<std::mutex> lock(mu_);
    registry_.addRoute(method, path, std::move(handler), std::move(texts));
}

void BackendServer::setBeforeAnswering(std::function<void(const ReceivedRequest&)> hook) {
    // No lock is taken here, and serveService reads the hook without one, so setting it while
    // workers serve would be a data race.
    beforeAnswering_ = std::move(hook);
}

void BackendServer::withStore(const std::function<void(Store&)>& fn) {
    std::lock_guard<std::mutex> lock(mu_);
    store_.transact([&] {
        fn(store_);
        // The transaction is always asked to commit, so fn cannot undo its changes by returning
        // early. fn runs with mu_ held and must use the Store it is given: a call to a locking
        // method such as objectsDir() would deadlock.
        return true;
    });
}

void BackendServer::setObjectsDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(mu_);
    objectsDir_ = dir;
}

std::string BackendServer::objectsDir() const {
    // The answer is empty until a folder was set or a handler or route first needed one, since the
    // default is chosen on first use.
    std::lock_guard<std::mutex> lock(mu_);
    return objectsDir_;
}

// Under mu_.  Uploads are kept below the store's folder unless another was set.
const std::string& BackendServer::objectsFolder() {
    if (objectsDir_.empty()) {
        // Chosen and created once. A folder given to setObjectsDir is used as it is and not
        // created here, and the error_code form keeps a failed creation from throwing in the
        // middle of a request.
        objectsDir_ = store_.folder() + "/objects";
        std::error_code ec;
        std::filesystem::create_directories(objectsDir_, ec);
    }
    return objectsDir_;
}

std::string BackendServer::handedOut(const std::string& stored) const {
    return StandInSettings::movedText(stored, storedHost_, hostAndPort());
}

std::string BackendServer::prefixOf(int serviceIndex) const {
    if (serviceIndex < 0 || serviceIndex >= int(services_.size())) return {};
    return services_[serviceIndex].prefix;
}

int BackendServer::serviceIndexOf(const std::string& prefix) const {
    // If two services share a prefix, the first one is found.
    for (std::size_t i = 0; i < services_.size(); ++i) {
        if (services_[i].prefix == prefix) return int(i);
    }
    return -1;
}

// "/<prefix>/common" of a configured service, by POST, unless a route claims it.
int BackendServer::serviceIndexFor(const std::string& method, const std::string& path) const {
    static const std::string kCommon = "/common";
    // The length test also protects the subtraction below: "/common" alone would give 7 - 1 - 7,
    // which wraps around in an unsigned type.
    if (method != "POST" || path.size() <= kCommon.size() || !kit::text::endsWith(path, kCommon)) return -1;
    // routeExists locks mu_, so this method must be called without it.
    if (routeExists(method, path)) return -1;
    // Cuts off the leading slash and the suffix: "/abc/common" has 11 characters, and 11 - 1 - 7
    // leaves the 3 of "abc".
    return serviceIndexOf(path.substr(1, path.size() - 1 - kCommon.size()));
}

std::size_t BackendServer::bodyLimitFor(const std::string& method, const std::string& path) const {
    return serviceIndexFor(method, path) >= 0 ? limits_.serviceBodyBytes : limits_.routeBodyBytes;
}

bool BackendServer::routeExists(const std::string& method, const std::string& path) const {
    std::lock_guard<std::mutex> lock(mu_);
    // Gives back a yes or no instead of the entry, because a pointer into the registry is good
    // only while mu_ is held.
    return registry_.findRoute(method, path) != nullptr;
}

void BackendServer::script(const Operation& op, kit::Value reply, Times times) {
    std::lock_guard<std::mutex> lock(mu_);
    // Appended, since takeMatching gives meaning to the order: oldest first for one-shot entries,
    // newest first for standing ones.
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
        // A count instead of a flag, so a release frees only requests recorded before it. A
        // request recorded at 3 goes once the count is 4; the next one records 4 and waits for 5.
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
    // Both sizes are read under one lock, so the sum belongs to a single moment.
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

// Under mu_: scripted reply, else handler, else fixture file.  The store and
// the fixtures name this server by the settings file's host and port; the
// wire names it where it listens.  Handlers see the addresses a request
// carries on the stored host, and every address of a reply leads here.
std::optional<std::string> BackendServer::replyFor(ReceivedRequest& r, std::optional<int> status) {
    // A scripted reply is sent without ReplyWriter, so its names and addresses reach the client
    // just as the test wrote them. It also keeps the handler from running.
    if (auto s = takeMatching(scripts_, r)) return plainText(std::move(s->reply), status);
    // The pointer stays valid because mu_ is held for the whole call and the registry cannot
    // change meanwhile.
    if (const Registry::Handler* entry = registry_.findEntry(r.prefix, r.funid, r.opType())) {
        const ServiceHandler* h = &entry->handler;
        const FixtureReply fixture(store_, r.prefix, r.funid, r.opType());
        // A copy, so that the logged request keeps the addresses the client sent while the handler
        // sees the stored host.
        ReceivedRequest stored = r;
        stored.data = StandInSettings::moved(std::move(stored.data), hostAndPort(), storedHost_);
        // Every text the handler sees is one it may keep.
        if (auto refusal = RequestTexts::keep(stored.data, entry->texts)) {
            return sentAfresh(RequestTexts::refused(entry->texts, *refusal), status);
        }
        ServiceCall call{stored, store_, fixture, settings_, hostAndPort(), objectsFolder()};
        kit::Value reply;
        std::optional<std::string> text;
        // One transaction a request: a refusal keeps nothing of what the
        // handler changed on its way.  A kept reply names people as the
        // same transaction leaves them, and is written while the records
        // it lists are still the store's.
        const bool kept = store_.transact([&] {
            reply = (*h)(call);
            if (refused(reply)) {
                // The lists are put into the reply here because sentAfresh is handed the reply
                // alone.
                reply = ReplyWriter::withLists(std::move(reply), call.lists);
                return false;
            }
            // Applied after the refusal test, so a fault's status does not decide the handler's
            // work: a reply of 1 sent as 0 still commits its changes.
            sentWith(reply, status);
            text = ReplyWriter(store_, people_, storedHost_, hostAndPort()).write(reply, call.lists);
            return true;
        });
        // The remembered names may have been read from changes that were just rolled back, so they
        // are dropped and read again later.
        if (!kept) people_.forget();
        if (!kept && !refused(reply)) {
            // The handler accepted but the transaction was not kept, so the client must not be
            // told of success. r is the caller's, so the reason also reaches the log.
            r.rejection = "store unavailable";
            return plainText(resultOnly(0, r.rejection), status);
        }
        // A kept reply was already written inside its transaction. A refusal is written only now,
        // after the rollback, and so names people as the store holds them without the handler's
        // changes.
        return kept ? std::move(text) : sentAfresh(std::move(reply), status);
    }
    if (auto fixture = store_.fixture(r.prefix, r.funid, r.opType())) return sentAfresh(std::move(*fixture), status);
    r.rejection = "no fixture";
    return plainText(resultOnly(0, r.rejection), status);
}

// Under mu_.  A person's name and picture are the users table's in every reply.
std::optional<std::string> BackendServer::sentAfresh(kit::Value reply, std::optional<int> status) {
    sentWith(reply, status);
    ReplyWriter writer(store_, people_, storedHost_, hostAndPort());
    std::optional<std::string> text;
    // Tells whether the transaction ran its body. text cannot tell, as it is also empty when the
    // reply holds something JSON cannot carry.
    bool written = false;
    store_.transact([&] {
        text = writer.write(reply);
        written = true;
        return true;
    });
    // Without a store, nobody is named anew.
    if (!written) text = writer.write(reply);
    return text;
}

std::optional<Fault> BackendServer::takeFault(const ReceivedRequest& r) {
    // Needs mu_ held by the caller, and uses up a one-shot fault.
    if (auto f = takeMatching(faults_, r)) return f->fault;
    return std::nullopt;
}

void BackendServer::holdFor(const Fault& f, std::uint64_t generation) {
    // The caller must have let go of mu_. Waiting gives it up again, so other requests are served
    // while this one is held.
    std::unique_lock<std::mutex> lock(mu_);
    ++heldCount_;
    auto released = [&] { return stopping_ || releaseGeneration_ != generation; };
    if (f.kind == Fault::Kind::Delay) {
        // A delay is an upper bound: a release or a stop ends it before its seconds have passed.
        held_.wait_for(lock, std::chrono::duration<double>(f.seconds), released);
    } else {
        held_.wait(lock, released);
    }
    --heldCount_;
}

HttpReply BackendServer::serveService(int index, ReceivedRequest r) {
    checkServiceRequest(services_[std::size_t(index)], r);
    // A request that failed the check never reaches the hook, so nothing is started or waited for
    // on its account.
    if (beforeAnswering_ && r.rejection.empty()) beforeAnswering_(r);
    std::optional<std::string> text;
    std::optional<Fault> fault;
    bool verbose;
    std::uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(mu_);
        generation = releaseGeneration_;
        // Taken for rejected requests too, so one of those can use up a one-shot fault.
        fault = takeFault(r);
        // A Status fault answers the normal reply with its own status.
        std::optional<int> status;
        if (fault && fault->kind == Fault::Kind::Status) status = fault->status;
        const std::int64_t changesBefore = store_.totalChanges();
        // A rejected request touches neither the scripts nor the store; a one-shot reply stays
        // ready for the next request that passes.
        text = r.rejection.empty() ? replyFor(r, status) : plainText(resultOnly(0, r.rejection), status);
        // No other request can change the store while mu_ is held, so the difference is this
        // request's own: 40 before and 43 after gives 3.
        r.changedRows = store_.totalChanges() - changesBefore;
        // Taken of the normal reply, before a fault replaces it. std::hash need only agree within
        // one run of the program, so digests from different runs must not be compared.
        r.answerDigest = std::hash<std::string>{}(text.value_or(""));
        // Logged before any hold, so a test can wait for the request, see it held and then release
        // it.
        requests_.add(r);
        // Copied out so that the printing below can run without the lock.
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
                holdFor(*fault, generation);
                break;
            case Fault::Kind::Http500:
                // By now the handler has run and its changes are settled; only the answer is
                // replaced, as when a server fails after doing the work.
                return HttpReply::text("Internal Server Error", 500);
            case Fault::Kind::NotGzip: {
                // Sent uncompressed under the content type the gzip replies use, so only the bytes
                // give the difference away.
                HttpReply plain = HttpReply::text(text.value_or("null"));
                plain.contentType = "application/octet-stream";
                return plain;
            }
            case Fault::Kind::GzipNotJson:
                return gzipReply(compressed_.gzip("<html><body>502 Bad Gateway</body></html>"));
            case Fault::Kind::Status:
                break;
        }
    }
    // Compressed outside mu_ so other workers are not kept waiting. A reply that JSON could not
    // carry goes out as an empty object.
    return gzipReply(compressed_.gzip(text.value_or("{}")));
}

HttpReply BackendServer::serveRoute(HttpCall call) {
    // Held until the reply is made and logged, so a route handler must not call server methods
    // that lock mu_.
    std::lock_guard<std::mutex> lock(mu_);
    // Logged as it came, with what it was answered.
    HttpCall received = call;
    HttpReply reply = answerRoute(call);
    // The status is part of the digest, so equal bodies under 200 and 404 differ. A file reply
    // counts by its path, not its content.
    const std::string answered = std::to_string(reply.status) + " " + (reply.file ? reply.file->path : reply.body);
    received.answerDigest = std::hash<std::string>{}(answered);
    routeCalls_.add(std::move(received));
    return reply;
}

// Under mu_.
HttpReply BackendServer::answerRoute(HttpCall& call) {
    // Every text the route sees is one it may keep or show, its path (what
    // follows a wildcard, and the line printed) included.
    auto refusal = RequestTexts::undeclared(call.path, "地址");
    if (!refusal && verbose_) std::fprintf(stderr, "%s %s\n", call.method.c_str(), call.path.c_str());
    const Registry::Route* route = registry_.findRouteEntry(call.method, call.path);
    // Comes before the refusal is sent, so an unknown path gets 404 even when its text was found
    // wanting; the form of a refusal depends on the route.
    if (!route) return HttpReply::text("Not Found", 404);
    if (!refusal) refusal = RequestTexts::keep(call.query, route->texts.fields);
    if (!refusal) refusal = RequestTexts::keep(call.form, route->texts.fields);
    if (refusal) {
        // A route with its own refusal shape answers in JSON with the status that helper sets; the
        // others send the reason as text with 400.
        return route->texts.refuse ? HttpReply::json(route->texts.refuse(*refusal)) : HttpReply::text(*refusal, 400);
    }
    RouteCall rc{call, store_, settings_, objectsFolder()};
    HttpReply reply;
    const bool kept = store_.transact([&] {
        reply = route->handler(rc);
        // The status decides the transaction: a redirect with 302 keeps the handler's changes, a
        // 404 rolls them back.
        return reply.status < 400;
    });
    // A page that tells of a change is sent only once the change is kept.
    if (!kept && reply.status < 400) reply = HttpReply::text("could not be kept", 500);
    // Pages and documents lead to where this server listens, as replies do.
    if (!reply.file && isText(reply.contentType)) {
        // Files and other content types are left alone, because replacing text inside binary data
        // could corrupt it.
        reply.body = StandInSettings::movedText(reply.body, storedHost_, hostAndPort());
    }
    return reply;
}

}  // namespace backend
