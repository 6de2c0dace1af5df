// The account service's token operation answers two kinds by "ttype": the
// object-storage upload token (2), which must be the one the storage stand-in
// accepts and goes to signed-in users only, and a per-user messaging token
// (any other kind), random, so only the user it was issued to holds it.
#include "backend/server/RandomToken.h"
#include "backend/server/Registry.h"
#include "backend/server/handlers/AccountTable.h"

namespace {

const backend::HandlerRegistration accountTokens(
    "vantrel_account", 16, std::nullopt, [](backend::ServiceCall& call) {
        kit::Value reply = call.fixture ? *call.fixture : kit::Value{{"result", {{"status", 1}, {"reason", ""}}}};
        const kit::Value& data = call.request.data;
        if (data["ttype"].intValue() == 2) {
            if (backend::AccountTable::signedInUid(call.request).empty()) {
                return backend::AccountTable::reply(0, "请先登录");
            }
            reply["token"] = call.settings["storage"]["token"].stringValue();
        } else {
            // A new one each time, that no one can work out from the user id.
            reply["token"] = backend::randomToken();
        }
        return reply;
    });

}  // namespace
