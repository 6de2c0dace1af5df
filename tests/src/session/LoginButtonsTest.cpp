// The button classes of the sign-in screens place their parts at every layout.

#include <gtest/gtest.h>

#include <memory>

#include "src/session/LoginBtn.h"
#include "src/session/QuickLoginButton.h"
#include "src/session/UserWechatButton.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace login_buttons_test {

using ButtonsTest = kit::testsupport::FoundationTest;

// The button is 300 wide, so the expected x positions are measured from its middle at 150: the
// picture starts 63 to the left, at 87, and the title 22 to the left, at 128.
TEST_F(ButtonsTest, LoginBtnIsOrangeRoundedAndCentresItsParts) {
    auto button = std::make_shared<LoginBtn>(kit::Button::Type::Custom);
    button->setFrame({0, 0, 300, 44});
    button->setTitle("登录");
    button->setImage(kit::Image::named("lo_ic_login", {20, 20}));
    // The frames below are read after a layout pass, so the size, title and picture have to be set
    // before it.
    button->layoutIfNeeded();
    EXPECT_EQ(button->layer().cornerRadius, 6);
    EXPECT_EQ(button->layer().borderColor, kit::Color::white());
    EXPECT_TRUE(button->clipsToBounds());
    EXPECT_EQ(button->backgroundColor, kit::Color::rgb(255, 87, 26));
    EXPECT_EQ(button->imageView()->frame().x, 150 - 63);
    EXPECT_EQ(button->titleLabel()->frame().x, 150 - 22);
    EXPECT_EQ(button->titleLabel()->font, kit::Font::system(14));
}

// The picture is 45 wide in a button of 100, which leaves 27.5 on each side and is expected as 27.
// It ends at 27 + 45 = 72, and the title starts one point lower, at 73, with margins of 10.
TEST_F(ButtonsTest, QuickLoginButtonPlacesItsPictureAboveItsTitle) {
    auto button = std::make_shared<QuickLoginButton>();
    button->setFrame({0, 0, 100, 120});
    button->setTitle("微信");
    button->layoutIfNeeded();
    EXPECT_EQ(button->imageView()->frame(), (kit::Rect{27, 27, 45, 45}));
    EXPECT_EQ(button->titleLabel()->frame(), (kit::Rect{10, 73, 80, 30}));
    EXPECT_EQ(button->titleColor(kit::ControlState::Normal), kit::Color::white());
    EXPECT_EQ(button->titleColor(kit::ControlState::Highlighted), kit::Color::rgb(235, 235, 235));
}

// No title is set here, so the caption must come from the button itself. The title ends at 37 + 11
// = 48, inside the height of 50.
TEST_F(ButtonsTest, UserWechatButtonShowsItsPictureAndCaption) {
    auto button = std::make_shared<UserWechatButton>();
    button->setFrame({0, 0, 50, 50});
    button->layoutIfNeeded();
    EXPECT_EQ(button->buttonType(), kit::Button::Type::System);
    EXPECT_EQ(button->currentTitle(), "微信登录");
    EXPECT_EQ(button->imageView()->frame(), (kit::Rect{10, 0, 30, 24}));
    EXPECT_EQ(button->titleLabel()->frame(), (kit::Rect{0, 37, 50, 11}));
    EXPECT_EQ(button->titleLabel()->font, kit::Font::system(11));
    EXPECT_EQ(button->tintColor, kit::Color::rgb(4, 19, 27));
}

}  // namespace login_buttons_test
}  // namespace client
