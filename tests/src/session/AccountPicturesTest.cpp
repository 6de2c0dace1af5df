// The account screens as a person sees them: the white back arrow on the
// dark top bar, and the reset screen's caption whole beside the number.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kit/render/Render.h"
#include "src/session/ForgetViewController.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/session/AccountScreenFixture.h"
#include "tests/src/ui/ControlPicture.h"

namespace client::accounttest {
namespace {

using testsupport::countLike;
using testsupport::Rgb;

class AccountPicturesTest : public AccountScreenTest {
protected:
    kit::ImagePtr picture(const std::string& name) {
        driver->settle();
        auto shot = kit::render::renderWindow(*driver->window(), 2);
        if (const char* dir = std::getenv("VANTREL_PICTURES"); dir && shot) {
            kit::render::writePng(*shot, std::string(dir) + "/" + name + ".png");
        }
        return shot;
    }
};

TEST_F(AccountPicturesTest, TheBackArrowShowsOnTheDarkBar) {
    boot();
    auto shot = picture("account_back_arrow");
    ASSERT_TRUE(shot);
    // The arrow's 18 x 16 points at (13, 34): light strokes on the dark bar.
    EXPECT_GT(countLike(*shot, {13, 34, 18, 16}, Rgb{255, 255, 255}, 40), 40);
}

TEST_F(AccountPicturesTest, TheResetCaptionIsWholeBesideTheNumber) {
    boot();
    seedAccount("10200", "13900001111", "secret1");
    ScreenRouter::present(*home, "resetPassword", "找回密码", kit::Value{{"phone", "13900001111"}});
    settle();
    auto screen = driver->visibleController<ForgetViewController>();
    ASSERT_TRUE(screen);
    const kit::Rect caption = screen->phoneLab->frame();
    EXPECT_LE(screen->phoneLab->sizeThatFits({1000, caption.height}).width, caption.width);
    EXPECT_GE(screen->phoneNumberLab->frame().x, caption.maxX());
    EXPECT_TRUE(driver->sees("13900001111"));
    auto shot = picture("account_reset_caption");
    ASSERT_TRUE(shot);
}

}  // namespace
}  // namespace client::accounttest
