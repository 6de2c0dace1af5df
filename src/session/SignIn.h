#pragma once
// The steps every sign-in flow shares once the account service has answered:
// storing the user it sent and starting the services a signed-in user needs.

#include "kit/foundation/Value.h"

namespace client {

class SignIn {
public:
    // The notification posted (with no object) once a new user is stored.
    static constexpr const char* kLoginSuccess = "NSNOTIFICATION_USER_LOGIN_SUCCESS";

    // Stores the reply's "user_info" as the signed-in user.  A reply whose
    // "user_info" is not a dictionary with a user id is refused and nothing
    // is written; false then, and when the record could not be written.
    static bool storeUser(const kit::Value& reply);
    // Messaging sign-in and the settings fetch, for the user now stored.
    static void startUserServices();
};

}  // namespace client
