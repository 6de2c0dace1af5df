#pragma once
// Behaviour of the back end beyond fixture replies: service handlers that
// compute a reply from the request and the store, and plain HTTP routes for
// the outside web services.  Handler files register themselves at start-up:
//
//   namespace {
//   const backend::HandlerRegistration likePost("QA_platform", 31, 2,
//       [](backend::ServiceCall& call) { ... return reply; });
//   }
//
// A handler or route that takes text declares each field (TextField.h): the
// server holds every request to the text rule (RequestTexts.h) before it
// runs.  A route's fields are its query parameters and form fields by name.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backend/server/Exchange.h"
#include "backend/server/Store.h"
#include "backend/server/TextField.h"

namespace backend {

// The fixture reply of an operation, when there is one: read from its file
// when first asked for, so that a handler that never asks costs no look.
class FixtureReply {
public:
    FixtureReply(const Store& store, std::string prefix, std::int64_t funid, std::optional<std::int64_t> opType)
        : store_(store), prefix_(std::move(prefix)), funid_(funid), opType_(opType) {}

    const std::optional<kit::Value>& get() const {
        if (!read_) {
            value_ = store_.fixture(prefix_, funid_, opType_);
            read_ = true;
        }
        return value_;
    }
    explicit operator bool() const { return get().has_value(); }
    const kit::Value& operator*() const { return *get(); }
    const kit::Value* operator->() const { return &*get(); }
    kit::Value value_or(kit::Value other) const { return get() ? *get() : std::move(other); }

private:
    const Store& store_;
    std::string prefix_;
    std::int64_t funid_;
    std::optional<std::int64_t> opType_;
    mutable bool read_ = false;
    mutable std::optional<kit::Value> value_;
};

struct ServiceCall {
    const ReceivedRequest& request;
    Store& store;
    // The fixture reply of this operation, when there is one.
    const FixtureReply& fixture;
    // The server's settings (the whole settings document).
    const kit::Value& settings;
    // Where this server listens ("127.0.0.1:port"), for addresses it serves itself.
    std::string hostAndPort = {};
    // The folder uploaded objects are kept in.
    std::string objectsDir = {};
    // Lists of records the store keeps, sent as members of the reply
    // without being copied into it.
    KeptLists lists = {};
};
// Returns the whole reply ("result" beside the payload), but for the
// members the handler put in call.lists.
using ServiceHandler = std::function<kit::Value(ServiceCall&)>;

struct RouteCall {
    const HttpCall& http;
    Store& store;
    const kit::Value& settings;
    // The folder uploaded objects are kept in.
    std::string objectsDir = {};
};
using RouteHandler = std::function<HttpReply(RouteCall&)>;

class Registry {
public:
    struct Handler {
        std::string prefix;
        std::int64_t funid;
        std::optional<std::int64_t> opType;
        ServiceHandler handler;
        TextRules texts;
    };

    // The handlers and routes every server starts with.
    static Registry& builtIn();

    // opType nothing: every op_type without a handler of its own.
    void addHandler(const std::string& prefix, std::int64_t funid, std::optional<std::int64_t> opType,
                    ServiceHandler handler, TextRules texts = {});
    struct Route {
        std::string method;
        std::string path;
        RouteHandler handler;
        TextRules texts;
    };

    // method "GET", "POST", "PUT"; a path ending in "*" matches every path
    // that starts with what comes before it.  The latest route added wins.
    void addRoute(const std::string& method, const std::string& path, RouteHandler handler, TextRules texts = {});

    const ServiceHandler* findHandler(const std::string& prefix, std::int64_t funid,
                                      std::optional<std::int64_t> opType) const;
    const Handler* findEntry(const std::string& prefix, std::int64_t funid, std::optional<std::int64_t> opType) const;
    // Every handler, in the order added.
    const std::vector<Handler>& handlers() const { return handlers_; }
    const RouteHandler* findRoute(const std::string& method, const std::string& path) const;
    const Route* findRouteEntry(const std::string& method, const std::string& path) const;
    // Every route, in the order added.
    const std::vector<Route>& routes() const { return routes_; }
    // "prefix/funid/op" of every request that two handlers answer (op "*"
    // for any op): of the built-in ones only the last would ever run.
    std::vector<std::string> repeatedHandlers() const;

private:
    std::vector<Handler> handlers_;
    std::vector<Route> routes_;
};

struct HandlerRegistration {
    HandlerRegistration(const std::string& prefix, std::int64_t funid, std::optional<std::int64_t> opType,
                        ServiceHandler handler) {
        Registry::builtIn().addHandler(prefix, funid, opType, std::move(handler));
    }
    HandlerRegistration(const std::string& prefix, std::int64_t funid, std::optional<std::int64_t> opType,
                        TextRules texts, ServiceHandler handler) {
        Registry::builtIn().addHandler(prefix, funid, opType, std::move(handler), std::move(texts));
    }
};

struct RouteRegistration {
    RouteRegistration(const std::string& method, const std::string& path, RouteHandler handler) {
        Registry::builtIn().addRoute(method, path, std::move(handler));
    }
    RouteRegistration(const std::string& method, const std::string& path, TextRules texts, RouteHandler handler) {
        Registry::builtIn().addRoute(method, path, std::move(handler), std::move(texts));
    }
};

}  // namespace backend
