#pragma once

namespace client {

// Registers the goods mall ("goodsMall") with the router; no screen links to
// it, so the router is its one way in.
void registerMallScreens();

}  // namespace client
