#pragma once

namespace client {

// Registers the achievement titles ("achievementTitles"), the level page
// ("level": {"imgUrl", "userLv", "userNextLv", "percentage"}), the coin page
// ("treasure"), the hosted mall, signed in ("creditMall"), and the goods mall
// ("goodsMall") with the router, and puts the award pop-up and the sign-in
// card behind AwardHook.
void registerCreditsScreens();

}  // namespace client
