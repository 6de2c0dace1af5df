#pragma once
// Registers the car screens with the router (called once at launch).

namespace client {

void registerCarScreens();

}  // namespace client
