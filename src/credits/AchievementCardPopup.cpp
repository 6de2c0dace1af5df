/*
 * Builds the card from the details, wraps it in a pop-up and makes that pop-up the card's
 * delegate, so the card's button ends in the pop-up's dismiss.
 */
#include "src/credits/AchievementCardPopup.h"

#include <utility>

namespace client {

AchievementCardPopup::AchievementCardPopup(std::shared_ptr<AchievementInfoView> card)
    : PopupController(std::move(card)) {}

std::shared_ptr<AchievementCardPopup> AchievementCardPopup::make(const kit::Value& details) {
    auto card = std::make_shared<AchievementInfoView>(kit::Rect{0, 0, 268, 385});
    auto popup = std::make_shared<AchievementCardPopup>(card);
    // The card holds its delegate weakly, so this link back adds no ownership cycle.
    card->delegate = std::static_pointer_cast<achievementDelegate>(popup);
    card->setImgWithUrl(details["iconPrompt"].stringValue(), details["title"].stringValue());
    card->setDataSource(details["ranksStatus"].isArray() ? details["ranksStatus"] : kit::Value::array());
    card->reloadData();
    return popup;
}

}  // namespace client
