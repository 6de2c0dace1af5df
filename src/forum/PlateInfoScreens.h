#pragma once
// Registers the board's side screens with the router (called once at launch):
//   "plateNotice"     {"platename", "dataDic": the notice post dictionary}
//   "plateManager"    {"tagID", "managerString": the role's title, "dataArray": its holders}
//   "managerApply"    {"tagID", "applyString": the role's title}
//   "plateFoundation" {"brandID": the car club's car series}
//   "followedBoards"  nothing

namespace client {

void registerPlateInfoScreens();

}  // namespace client
