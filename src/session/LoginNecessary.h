#pragma once
// What must happen once a user is signed in, besides storing the user
// record: connecting the messaging client with the user's messaging token
// (cached in the user defaults under the user id + "RCtoken"), and bringing
// the user's notice and privacy switches into line with the server.
// Everything runs on the main loop; nothing is shown to the user.

#include <string>

#include "kit/foundation/Value.h"

namespace client {

class LoginNecessary {
public:
    // Connects the messaging client for the signed-in user, with the cached
    // token or a fetched one.  Does nothing for a visitor.
    static void UserLoginRongClound();
    // Connects with this token.  A rejected token is replaced by one freshly
    // issued token; when that one is rejected too, the attempt ends.
    static void loginRongCloudWithToken(const std::string& token);
    // Fetches the token (refresh 0: the current one, 1: a new one), caches it
    // and connects with it.
    static void getRongCloundTokenWithRefresh(int refresh);

    // Fetches the five switches when any of them is still unknown here.
    static void getPrivacySetting();
    // Sends the five switches when local changes wait for the server.
    static void checkPrivacySetting();
    // The five switches as an upload sends them ("alerts"; -1 for unknown).
    static kit::Value currentAlerts();
};

}  // namespace client
