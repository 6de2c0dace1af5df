#pragma once
// The stand-in back end: the six services and the added outside routes over
// real HTTP on 127.0.0.1, served from a pool of worker threads.  Every
// service request is checked as the real service checks it ("pkey" and
// "sign" over the bytes received first, then "data" and its "phead"; see
// ServiceRequest.h), answered with gzip-compressed JSON from a scripted
// reply, a handler or a fixture file, and recorded for tests to read back.
//
// Clients that misbehave are bounded by ServerLimits (see HttpListener.h):
// bodies over the limit are answered 413 as they arrive, a request must
// arrive whole within a time bound, connections per address are bounded,
// and the request log keeps only the most recent requests (1,000 entries
// and 16 MiB of what they hold by default, per log), dropping the oldest.
//
// Test controls are thread-safe: tests call them from their main thread
// while the server thread serves.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend/server/CompressedReplies.h"
#include "backend/server/Exchange.h"
#include "backend/server/Operation.h"
#include "backend/server/Registry.h"
#include "backend/server/RequestLog.h"
#include "backend/server/ServerLimits.h"
#include "backend/server/ServiceRequest.h"
#include "backend/server/Store.h"
#include "backend/server/handlers/AccountTable.h"

namespace backend {

struct IncomingRequest;

class BackendServer {
public:
    // settings: the whole settings document; the service table is read from
    // "backend"."services" (prefix, salt, pkey per index).  fixturesDir: the
    // folder of fixture files (defaultFixturesDir() in this source tree).
    // databasePath: the store's database file, seeded from the fixtures when
    // new; empty for a store of this server's own, gone when it stops.
    BackendServer(kit::Value settings, std::string fixturesDir, ServerLimits limits = {},
                  std::string databasePath = {});
    // The database file of a store kept in a sandbox home.
    static std::string databaseIn(const std::string& home);
    ~BackendServer();
    BackendServer(const BackendServer&) = delete;
    BackendServer& operator=(const BackendServer&) = delete;

    // The source tree the stand-in's own files (fixtures, pages, pictures,
    // settings) are read from.
    static std::string sourceRoot();
    static std::string defaultFixturesDir();
    // The settings file of the stand-in back end in this source tree.
    static std::string defaultSettingsFile();

    // Binds 127.0.0.1 (port 0: an ephemeral port) and serves on a thread.
    bool start(int port = 0);
    int port() const { return port_; }
    // "127.0.0.1:<port>"
    std::string hostAndPort() const;
    // Releases held replies, stops serving and joins the thread.
    void stop();
    bool running() const;

    // Prints one line per request to standard error (the executable).
    void setVerbose(bool verbose);

    // --- behaviour ---
    void addHandler(const std::string& prefix, std::int64_t funid, std::optional<std::int64_t> opType,
                    ServiceHandler handler,
                    TextRules texts = {});
    void addRoute(const std::string& method, const std::string& path, RouteHandler handler, TextRules texts = {});
    // Called on the worker with each checked service request before it is
    // answered, outside the server's lock: it may wait for something the
    // operation needs (the demo starts its live servers so).  Set it before start().
    void setBeforeAnswering(std::function<void(const ReceivedRequest&)> hook);
    // Runs fn on the store under the server's lock as one transaction, kept
    // when fn returns (seeding or reading state).
    void withStore(const std::function<void(Store&)>& fn);
    // The store's folder, below which uploads are kept.
    const std::string& storeFolder() const { return store_.folder(); }
    const std::string& databasePath() const { return store_.databasePath(); }
    // One line when the database file given was damaged or not a store and
    // a fresh one beside it is used instead; else empty.
    const std::string& storeNote() const { return store_.openingNote(); }
    // Where uploaded objects are kept: "objects" below the store's folder
    // until another is set.
    void setObjectsDir(const std::string& dir);
    std::string objectsDir() const;
    // The settings as the store keeps addresses: on the host and port the
    // settings file names, whichever port this server listens on (see
    // replyFor()).
    const kit::Value& settings() const { return settings_; }
    // A text as the store keeps it, with its addresses as this server hands
    // them out (where it listens).
    std::string handedOut(const std::string& stored) const;
    std::string prefixOf(int serviceIndex) const;

