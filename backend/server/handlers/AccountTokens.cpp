// The account service's token operation answers two kinds by "ttype": the
// object-storage upload token (2), for signed-in users only, which tells the
// storage stand-in whose an upload is (UploadRecords), and a per-user
// messaging token (any other kind); both random, so only the user each was
// issued to holds it.
#include "backend/server/RandomToken.h"
#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"
#include "backend/server/handlers/UploadRecords.h"

namespace {

const backend::HandlerRegistration accountTokens(
    "vantrel_account", 16, std::nullopt, [](backend::ServiceCall& call) {
        kit::Value reply = call.fixture ? *call.fixture : kit::Value{{"result", {{"status", 1}, {"reason", ""}}}};
        const kit::Value& data = call.request.data;
        if (data["ttype"].intValue() == 2) {
            const std::string uid = backend::AccountTable::signedInUid(call.request);
            if (uid.empty()) return backend::AccountTable::reply(0, "请先登录");
            const std::string token = backend::UploadRecords::issueToken(call.store, uid);
            if (token.empty()) return backend::AccountTable::reply(0, "服务器繁忙");
            reply["token"] = token;
        } else {
            // A new one each time, that no one can work out from the user id.
            reply["token"] = backend::randomToken();
        }
        return reply;
    });

}  // namespace
