#pragma once
// Another user's achievement (its "titleDetails": "iconPrompt" and
// "ranksStatus", with the achievement's "title") as its card in a pop-up that a tap on
// the background or the card's own button closes.

#include <memory>

#include "kit/foundation/Value.h"
#include "src/credits/AchievementInfoView.h"
#include "src/ui/PopupController.h"

namespace client {

class AchievementCardPopup : public PopupController, public achievementDelegate {
public:
    static std::shared_ptr<AchievementCardPopup> make(const kit::Value& details);
    explicit AchievementCardPopup(std::shared_ptr<AchievementInfoView> card);
    std::string_view className() const override { return "AchievementCardPopup"; }
    void dismiss() override { PopupController::dismiss(); }
};

}  // namespace client
