#include "src/session/SignIn.h"

#include "src/session/LoginNecessary.h"
#include "src/session/Users.h"

namespace client {

bool SignIn::storeUser(const kit::Value& reply) {
    if (!reply.isDict()) return false;
    const kit::Value& info = reply["user_info"];
    // A record without an id would read as a visitor: the sign-in has not happened.
    if (!info.isDict() || info.get("uid").stringValue().empty()) return false;
    if (!Users::updateSignInRecord(reply)) return false;
    return !Users::getUID().empty();
}

void SignIn::startUserServices() {
    if (Users::getUID().size() < 2) return;
    LoginNecessary::UserLoginRongClound();
    LoginNecessary::getPrivacySetting();
}

}  // namespace client
