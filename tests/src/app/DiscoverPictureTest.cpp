// Pictures of the discover tab's three pages and of the sign-in card, read
// by their pixels (with VANTREL_PICTURES set, also written there to be
// looked at).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/render/Render.h"
#include "tests/src/app/DiscoverTabTest.h"
#include "tests/src/ui/ControlPicture.h"

namespace client {
namespace {

using testsupport::DiscoverTabTest;
using testsupport::Rgb;

const Rgb kSegmentYellow{255, 205, 52};
const Rgb kAccent{255, 130, 0};

class DiscoverPictureTest : public DiscoverTabTest {
protected:
    void SetUp() override {
        DiscoverTabTest::SetUp();
        useAssets();
    }
    kit::ImagePtr picture(const std::string& name) {
        driver->advance(1);
        driver->settle();
        auto shot = kit::render::renderWindow(*driver->window(), 2);
        if (const char* dir = std::getenv("VANTREL_PICTURES"); dir && shot) {
            kit::render::writePng(*shot, std::string(dir) + "/" + name);
        }
        return shot;
    }
};

TEST_F(DiscoverPictureTest, TheThreePagesAndTheSignInCard) {
    signIn("10086");
    openTab();
    auto recommended = picture("discover_recommended.png");
    ASSERT_TRUE(recommended);
    // The chosen title's underline in the segment, the sign-in bar's button.
    EXPECT_GT(testsupport::countLike(*recommended, {107, 20, 160, 44}, kSegmentYellow), 20);
    EXPECT_GT(testsupport::countLike(*recommended, {310, 74, 60, 35}, Rgb{255, 128, 0}, 12), 10);

    showPage("最新");
    auto latest = picture("discover_latest.png");
    ASSERT_TRUE(latest);
    // "全部" chosen in the accent colour.
    EXPECT_GT(testsupport::countLike(*latest, {0, 64, 187, 40}, kAccent), 20);
    EXPECT_EQ(testsupport::countLike(*latest, {188, 64, 187, 40}, kAccent), 0);

    showPage("专区");
    ASSERT_TRUE(picture("discover_zones.png"));

    showPage("推荐");
    ASSERT_TRUE(driver->tap("签到"));
    driver->advance(0.5);
    waitForReplies();
    auto card = picture("discover_sign_in_card.png");
    ASSERT_TRUE(card);
    EXPECT_TRUE(driver->seesContaining("天"));
}

}  // namespace
}  // namespace client