    // --- test controls ---
    // The reply to send for the operation, instead of handler or fixture.
    void script(const Operation& op, kit::Value reply, Times times = Times::Once);
    void injectFault(const Operation& op, Fault fault, Times times = Times::Always);
    // Drops every scripted reply and fault.
    void clearScripts();
    // Lets every held reply go (Hold and Delay faults).
    void releaseHeld();
    // Replies being held right now.
    int heldCount() const;

    // The recent requests received, oldest first (bounded by the limits).
    std::vector<ReceivedRequest> requests() const;
    std::vector<HttpCall> routeCalls() const;
    void clearRequests();
    // Bytes held by both request logs right now.
    std::size_t recordedBytes() const;
    const ServerLimits& limits() const { return limits_; }
    // Pumps kit::RunLoop::main() (the client's requests run on it) until a
    // received request satisfies pred or realTimeoutSeconds pass.  The wait
    // ends with the request, so the default bound is one a machine many
    // times slower still meets.
    std::optional<ReceivedRequest> waitForRequest(const std::function<bool(const ReceivedRequest&)>& pred,
                                                  double realTimeoutSeconds = 60);
    std::optional<HttpCall> waitForRouteCall(const std::function<bool(const HttpCall&)>& pred,
                                             double realTimeoutSeconds = 60);

private:
    struct Impl;
    struct Scripted {
        Operation op;
        kit::Value reply;
        Times times;
    };
    struct InjectedFault {
        Operation op;
        Fault fault;
        Times times;
    };

    // Called on the server's workers.
    HttpReply serveHttp(IncomingRequest& req);
    HttpReply serveService(int index, ReceivedRequest request);
    HttpReply serveRoute(HttpCall call);
    HttpReply answerRoute(HttpCall& call);
    bool routeExists(const std::string& method, const std::string& path) const;
    int serviceIndexOf(const std::string& prefix) const;
    // The service a request to method and path goes to, or -1 for a route.
    int serviceIndexFor(const std::string& method, const std::string& path) const;
    std::size_t bodyLimitFor(const std::string& method, const std::string& path) const;
    // The text a request is answered with; `status` (a fault's) in place of
    // the reply's "result"."status".  Nothing when the reply holds something
    // JSON cannot carry.
    std::optional<std::string> replyFor(ReceivedRequest& r, std::optional<int> status);
    std::optional<std::string> sentAfresh(kit::Value reply, std::optional<int> status);
    const std::string& objectsFolder();
    std::optional<Fault> takeFault(const ReceivedRequest& r);
    // Holds until a release later than `generation`, the release count when
    // the request was recorded (a release between the two still lets it go).
    void holdFor(const Fault& f, std::uint64_t generation);
    friend struct Impl;

    kit::Value settings_;
    // The host and port of the settings file ("backend"."host"): addresses the
    // store keeps name it, so a kept store's addresses hold in any later run.
    std::string storedHost_;
    ServerLimits limits_;
    std::function<void(const ReceivedRequest&)> beforeAnswering_;
    std::vector<ServiceKey> services_;
    int port_ = 0;
    bool started_ = false;  // a server serves once
    bool serving_ = false;
    bool verbose_ = false;

    mutable std::mutex mu_;
    std::condition_variable held_;
    std::uint64_t releaseGeneration_ = 0;
    bool stopping_ = false;
    int heldCount_ = 0;
    Registry registry_;
    Store store_;
    // How replies name people, kept between requests.
    AccountTable::ShownPeople people_;
    std::string objectsDir_;
    std::vector<Scripted> scripts_;
    std::vector<InjectedFault> faults_;
    RequestLog<ReceivedRequest> requests_;
    RequestLog<HttpCall> routeCalls_;
    // Thread-safe on its own: used outside mu_.
    CompressedReplies compressed_;
    // Last: it serves from the members above, so it stops before they go.
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend
