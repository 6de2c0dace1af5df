#pragma once
// Registers the car screens with the router at launch.

namespace client {

void registerCarScreens();

}  // namespace client
