#pragma once
// Registers the post composer with the router (called once at launch).

namespace client {

void registerPostComposeScreens();

}  // namespace client
