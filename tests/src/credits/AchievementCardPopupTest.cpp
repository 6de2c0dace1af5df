// A user's page opens an achievement's card by name with the slot's details.

#include <gtest/gtest.h>

#include <memory>

#include "src/credits/AchievementCardPopup.h"
#include "src/credits/CreditsScreens.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/credits/CreditsTest.h"

namespace client::credits_test {
namespace {

using kit::Value;

class AchievementCardPopupTest : public CreditsTest {};

TEST_F(AchievementCardPopupTest, TheDetailsFillTheCardAndItsButtonClosesIt) {
    // The router can make "achievementCard" only after the credits screens are registered, so this
    // comes first.
    registerCreditsScreens();
    const Value details{{"iconPrompt", ""},
                        {"title", "签到达人"},
                        {"achievementType", 10},
                        {"ranksStatus", Value::array({Value{{"rank", "V1"}, {"title", "新手"}, {"status", 1}},
                                                      Value{{"rank", "V2"}, {"title", "熟手"}, {"status", 0}}})}};
    // The router returns a general type, and the cast gives null if the name leads to another kind
    // of screen. The assertion stops the test before the pointer is used.
    auto popup = std::dynamic_pointer_cast<AchievementCardPopup>(ScreenRouter::make("achievementCard", "", details));
    ASSERT_TRUE(popup);
    auto card = std::dynamic_pointer_cast<AchievementInfoView>(popup->card());
    ASSERT_TRUE(card);
    EXPECT_EQ(card->achTitleLab->text(), "签到达人");
    // One entry for each of the two ranks in ranksStatus, whether reached (status 1) or not
    // (status 0).
    EXPECT_EQ(card->dataSource.size(), 2u);
    popup->showOver(*root->view());
    driver->settle();
    ASSERT_TRUE(driver->tap("知道了")) << driver->lastError();
    // Closing is given a moment to finish. Afterwards the card must be gone from the view tree,
    // not just be invisible.
    driver->advance(0.3);
    EXPECT_TRUE(driver->findIf([](kit::View& v) { return v.className() == "AchievementInfoView"; }).empty());

    // Details of the wrong shape make an empty card, not a crash.
    auto odd = std::dynamic_pointer_cast<AchievementCardPopup>(
        ScreenRouter::make("achievementCard", "", Value{{"ranksStatus", "wrong"}}));
    ASSERT_TRUE(odd);
    // ranksStatus is text here instead of a list, so it yields no rows, and the card itself still
    // exists.
    EXPECT_EQ(std::dynamic_pointer_cast<AchievementInfoView>(odd->card())->dataSource.size(), 0u);
}

}  // namespace
}  // namespace client::credits_test
