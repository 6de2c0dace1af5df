/*
 * Checks the photo library and the two pickers on top of it against a folder of pictures made by
 * the tests. The library is used through static calls, so the fixture gives it a new album folder
 * before each test, and a picture put there becomes an asset named after its file. Picker tests
 * present the picker on a bare root controller, tap through a driver and read what a recording
 * delegate was told. That delegate only records, so a picker stays on screen after it has reported
 * and can be tapped again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/AssetPickerController.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/ImagePickerController.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/testing/Driver.h"
#include "tests/support/FoundationFixture.h"

namespace kit {
namespace {

class PhotoPickersTest : public testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // Lies in the sandbox home, and is created before the library is pointed at it.
        album = Sandbox::home() + "/album";
        std::filesystem::create_directories(album);
        PhotoLibrary::setAlbumFolder(album);
    }
    // The extension picks the encoder: .png is lossless, so tests may compare exact pixels, and
    // any other name is written as JPEG. The check is fatal only within this helper; the calling
    // test goes on.
    void put(const std::string& name, Color color, Size size = {40, 30}) {
        auto picture = Image::filled(color, size);
        auto bytes = name.ends_with(".png") ? ImageCodec::encodePng(*picture) : ImageCodec::encodeJpeg(*picture, 0.9);
        ASSERT_TRUE(file::writeAtomically(album + "/" + name, *bytes));
    }
    std::string album;
};

// Serves both pickers, so cancelled counts a cancel from either. Media and assets are stored by
// value, so they can be read after the callback has returned.
struct PickerEar : ImagePickerControllerDelegate, AssetPickerControllerDelegate {
    std::vector<PickedMedia> picked;
    std::vector<std::vector<PhotoAsset>> finished;
    // One entry for each asset chosen, in the order of the taps, whereas finished gets a whole
    // list at a time.
    std::vector<std::string> selected;
    int cancelled = 0;
    void imagePickerDidFinishPicking(ImagePickerController&, const PickedMedia& media) override { picked.push_back(media); }
    void imagePickerDidCancel(ImagePickerController&) override { ++cancelled; }
    void assetPickerDidSelectAsset(AssetPickerController&, const PhotoAsset& asset) override {
        selected.push_back(asset.identifier);
    }
    void assetPickerDidFinishPicking(AssetPickerController&, const std::vector<PhotoAsset>& assets) override {
        finished.push_back(assets);
    }
    void assetPickerDidCancel(AssetPickerController&) override { ++cancelled; }
};

TEST_F(PhotoPickersTest, TheAlbumIsTheFoldersPicturesInNameOrder) {
    // Written before a.png, so that the order checked below can come only from the names.
    put("b.jpg", Color::rgb(0, 0, 255));
    put("a.png", Color::rgb(255, 0, 0));
    ASSERT_TRUE(file::writeAtomically(album + "/notes.txt", "x"));
    auto assets = PhotoLibrary::assets();
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0].identifier, "a.png");
    EXPECT_EQ(assets[1].identifier, "b.jpg");

    // An empty folder name stands for no album: the list is empty although the pictures are still
    // in the old folder.
    PhotoLibrary::setAlbumFolder("");
    EXPECT_TRUE(PhotoLibrary::assets().empty());
}

TEST_F(PhotoPickersTest, ARequestedPictureComesAsAPreviewThenTheFinalOneScaledToFill) {
    put("big.png", Color::rgb(0, 200, 0), {800, 400});
    std::vector<std::pair<ImagePtr, ImageRequestInfo>> answers;
    PhotoLibrary::requestImage(PhotoLibrary::assets()[0], {200, 200},
                               [&](ImagePtr image, const ImageRequestInfo& info) { answers.push_back({image, info}); });
    // The answers must not come within the call; the caller gets them on a later turn of the main
    // loop.
    EXPECT_TRUE(answers.empty());
    // One turn brings both answers, the preview first.
    RunLoop::main().runOnce(0);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].second.degraded);
    EXPECT_FALSE(answers[1].second.degraded);
    // To fill 200 x 200, an 800 x 400 picture takes the larger of the scales 0.25 and 0.5: the
    // height becomes 200 and the width 400, more than was asked for.
    EXPECT_EQ(answers[1].first->pixelHeight(), 200);
    EXPECT_EQ(answers[1].first->pixelWidth(), 400);

    // The file keeps its name, so it is still listed as an asset; only its contents no longer
    // decode.
    ASSERT_TRUE(file::writeAtomically(album + "/big.png", "broken"));
    answers.clear();
    PhotoLibrary::requestImage(PhotoLibrary::assets()[0], {200, 200},
                               [&](ImagePtr image, const ImageRequestInfo& info) { answers.push_back({image, info}); });
    RunLoop::main().runOnce(0);
    // A broken picture gives a single answer with the error and no image, not a preview followed
    // by a failure.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].second.error);
    EXPECT_FALSE(answers[0].first);
}

TEST_F(PhotoPickersTest, SavingToTheAlbumNeverReplacesAPicture) {
    EXPECT_TRUE(PhotoLibrary::saveToAlbum(*Image::filled(Color::black(), {4, 4})));
    // The same picture saved again straight away must get a file name of its own, or the album
    // would hold one asset and not two.
    EXPECT_TRUE(PhotoLibrary::saveToAlbum(*Image::filled(Color::black(), {4, 4})));
    EXPECT_EQ(PhotoLibrary::assets().size(), 2u);
    EXPECT_EQ(PhotoLibrary::savedCount(), 2);
}

TEST_F(PhotoPickersTest, ThePickerHandsTheTappedPictureToItsDelegate) {
    put("a.png", Color::rgb(255, 0, 0));
    put("b.png", Color::rgb(0, 0, 255));
    auto ear = std::make_shared<PickerEar>();
    auto root = std::make_shared<ViewController>();
    testing::Driver driver(root);
    auto picker = std::make_shared<ImagePickerController>();
    picker->delegate = ear;
    // Makes the picker hand over an edited image beside the original; the camera test leaves it
    // unset and gets none.
    picker->allowsEditing = true;
    root->presentViewController(picker, false);
    driver.settle();

    // The asset's file name is the identifier of its cell.
    ASSERT_TRUE(driver.tap(testing::Query::identifier("b.png")));
    ASSERT_EQ(ear->picked.size(), 1u);
    EXPECT_EQ(ear->picked[0].mediaType, ImagePickerController::kImage);
    EXPECT_EQ(ear->picked[0].originalImage->pixel(1, 1), Color::rgb(0, 0, 255));
    EXPECT_TRUE(ear->picked[0].editedImage);
    EXPECT_EQ(root->presentedViewController(), picker) << "the delegate dismisses, not the picker";

    // Works only because the picker is still presented after the pick.
    ASSERT_TRUE(driver.tap("取消"));
    EXPECT_EQ(ear->cancelled, 1);
}

TEST_F(PhotoPickersTest, TheCameraPickerTakesTheWorldsStillPicture) {
    // Set before the picker is presented; the picture it takes must have this colour.
    CaptureDevice::setStillPicture(Image::filled(Color::rgb(10, 20, 30), {6, 6}));
    auto ear = std::make_shared<PickerEar>();
    auto root = std::make_shared<ViewController>();
    testing::Driver driver(root);
    auto picker = std::make_shared<ImagePickerController>();
    picker->sourceType = ImagePickerController::SourceType::Camera;
    picker->delegate = ear;
    root->presentViewController(picker, false);
    driver.settle();
    ASSERT_TRUE(driver.tap("拍照"));
    ASSERT_EQ(ear->picked.size(), 1u);
    EXPECT_EQ(ear->picked[0].originalImage->pixel(0, 0), Color::rgb(10, 20, 30));
    EXPECT_FALSE(ear->picked[0].editedImage);

    // Both cameras are switched off, so no device is left to serve the camera source and its list
    // of media types must be empty too.
    CaptureDevice::setAvailable(CaptureDevice::Position::Rear, false);
    CaptureDevice::setAvailable(CaptureDevice::Position::Front, false);
    EXPECT_FALSE(ImagePickerController::isSourceTypeAvailable(ImagePickerController::SourceType::Camera));
    EXPECT_TRUE(ImagePickerController::availableMediaTypes(ImagePickerController::SourceType::Camera).empty());
}

TEST_F(PhotoPickersTest, TheMultiPickerKeepsTheLimitAndTheOrderOfChoosing) {
    for (const char* name : {"1.png", "2.png", "3.png", "4.png"}) put(name, Color::rgb(90, 90, 90));
    auto ear = std::make_shared<PickerEar>();
    auto root = std::make_shared<ViewController>();
    testing::Driver driver(root);
    auto picker = std::make_shared<AssetPickerController>();
    picker->delegate = ear;
    // Two places for four pictures, so that a third choice meets the limit.
    picker->maximumNumberOfSelection = 2;
    root->presentViewController(picker, false);
    driver.settle();

    ASSERT_TRUE(driver.tap(testing::Query::identifier("3.png")));
    ASSERT_TRUE(driver.tap(testing::Query::identifier("1.png")));
    // The tap's own result is not checked; the count on the button and the lists below show that
    // it chose nothing.
    driver.tap(testing::Query::identifier("2.png"));  // past the limit: refused
    EXPECT_TRUE(driver.find(testing::Query::text("完成(2)")));
    ASSERT_TRUE(driver.tap("完成(2)"));
    ASSERT_EQ(ear->finished.size(), 1u);
    ASSERT_EQ(ear->finished[0].size(), 2u);
    // The pictures come in the order they were tapped, 3 before 1, not in the album's name order.
    EXPECT_EQ(ear->finished[0][0].identifier, "3.png");
    EXPECT_EQ(ear->finished[0][1].identifier, "1.png");
    EXPECT_EQ(ear->selected, (std::vector<std::string>{"3.png", "1.png"}));

    // Untoggling frees a place.
    ASSERT_TRUE(driver.tap(testing::Query::identifier("3.png")));
    ASSERT_TRUE(driver.tap(testing::Query::identifier("4.png")));
    EXPECT_EQ(picker->selectedAssets().back().identifier, "4.png");
}

}  // namespace
}  // namespace kit
