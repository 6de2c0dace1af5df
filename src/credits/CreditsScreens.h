#pragma once

namespace client {

// Registers the achievement titles ("achievementTitles"), the level page
// ("level": {"imgUrl", "userLv", "userNextLv", "percentage"}) and the coin
// page ("treasure") with the router, and puts the award pop-up and the
// sign-in card behind AwardHook.
void registerCreditsScreens();

}  // namespace client
