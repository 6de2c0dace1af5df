#pragma once
// Registers the account screens with the router: "register" (the first
// registration step) and "resetPassword", which the login screen presents,
// and "bindPhone", "changePhone" and "changePassword", which the profile
// screen pushes.  The application delegate calls it at launch.

namespace client {

void registerAccountScreens();

}  // namespace client
