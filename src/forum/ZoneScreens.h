#pragma once
// Registers the zone screens with the router (called once at launch):
// "plateChoose" (every board) and "plateCheer" (a car club's cheer page).

namespace client {

void registerZoneScreens();

}  // namespace client
