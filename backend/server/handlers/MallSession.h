#pragma once
// The credit mall's sessions: the signed auto-login (DuibaLogin.cpp) opens
// one for its user, a random token the mall's addresses carry ("sid") in
// place of the user, and the mall (CreditMall.cpp) knows its user from that
// token alone.  Sessions are kept in the store's "credit_mall_sessions"
// document (token -> {"uid", "used"}), so they outlive a restart as the
// orders do; one not used for kIdleSeconds of the stand-in's clock ends.
//
// The token is what the signed login hands out, and that login takes its
// user from the signed header, as every request does (docs/limits.md): it
// keeps a user's session out of an address another person writes or
// alters, and keeps one user's orders from being confirmed through another
// user's session; it does not tell who holds the app.

#include <string>

#include "backend/server/Store.h"

namespace backend {

class MallSession {
public:
    // How long a session lasts without a mall page asked for with it.
    static constexpr double kIdleSeconds = 30 * 60;

    // A new session for a user of the service; empty for anyone else (a
    // visitor stays a visitor) or when no token could be drawn.  Sessions
    // idle past their bound are dropped on the way.
    static std::string open(Store& store, const std::string& uid);
    // The user a token was opened for, while that user is one of the
    // service's and the session has not been idle past its bound (each
    // use starts its bound again); empty for a missing, malformed, unknown
    // or ended token.
    static std::string user(Store& store, const std::string& sid);
};

}  // namespace backend
