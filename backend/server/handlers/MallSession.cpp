#include "backend/server/handlers/MallSession.h"

#include "backend/server/RandomToken.h"
#include "backend/server/handlers/AccountTable.h"
#include "kit/foundation/Value.h"

namespace backend {
namespace {

constexpr const char* kMallSessions = "credit_mall_sessions";

}  // namespace

std::string MallSession::open(Store& store, const std::string& uid) {
    if (uid.empty() || AccountTable::user(store, uid).isNull()) return "";
    const std::string sid = randomToken();
    if (!isRandomToken(sid)) return "";
    kit::Value& sessions = store.at(kMallSessions);
    if (!sessions.isDict()) sessions = kit::Value::dict();
    sessions[sid] = kit::Value{{"uid", uid}};
    return sid;
}

std::string MallSession::user(Store& store, const std::string& sid) {
    if (!isRandomToken(sid)) return "";
    const kit::Value& sessions = store.read(kMallSessions);
    if (!sessions.isDict() || !sessions.has(sid)) return "";
    const std::string uid = sessions[sid]["uid"].stringValue();
    return uid.empty() || AccountTable::user(store, uid).isNull() ? "" : uid;
}

}  // namespace backend
