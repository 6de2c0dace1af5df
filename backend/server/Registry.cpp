/*
 * Keeps handlers and routes in two lists in the order added and answers look-ups by walking them
 * from the back, so a later entry hides an earlier equal one without removing it. The find
 * functions return pointers into those lists.
 */
#include "backend/server/Registry.h"

#include <map>
#include <string>
#include <vector>

namespace backend {

Registry& Registry::builtIn() {
    // Made on the first call, so registrations that run during static initialisation find it ready
    // whatever order the files are initialised in.
    static Registry registry;
    return registry;
}

void Registry::addHandler(const std::string& prefix, std::int64_t funid, std::optional<std::int64_t> opType,
                          ServiceHandler handler, TextRules texts) {
    // Growing the vector may move its entries, so a pointer from an earlier look-up must not be
    // used after an addition.
    handlers_.push_back({prefix, funid, opType, std::move(handler), std::move(texts)});
}

std::vector<std::string> Registry::repeatedHandlers() const {
    std::map<std::string, int> seen;
    for (const auto& h : handlers_) {
        ++seen[h.prefix + "/" + std::to_string(h.funid) + "/" + (h.opType ? std::to_string(*h.opType) : "*")];
    }
    std::vector<std::string> repeated;
    for (const auto& [key, count] : seen) {
        if (count > 1) repeated.push_back(key);
    }
    return repeated;
}

void Registry::addRoute(const std::string& method, const std::string& path, RouteHandler handler,
                        TextRules texts) {
    routes_.push_back({method, path, std::move(handler), std::move(texts)});
}

const ServiceHandler* Registry::findHandler(const std::string& prefix, std::int64_t funid,
                                            std::optional<std::int64_t> opType) const {
    const Handler* entry = findEntry(prefix, funid, opType);
    return entry ? &entry->handler : nullptr;
}

const Registry::Handler* Registry::findEntry(const std::string& prefix, std::int64_t funid,
                                             std::optional<std::int64_t> opType) const {
    const Handler* anyOp = nullptr;
    // Later additions replace earlier ones, so a test can override a built-in handler.
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
        if (it->prefix != prefix || it->funid != funid) continue;
        // An exact op_type wins at once, even over a later handler for any op_type.
        if (it->opType && opType && *it->opType == *opType) return &*it;
        // Only the first one met, the latest added, is kept as the fallback while the search goes
        // on for an exact match.
        if (!it->opType && !anyOp) anyOp = &*it;
    }
    return anyOp;
}

const RouteHandler* Registry::findRoute(const std::string& method, const std::string& path) const {
    const Route* entry = findRouteEntry(method, path);
    return entry ? &entry->handler : nullptr;
}

const Registry::Route* Registry::findRouteEntry(const std::string& method, const std::string& path) const {
    for (auto it = routes_.rbegin(); it != routes_.rend(); ++it) {
        if (it->method != method) continue;
        const std::string& p = it->path;
        bool wildcard = !p.empty() && p.back() == '*';
        if (wildcard ? path.compare(0, p.size() - 1, p, 0, p.size() - 1) == 0 : path == p) return &*it;
    }
    return nullptr;
}

}  // namespace backend
