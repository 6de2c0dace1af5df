#pragma once
// Test controls: which operation a scripted reply or a fault applies to, and
// the faults the back end can inject.

#include <cstdint>
#include <optional>
#include <string>

#include "backend/server/Exchange.h"

namespace backend {

// Selects service requests.  Empty parts match anything: Operation{} matches
// every request, Operation{"vantrel_news", 12} every op_type of function 12.
struct Operation {
    std::string prefix;               // service path prefix, or empty
    int serviceIndex = -1;            // or the service's index; -1 for any
    std::optional<std::int64_t> funid;
    std::optional<std::int64_t> opType;

    Operation() = default;
    Operation(std::string prefix_, std::int64_t funid_, std::optional<std::int64_t> opType_ = std::nullopt)
        : prefix(std::move(prefix_)), funid(funid_), opType(opType_) {}
    Operation(int serviceIndex_, std::int64_t funid_, std::optional<std::int64_t> opType_ = std::nullopt)
        : serviceIndex(serviceIndex_), funid(funid_), opType(opType_) {}
    static Operation all() { return Operation(); }

    bool matches(const ReceivedRequest& r) const {
        if (!prefix.empty() && prefix != r.prefix) return false;
        if (serviceIndex >= 0 && serviceIndex != r.serviceIndex) return false;
        if (funid && *funid != r.funid) return false;
        if (opType && opType != r.opType()) return false;
        return true;
    }
};

enum class Times { Once, Always };

struct Fault {
    enum class Kind {
        Delay,        // hold the reply for `seconds` of real time (or until released)
        Hold,         // hold the reply until releaseHeld() or stop()
        Http500,      // answer HTTP 500
        NotGzip,      // answer the JSON reply uncompressed
        GzipNotJson,  // answer gzip of a text that is not JSON
        Status,       // the normal reply with "result"."status" replaced by `status`
    };
    Kind kind = Kind::Hold;
    double seconds = 0;
    int status = 0;

    static Fault delay(double s) { return {Kind::Delay, s, 0}; }
    static Fault hold() { return {Kind::Hold, 0, 0}; }
    static Fault http500() { return {Kind::Http500, 0, 0}; }
    static Fault notGzip() { return {Kind::NotGzip, 0, 0}; }
    static Fault gzipNotJson() { return {Kind::GzipNotJson, 0, 0}; }
    static Fault resultStatus(int s) { return {Kind::Status, 0, s}; }
};

}  // namespace backend
