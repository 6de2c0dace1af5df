#pragma once
// Registers the board's side screens with the router (called once at launch):
//   "plateNotice"     {"platename", "notice": the notice post dictionary}
//   "plateManager"    {"tagID", "managerString": the role's title, "managers": its holders}
//   "managerApply"    {"tagID", "applyString": the role's title}
//   "plateFoundation" {"carSeriesID": the car club's series}
//   "followedBoards"  nothing

namespace client {

void registerPlateInfoScreens();

}  // namespace client
