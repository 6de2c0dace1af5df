// Pictures of the zones page (a group's drop-down, a brand's club panel) and
// of the cheer pop-up, read by their pixels.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/ui/ViewController.h"
#include "src/forum/CarPlateCheerView.h"
#include "src/forum/PlateView.h"
#include "src/session/CommunityFile.h"
#include "tests/src/forum/StandInBrandList.h"
#include "tests/src/support/ClientTest.h"
#include "tests/src/ui/ControlPicture.h"

namespace client {
namespace {

using kit::Value;

// Renders the zones page and the cheer pop-up into an image and counts the pixels close to an
// expected colour inside a view's frame. This catches text or arrows that exist in the view tree
// but are not visible on screen. A test adds its view to the host, brings it to rest, takes a
// picture and then reads frames from the live views, so nothing may move between the picture and
// the counting.
const testsupport::Rgb kAccent{255, 130, 0};

class ZonesPictureTest : public testsupport::ClientTest {
protected:
    // The assets and the brand list are set up before any page is built, so that the views find
    // both when they load.
    void SetUp() override {
        ClientTest::SetUp();
        useAssets();
        testsupport::registerStandInBrandList();
        host = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(host);
    }
    void TearDown() override {
        driver.reset();
        host.reset();
        ClientTest::TearDown();
    }
    // Settles, then renders at scale 2. The image is also written to disk when the environment
    // variable names a directory. It can be null, so callers assert on it before counting.
    kit::ImagePtr picture(const std::string& name) {
        driver->settle();
        auto shot = kit::render::renderWindow(*driver->window(), 2);
        if (shot) {
            if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*shot, std::string(dir) + "/" + name);
        }
        return shot;
    }

    std::shared_ptr<kit::ViewController> host;
    std::unique_ptr<kit::testing::Driver> driver;
};

TEST_F(ZonesPictureTest, TheDropDownAndTheClubPanel) {
    // Done before the page is built, so boards stored earlier do not decide what it shows.
    CommunityFile::writeCommunityPlate(Value());
    auto zones = PlateView::initWithFrame({0, 64, 375, 554});
    host->view()->addSubview(zones);
    driver->settle();
    ASSERT_TRUE(driver->tap(std::static_pointer_cast<kit::View>(zones->groupButton(1))));
    auto shot = picture("zones_drop_down.png");
    ASSERT_TRUE(shot);
    // The open group's caption in orange; the boards' names in dark text on white.
    EXPECT_GT(testsupport::countLike(*shot, zones->groupButton(1)->topicLabel->frameInWindow(), kAccent, 40), 10);
    auto first = zones->tagCollection->cellForItem(kit::IndexPath::forItem(0, 0));
    ASSERT_TRUE(first);
    EXPECT_GT(testsupport::countLike(*shot, first->frameInWindow(), {0, 0, 0}, 90), 10);

    // The brand is chosen through the panel's own callback, not by a tap. The clubs must then
    // finish loading and the panel finish sliding in before the tap below can land on its header.
    zones->carPlate->didSelectedBrandID("102");
    ASSERT_TRUE(driver->waitUntil([&] { return !zones->carPlate->isLoading(); }));
    driver->advance(CarPlateView::kSlideSeconds);
    ASSERT_TRUE(driver->tap("待开通车友会(2)"));
    shot = picture("zones_club_panel.png");
    ASSERT_TRUE(shot);
    // The club panel takes the place of the group's drop-down, so the boards must no longer show.
    EXPECT_TRUE(zones->tagCollection->hidden);
    // The first row under the header just tapped, which is section 1.
    auto waiting = zones->carPlate->rightTableView->cellForRow(kit::IndexPath::forRow(0, 1));
    ASSERT_TRUE(waiting);
    EXPECT_GT(testsupport::countLike(*shot, waiting->detailTextLabel()->frameInWindow(), kAccent, 40), 10)
        << "the cheers still needed in orange";
    EXPECT_GT(testsupport::countLike(*shot, zones->carPlate->morePlateImage->frameInWindow(), {153, 153, 153}, 30), 4)
        << "the arrow shows on the grey header";
}

TEST_F(ZonesPictureTest, TheCheerDial) {
    CarPlateModel club = CarPlateModel::initWithData(Value{{"name", "澜岳 E3 纯电"}, {"number", 40}, {"max", 100}});
    // The cheer is counted before the model is handed over, so the pop-up shows the state after
    // it.
    club.countCheer();
    auto pop = std::make_shared<CarPlateCheerView>(host->view()->bounds());
    host->view()->addSubview(pop);
    pop->showWithModel(club);
    // Gives the pop-up three seconds to finish moving, so that the pointer is drawn where its
    // frame says.
    driver->advance(3);
    auto shot = picture("zones_cheer.png");
    ASSERT_TRUE(shot);
    EXPECT_GT(testsupport::countLike(*shot, pop->descriptionLabel->frameInWindow(), kAccent, 40), 10);
    EXPECT_GT(testsupport::countLike(*shot, pop->nameLabel->frameInWindow(), kAccent, 40), 20);
    EXPECT_GT(testsupport::countLike(*shot, pop->pointer->frameInWindow(), {255, 59, 48}, 40), 20) << "the pointer";
}

}  // namespace
}  // namespace client
