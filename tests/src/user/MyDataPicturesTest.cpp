// The personal data page as a person sees it: a picked picture in the round
// avatar, and the binding hint whole on the narrowest screen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/render/Render.h"
#include "src/session/Users.h"
#include "src/user/UserViewController.h"
#include "tests/src/ui/ControlPicture.h"
#include "tests/src/user/MyDataFixture.h"

namespace client::mydatatest {
namespace {

using kit::testing::Query;
using testsupport::countLike;
using testsupport::Rgb;

// Screen tests for the personal data page and the user tab. Each one seeds a user, opens the page
// through the fixture, drives it by taps on visible text or identifiers, then checks the result in
// a rendered window or by measuring a label. The avatar tests pick a picture of one flat colour,
// so counting pixels near that colour tells whether the picture is on screen.
class MyDataPicturesTest : public MyDataTest {
protected:
    // Settles the window before rendering it at scale 2, so one square point is 4 pixels in the
    // counts below. The PNG is written only when VANTREL_PICTURES names a folder and the render
    // succeeded. The result can be null, so callers assert on it before counting.
    kit::ImagePtr picture(const std::string& name) {
        driver->settle();
        auto shot = kit::render::renderWindow(*driver->window(), 2);
        if (const char* dir = std::getenv("VANTREL_PICTURES"); dir && shot) {
            kit::render::writePng(*shot, std::string(dir) + "/" + name + ".png");
        }
        return shot;
    }
};

TEST_F(MyDataPicturesTest, APickedPictureFillsTheRoundAvatar) {
    useAssets();
    const std::string album = kit::Sandbox::home() + "/album";
    std::filesystem::create_directories(album);
    kit::PhotoLibrary::setAlbumFolder(album);
    auto mine = kit::Image::filled(kit::Color::rgb(200, 90, 30), {120, 120});
    // The file has to be in the album before the picker opens, because the test later taps the
    // entry identified by this file name.
    ASSERT_TRUE(kit::file::writeAtomically(album + "/mine.png", *kit::ImageCodec::encodePng(*mine)));
    seedUser(kit::Value{{"nickname", "山路慢行"}, {"comment", "周末自驾去山里看云海"}, {"age", 36}});
    auto page = openMyData();
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver->tap("头像"));
    ASSERT_TRUE(driver->answerAlert("从相册中选取"));
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(Query::identifier("mine.png")));
    driver->advance(0.5);
    driver->advance(0.5);
    settle();
    driver->advance(3);  // the success message has gone
    // The middle square runs from 290 to 326 across and 101 to 137 down, well inside the circle.
    // At scale 2 it holds 36 * 36 * 4 = 5184 pixels, and more than 4665 of them, nine tenths, must
    // have the picture's colour.
    auto shot = picture("my_data_avatar");
    ASSERT_TRUE(shot);
    // The avatar: 66 points at (275, 86); its middle is the picture, its
    // corners (outside the circle) the white row.
    EXPECT_GT(countLike(*shot, {290, 101, 36, 36}, Rgb{200, 90, 30}, 30), 36 * 36 * 4 * 9 / 10);
    // The circle has its centre at (308, 119) and a radius of 33. The inner corner of this 6-point
    // square, (281, 92), is about 38 points from the centre, so a single matching pixel here means
    // the avatar is not clipped round.
    EXPECT_EQ(countLike(*shot, {275, 86, 6, 6}, Rgb{200, 90, 30}, 30), 0);
}

TEST_F(MyDataPicturesTest, ANewAvatarShowsOnTheUserTabFromTheAddressItsReplyGave) {
    useAssets();
    const std::string album = kit::Sandbox::home() + "/album";
    std::filesystem::create_directories(album);
    kit::PhotoLibrary::setAlbumFolder(album);
    auto mine = kit::Image::filled(kit::Color::rgb(40, 120, 210), {120, 120});
    ASSERT_TRUE(kit::file::writeAtomically(album + "/mine.png", *kit::ImageCodec::encodePng(*mine)));
    seedUser(kit::Value{{"nickname", "山路慢行"}});
    ASSERT_TRUE(openMyData());
    ASSERT_TRUE(driver->tap("头像"));
    ASSERT_TRUE(driver->answerAlert("从相册中选取"));
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(Query::identifier("mine.png")));
    driver->advance(1);
    settle();
    driver->advance(3);
    // The address the upload's reply gave leads to where the stand-in listens.
    const std::string address = Users::headString();
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test:
    // an address with the host further along does not pass.
    EXPECT_EQ(address.rfind("http://" + backend().hostAndPort() + "/", 0), 0u) << address;

    // Leaving the page, the user tab loads that address through the image loader.
    nav->popViewController(false);
    auto tab = std::make_shared<UserViewController>();
    nav->pushViewController(tab, false);
    settle();
    auto avatar = tab->avatarButton;
    // Waits for a background image whose name is empty; no image, or one that carries a name,
    // keeps the wait going.
    ASSERT_TRUE(driver->waitUntil(
        [&] {
            auto image = avatar->currentBackgroundImage();
            return image && image->name().empty();
        }));
    driver->advance(1);
    auto shot = picture("user_tab_avatar");
    ASSERT_TRUE(shot);
    const kit::Rect frame = avatar->frameInWindow();
    // Cutting a quarter off each side keeps the sample away from the round edge. A 60-point avatar
    // would leave 30 by 30 points, 3600 pixels, of which more than 2880 must match.
    const kit::Rect middle{frame.x + frame.width / 4, frame.y + frame.height / 4, frame.width / 2, frame.height / 2};
    EXPECT_GT(countLike(*shot, middle, Rgb{40, 120, 210}, 30), int(middle.width * middle.height * 4 * 8 / 10));
}

TEST_F(MyDataPicturesTest, TheBindingHintIsWholeOnANarrowScreen) {
    seedUser(kit::Value::dict(), "");
    auto page = openMyData({320, 480});
    ASSERT_TRUE(page);
    auto hint = page->otherView->phoneLab.lock();
    ASSERT_EQ(hint->text(), HomePageViewController::kBindPhoneHint);
    // Offering 1000 points of width gives the text's natural width on one line. If that is larger
    // than the label's frame, the hint would be cut or squeezed on the 320-point screen.
    EXPECT_LE(hint->sizeThatFits({1000, hint->frame().height}).width, hint->frame().width);
    ASSERT_TRUE(picture("my_data_narrow"));
}

}  // namespace
}  // namespace client::mydatatest
