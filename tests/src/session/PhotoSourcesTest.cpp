// What the device offers for pictures, the refused-camera answer and the
// picture-source sheet, as every picker in the app sees them.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "kit/media/CaptureDevice.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/testing/Driver.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/ViewController.h"
#include "src/session/PhotoSources.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace photo_sources {

using Position = kit::CaptureDevice::Position;
using Source = kit::ImagePickerController::SourceType;

class PhotoSourcesTest : public kit::testsupport::FoundationTest {};

TEST_F(PhotoSourcesTest, WhatIsOfferedFollowsTheCamerasAndTheAlbum) {
    // Three inputs, then the two answers that follow from them. The name is printed when a check
    // fails.
    struct Case {
        const char* what;
        bool rear, front, album;
        bool takesPhotos, picksFromAlbum;
    };
    // Either camera is enough for taking photos, and the album alone decides about picking, for
    // pictures and videos alike. The front camera row has the album as well, so both answers are
    // yes there.
    const std::vector<Case> cases = {
        {"everything", true, true, true, true, true},
        {"a rear camera alone", true, false, false, true, false},
        {"a front camera alone", false, true, true, true, true},
        {"an album alone", false, false, true, false, true},
        {"nothing", false, false, false, false, false},
    };
    for (const auto& c : cases) {
        // All three switches are set in each round, so no row inherits a device from the one
        // before.
        kit::CaptureDevice::setAvailable(Position::Rear, c.rear);
        kit::CaptureDevice::setAvailable(Position::Front, c.front);
        kit::PhotoLibrary::setAvailable(c.album);
        EXPECT_EQ(PhotoSources::isRearCameraAvailable(), c.rear) << c.what;
        EXPECT_EQ(PhotoSources::isFrontCameraAvailable(), c.front) << c.what;
        EXPECT_EQ(PhotoSources::canTakePhotos(), c.takesPhotos) << c.what;
        EXPECT_EQ(PhotoSources::isPhotoLibraryAvailable(), c.album) << c.what;
        EXPECT_EQ(PhotoSources::canUserPickPhotosFromPhotoLibrary(), c.picksFromAlbum) << c.what;
        EXPECT_EQ(PhotoSources::canUserPickVideosFromPhotoLibrary(), c.picksFromAlbum) << c.what;
    }
}

TEST_F(PhotoSourcesTest, AMediaTypeWithoutANameIsNeverSupported) {
    // With a rear camera present, and the image type accepted, the two refusals below can only be
    // due to the media type.
    kit::CaptureDevice::setAvailable(Position::Rear, true);
    EXPECT_TRUE(PhotoSources::cameraSupportsMedia(kit::ImagePickerController::kImage, Source::Camera));
    EXPECT_FALSE(PhotoSources::cameraSupportsMedia("", Source::Camera));
    EXPECT_FALSE(PhotoSources::cameraSupportsMedia("public.audio", Source::Camera));
}

TEST_F(PhotoSourcesTest, OnlyARestrictedOrDeniedCameraIsRefusedWithWhereToAllowIt) {
    struct Case {
        kit::AuthorizationStatus status;
        bool refused;
    };
    const std::vector<Case> cases = {
        {kit::AuthorizationStatus::NotDetermined, false},
        {kit::AuthorizationStatus::Authorized, false},
        {kit::AuthorizationStatus::Restricted, true},
        {kit::AuthorizationStatus::Denied, true},
    };
    // Alerts stay in the list because none is answered, so the expected count runs on from row to
    // row: 0, 0, 1, 2.
    std::size_t alerts = 0;
    for (const auto& c : cases) {
        kit::CaptureDevice::setAuthorizationStatus(c.status);
        EXPECT_EQ(PhotoSources::refuseDeniedCamera(), c.refused) << int(c.status);
        // The bool adds 1 for a refusal and 0 otherwise.
        alerts += c.refused;
        // An unchanged count shows that a permitted status raised no alert. It is asserted because
        // back() below needs at least one.
        ASSERT_EQ(kit::AlertBase::shownAlerts().size(), alerts) << int(c.status);
        if (!c.refused) continue;
        EXPECT_EQ(kit::AlertBase::shownAlerts().back()->title(), "温馨提示");
        EXPECT_EQ(kit::AlertBase::shownAlerts().back()->message(), "请在设置-隐私-相机 Zelvora 开启访问权限");
    }
}

TEST_F(PhotoSourcesTest, TheSheetTellsTheCameraAsZeroTheAlbumAsOneAndCancelAsNothing) {
    auto root = std::make_shared<kit::ViewController>();
    kit::testing::Driver driver(root);
    // Filled by the callbacks through a reference, so it is declared outside the loop and collects
    // the answers of all three sheets in order.
    std::vector<int> chosen;
    for (const char* button : {"拍照", "从相册中选取", "取消"}) {
        // A new sheet is shown for each button and answered before the next one comes up. Three
        // answers leave two entries: cancelling does not call back, not even with a value of its
        // own.
        PhotoSources::showSourceSheet(root->view(), [&](int choice) { chosen.push_back(choice); });
        ASSERT_TRUE(driver.answerAlert(button)) << button;
    }
    EXPECT_EQ(chosen, (std::vector<int>{0, 1}));
}

}  // namespace photo_sources
}  // namespace client
