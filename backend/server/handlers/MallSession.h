#pragma once
// The credit mall's sessions: the signed auto-login (DuibaLogin.cpp) opens
// one for its user, a random token the mall's addresses carry ("sid") in
// place of the user, and the mall (CreditMall.cpp) knows its user from that
// token alone.  Sessions are kept in the store's "credit_mall_sessions"
// document (token -> {"uid"}), so they outlive a restart as the orders do.

#include <string>

#include "backend/server/Store.h"

namespace backend {

class MallSession {
public:
    // A new session for a user of the service; empty for anyone else (a
    // visitor stays a visitor) or when no token could be drawn.
    static std::string open(Store& store, const std::string& uid);
    // The user a token was opened for, while that user is one of the
    // service's; empty for a missing, malformed or unknown token.
    static std::string user(Store& store, const std::string& sid);
};

}  // namespace backend
