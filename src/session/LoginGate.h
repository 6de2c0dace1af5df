#pragma once
// The login gate every screen that needs a signed-in user asks first: for a
// visitor it presents the login screen modally over the asking screen and
// answers true (the caller stops there); for a signed-in user it does
// nothing and answers false.  It does not wait for the sign-in: the login
// screen posts the sign-in notification when a user has signed in.

namespace kit {
class View;
class ViewController;
}  // namespace kit

namespace client {

class LoginGate {
public:
    static bool checkLoginToRegisterPage(kit::ViewController& controller);
    // The same for the controller of the view (the nearest one above it);
    // a view outside any controller's screen opens nothing.
    static bool checkLoginToRegisterPageView(const kit::View& view);
};

}  // namespace client
