#pragma once
// Registers the forum's screens with the router (called once at launch).

namespace client {

// "carPlate": a board's page, opened with {"tagID", "platename",
// "carSeriesID" (a car club's series, else 0)}.
void registerForumScreens();

}  // namespace client
