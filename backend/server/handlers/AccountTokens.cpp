// The account service's token operation answers two kinds by "ttype": the
// object-storage upload token (2), which must be the one the storage stand-in
// accepts, and a per-user messaging token (any other kind).
#include "backend/server/Registry.h"

namespace {

std::string messagingTokenFor(const kit::Value& data) {
    return "im-token-" + data["phead"]["uid"].stringValue();
}

const backend::HandlerRegistration accountTokens(
    "vantrel_account", 16, std::nullopt, [](backend::ServiceCall& call) {
        kit::Value reply = call.fixture ? *call.fixture : kit::Value{{"result", {{"status", 1}, {"reason", ""}}}};
        const kit::Value& data = call.request.data;
        if (data["ttype"].intValue() == 2) {
            reply["token"] = call.settings["storage"]["token"].stringValue();
        } else {
            reply["token"] = messagingTokenFor(data);
        }
        return reply;
    });

}  // namespace
