/*
 * Keeps mall sessions in one store document keyed by token. Opening one sweeps out the idle
 * records and adds a freshly stamped one; looking a token up tests that stamp and renews it. Both
 * paths share the same idleness test.
 */
#include "backend/server/handlers/MallSession.h"

#include <utility>
#include <vector>

#include "backend/server/RandomToken.h"
#include "backend/server/handlers/AccountTable.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Value.h"

namespace backend {
namespace {

constexpr const char* kMallSessions = "credit_mall_sessions";

// A session not used within the bound; one kept before sessions had a bound has ended too.
bool sessionIdle(const kit::Value& session, double now) {
    // With the bound at 1800 seconds, a session used at 1000 still holds at 2800 and ends just
    // after.
    return !session["used"].isNumber() || now - session["used"].doubleValue() > MallSession::kIdleSeconds;
}

}  // namespace

std::string MallSession::open(Store& store, const std::string& uid) {
    if (uid.empty() || AccountTable::user(store, uid).isNull()) return "";
    const std::string sid = randomToken();
    if (!isRandomToken(sid)) return "";
    kit::Value& sessions = store.at(kMallSessions);
    if (!sessions.isDict()) sessions = kit::Value::dict();
    const double now = kit::Clock::now();
    // Ended tokens are gathered first, so the dict is not changed while the loop walks it.
    std::vector<std::string> ended;
    for (const auto& [token, session] : std::as_const(sessions).dict_()) {
        if (sessionIdle(session, now)) ended.push_back(token);
    }
    for (const std::string& token : ended) sessions.erase(token);
    sessions[sid] = kit::Value{{"uid", uid}, {"used", now}};
    return sid;
}

std::string MallSession::user(Store& store, const std::string& sid) {
    if (!isRandomToken(sid)) return "";
    // Checked before any indexing, so an unknown token adds no record.
    const kit::Value& kept = store.read(kMallSessions);
    if (!kept.isDict() || !kept.has(sid)) return "";
    const double now = kit::Clock::now();
    kit::Value& sessions = store.at(kMallSessions);
    if (sessionIdle(sessions[sid], now)) {
        sessions.erase(sid);
        return "";
    }
    const std::string uid = sessions[sid]["uid"].stringValue();
    // Refused without renewing "used", so the record of a vanished user still idles out.
    if (uid.empty() || AccountTable::user(store, uid).isNull()) return "";
    sessions[sid]["used"] = now;
    return uid;
}

}  // namespace backend
