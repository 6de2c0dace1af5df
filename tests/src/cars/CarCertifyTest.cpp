// The certification screen pushed after a follow: a photo from the album or
// the camera is staged whole as "selfCar.jpg" and uploaded with the certify
// operation; an accepted upload returns to the my-cars list.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "kit/media/CaptureDevice.h"
#include "kit/ui/AlertBase.h"
#include "src/cars/CarFriendController.h"
#include "src/cars/CarListViewController.h"
#include "src/cars/CarTypeViewController.h"
#include "src/net/UploadImage.h"
#include "src/ui/DisplayImageView.h"
#include "tests/src/cars/MyCarsTest.h"

namespace client::mycarstest {
namespace {

using kit::testing::Query;

// Adds a ready-made navigation stack and a way to look at the staged file to the shared my-cars
// fixture. Tests that need a photo, a camera state or a fault set it up before they open the
// screen or tap.
class CarCertifyTest : public MyCarsTest {
protected:
    // The stack as a follow leaves it: my cars, the picker, the certification
    // of the demo account's uncertified 北辰 X5.
    void openCertification() {
        list = std::make_shared<CarListViewController>();
        ASSERT_TRUE(driver->push(list, false));
        // The list must have loaded before the other screens cover it. Later checks compare
        // against its request count and its second record.
        ASSERT_TRUE(waitForCarOps(5, 1));
        ASSERT_TRUE(driver->waitUntil([&] { return list->carListArr.size() == 2; }));
        // The picker is there to be skipped: an accepted upload returns past it to the list, while
        // cancelling returns to it.
        ASSERT_TRUE(driver->push(std::make_shared<CarTypeViewController>(), false));
        screen = std::make_shared<CarFriendController>();
        // These fields are filled before the push, so the screen has them when it loads. The id
        // comes back as car_type_id in the upload.
        screen->carID = 2102;
        screen->carNameStr = "北辰 X5";
        screen->carIcon = "http://img.vantrel.test/brand/102.png";
        ASSERT_TRUE(driver->push(screen, false));
        driver->settle();
    }
    // Reads the file anew on each call, so it reflects the latest choice. It gives null when there
    // is no file, so callers assert the result before using its size.
    kit::ImagePtr staged() {
        auto bytes = kit::file::read(kit::Sandbox::documentPath("selfCar.jpg"));
        return bytes ? kit::ImageCodec::decode(*bytes) : nullptr;
    }

    std::shared_ptr<CarListViewController> list;
    std::shared_ptr<CarFriendController> screen;
};

TEST_F(CarCertifyTest, ConfirmingBeforeAnyPhotoAsksForOneAndSendsNothing) {
    openCertification();
    EXPECT_TRUE(driver->sees("车友认证"));
    EXPECT_TRUE(driver->sees("北辰 X5"));
    ASSERT_TRUE(driver->tap("提交认证"));
    EXPECT_EQ(kit::ProgressHUD::status(), "请上传相关图片");
    EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Error);
    // Gives a wrongly started upload time to reach the backend before the absence is checked.
    driver->advance(1);
    EXPECT_TRUE(carOps(2).empty());
}

TEST_F(CarCertifyTest, AnAlbumPhotoIsStagedWholeUploadedAndTheListShowsItWaiting) {
    // The photo is 64 by 48, so a square crop or a resize on the way would show up in the size
    // checks below.
    putInAlbum("my-x5.png", 64, 48, kit::Color::rgb(30, 90, 200));
    openCertification();
    chooseFromAlbum("my-x5.png");
    auto photo = staged();
    ASSERT_TRUE(photo) << "the photo is staged as selfCar.jpg";
    EXPECT_EQ(photo->size(), (kit::Size{64, 48})) << "the album's crop is not applied";
    EXPECT_EQ(screen->photoImg->tag, CarCertifyPhoto::kChosenTag);
    ASSERT_TRUE(screen->photoImg->image);
    EXPECT_EQ(screen->photoImg->image->size(), photo->size());

    // Taken before the upload, so that the reload on return can be told from the list request made
    // while opening.
    const auto listsBefore = carOps(5).size();
    ASSERT_TRUE(driver->tap("提交认证"));
    EXPECT_TRUE(hudShowed("spinner:加载中..."));
    ASSERT_TRUE(waitForCarOps(2, 1));
    const auto upload = carOps(2)[0];
    EXPECT_EQ(upload.data["car_type_id"], kit::Value(2102));
    EXPECT_EQ(upload.data["cert_type"], kit::Value(1));
    EXPECT_EQ(upload.data["fsuffix"], kit::Value("jpg"));
    ASSERT_TRUE(upload.multipart);
    ASSERT_TRUE(upload.file);
    EXPECT_EQ(upload.file->name, "icon");
    // The name in the upload is fixed and differs from the staged "selfCar.jpg". The file suffix
    // travels separately as fsuffix.
    EXPECT_EQ(upload.file->fileName, "userIcon.jpg");
    // What went out is the staged file, as the transport encodes it.
    EXPECT_EQ(upload.file->bytes, *jpegDataForUpload(kit::Sandbox::documentPath("selfCar.jpg")));
    auto sent = kit::ImageCodec::decode(upload.file->bytes);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->size(), (kit::Size{64, 48}));

    ASSERT_TRUE(driver->waitUntil([&] { return nav->topViewController() == list; }))
        << "back to the list, past the picker";
    EXPECT_TRUE(hudShowed("success:上传成功，请等待人工审核"));
    // A greater count is enough here, as the point is that a new request was made after the
    // return.
    ASSERT_TRUE(driver->waitUntil([&] { return carOps(5).size() > listsBefore; })) << "the list reloads";
    // The list's reply has to be in before the next check, which is about that reply not clearing
    // the success message.
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(kit::ProgressHUD::status(), "上传成功，请等待人工审核") << "the list's reply leaves the message up";
    driver->advance(0.5);
    ASSERT_TRUE(driver->waitUntil([&] { return driver->sees("等待审核"); }));
    // Looks at the server's own record as well as the screen: the second car now has certification
    // status 0, which the list shows as waiting.
    EXPECT_EQ(serverList().at(1)["cert_status"], kit::Value(0));
}

// A refused upload ends the spinner and the screen stays; the only words
// are the transport's, for a server error or a failed exchange.
TEST_F(CarCertifyTest, ARefusedUploadEndsTheSpinnerWithNoMessageOfItsOwn) {
    putInAlbum("p.png", 20, 20, kit::Color::rgb(200, 90, 30));
    // The same operation that carOps(2) counts, spelled out because scripts and faults need the
    // full operation.
    const backend::Operation certify("QA_platform", 23, 2);
    const kit::Value refused{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 0}, {"message", "照片不清晰"}};
    const kit::Value bare{{"result", {{"status", 1}, {"reason", ""}}}, {"status", 2}};
    // One way for the upload to fail, with the messages expected once the spinner has been shown.
    // An empty list means that the spinner simply ends.
    struct Row {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::string> huds;  // after the spinner
    };
    // The first two rows are answers that parse and carry a refusal, with and without a message;
    // neither puts words on screen. Of the other three, the server error and the failed exchange
    // bring a message, and the unreadable reply brings none.
    const Row rows[] = {
        {"refused with the service's message", [&] { backend().script(certify, refused); }, {}},
        {"refused without a message", [&] { backend().script(certify, bare); }, {}},
        {"a server error", [&] { backend().injectFault(certify, backend::Fault::resultStatus(-1), backend::Times::Once); },
         {"error:服务器异常"}},
        {"the server fails", [&] { backend().injectFault(certify, backend::Fault::http500(), backend::Times::Once); },
         {"error:网络异常"}},
        {"a reply that does not parse",
         [&] { backend().injectFault(certify, backend::Fault::gzipNotJson(), backend::Times::Once); }, {}},
    };
    list = std::make_shared<CarListViewController>();
    ASSERT_TRUE(driver->push(list, false));
    ASSERT_TRUE(waitForReplies());
    // This test reaches the screen by a real follow from the list, and not through
    // openCertification().
    screen = followFromList("赤骁", "赤骁 C8 PHEV");
    ASSERT_TRUE(screen) << driver->lastError();
    chooseFromAlbum("p.png");
    // The rows share one screen and one chosen photo. That works because each refusal must leave
    // both as they were, which the end of the loop checks before the next row relies on it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.arrange();
        // Requests and messages pile up over the rows, so both counts are taken afresh. The wait
        // is then for one upload more than before, and only the messages after the mark are
        // compared.
        const std::size_t sent = carOps(2).size();
        const std::size_t before = kit::ProgressHUD::history().size();
        ASSERT_TRUE(driver->tap("提交认证"));
        ASSERT_TRUE(waitForCarOps(2, sent + 1));
        ASSERT_TRUE(waitForReplies());
        const std::vector<std::string> huds = hudsSince(before);
        // Needed before front() and begin() + 1 below, neither of which is valid on an empty
        // vector.
        ASSERT_FALSE(huds.empty());
        EXPECT_EQ(huds.front(), "spinner:加载中...");
        EXPECT_EQ(std::vector<std::string>(huds.begin() + 1, huds.end()), row.huds);
        // On screen: the transport's message, left up for its time, or nothing at all.
        driver->advance(0.5);
        if (row.huds.empty()) {
            EXPECT_FALSE(kit::ProgressHUD::isVisible()) << kit::ProgressHUD::status();
        } else {
            // Cuts off the kind before the first colon: "error:网络异常" has its colon at position 5,
            // so the text from position 6 on, "网络异常", is what must be visible.
            const std::string message = row.huds.back().substr(row.huds.back().find(':') + 1);
            EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Error);
            EXPECT_TRUE(driver->sees(message)) << driver->tree();
        }
        EXPECT_FALSE(driver->sees("加载中..."));
        // Together with the half second above, 3.5 seconds have passed, by which time a message
        // must have gone by itself. The next row so starts with a clear screen.
        driver->advance(3);
        EXPECT_FALSE(kit::ProgressHUD::isVisible());
        EXPECT_EQ(nav->topViewController(), screen) << "the screen stays";
        EXPECT_EQ(screen->photoImg->tag, CarCertifyPhoto::kChosenTag) << "the photo stays chosen";
    }
}

TEST_F(CarCertifyTest, APhotoThatCannotBeWrittenIsNotReplacedByTheOlderOne) {
    putInAlbum("first.png", 30, 20, kit::Color::rgb(10, 160, 60));
    putInAlbum("second.png", 40, 20, kit::Color::rgb(160, 10, 60));
    openCertification();
    chooseFromAlbum("first.png");
    ASSERT_EQ(screen->photoImg->tag, CarCertifyPhoto::kChosenTag);

    // Something the app cannot remove or replace now stands where the photo goes.
    const std::string path = kit::Sandbox::documentPath("selfCar.jpg");
    // The first photo's file gives way to a directory of the same name. The file inside it
    // matters: an empty directory could be removed by a plain remove, but one with content cannot,
    // nor can a file be renamed over it.
    std::filesystem::remove(path);
    std::filesystem::create_directories(path);
    ASSERT_TRUE(kit::file::writeAtomically(path + "/keep", "x"));
    chooseFromAlbum("second.png");
    EXPECT_TRUE(hudShowed("error:图片保存失败，请重新选择"));
    // The tag has to fall back, because confirming goes by it. Had it stayed at the chosen value
    // from the first photo, the tap below would try to upload without a valid new choice.
    EXPECT_EQ(screen->photoImg->tag, CarCertifyPhoto::kNothingChosenTag);

    ASSERT_TRUE(driver->tap("提交认证"));
    EXPECT_EQ(kit::ProgressHUD::status(), "请上传相关图片");
    driver->advance(1);
    EXPECT_TRUE(carOps(2).empty()) << "no upload of a photo the user did not just choose";
}

TEST_F(CarCertifyTest, ASecondPhotoReplacesTheStagedFileAndTheShownPhoto) {
    // The two photos have different sizes, 30 by 20 and 50 by 10, so the size alone tells which
    // one is staged and shown.
    putInAlbum("a.png", 30, 20, kit::Color::rgb(10, 160, 60));
    putInAlbum("b.png", 50, 10, kit::Color::rgb(160, 10, 60));
    openCertification();
    chooseFromAlbum("a.png");
    ASSERT_EQ(staged()->size(), (kit::Size{30, 20}));
    chooseFromAlbum("b.png");
    EXPECT_EQ(staged()->size(), (kit::Size{50, 10}));
    EXPECT_EQ(screen->photoImg->image->size(), (kit::Size{50, 10}));
    EXPECT_EQ(kit::PhotoLibrary::savedCount(), 0) << "an album photo is not saved again";
}

TEST_F(CarCertifyTest, ACameraPhotoIsAlsoKeptInTheAlbum) {
    // Stands in for what the lens sees. Its 80 by 60 size is looked for again in the staged file.
    kit::CaptureDevice::setStillPicture(kit::Image::filled(kit::Color::rgb(90, 90, 90), {80, 60}));
    openCertification();
    ASSERT_TRUE(driver->tap(Query::identifier("certificationPhoto")));
    // The same words are used twice: here they answer the question about the source, and after the
    // wait they are tapped on the camera screen.
    ASSERT_TRUE(driver->answerAlert("拍照"));
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("拍照")) << driver->lastError();
    driver->advance(0.5);
    driver->advance(0.5);
    // The one saved picture is the camera's own, in contrast to the album case, where the count
    // stays 0.
    EXPECT_EQ(kit::PhotoLibrary::savedCount(), 1);
    ASSERT_TRUE(staged());
    EXPECT_EQ(staged()->size(), (kit::Size{80, 60}));
    EXPECT_EQ(screen->photoImg->tag, CarCertifyPhoto::kChosenTag);
}

TEST_F(CarCertifyTest, ADeniedCameraPointsToTheSettingsAndOpensNoPicker) {
    kit::CaptureDevice::setAuthorizationStatus(kit::AuthorizationStatus::Denied);
    openCertification();
    ASSERT_TRUE(driver->tap(Query::identifier("certificationPhoto")));
    ASSERT_TRUE(driver->answerAlert("拍照"));
    // The refusal shows as a second alert that takes the place of the source question, so it is
    // fetched anew after the answer.
    auto alert = driver->alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), "请在设置-隐私-相机 Zelvora 开启访问权限");
    ASSERT_TRUE(driver->answerAlert("好"));
    // Dismissing the hint must not lead on to the camera after all.
    EXPECT_EQ(screen->presentedViewController(), nullptr);
}

TEST_F(CarCertifyTest, ASourceTheDeviceLacksOpensNothing) {
    // Both cameras have to go, as either one could still serve as a source. With the album off
    // too, each of the two answers meets a missing source.
    kit::CaptureDevice::setAvailable(kit::CaptureDevice::Position::Rear, false);
    kit::CaptureDevice::setAvailable(kit::CaptureDevice::Position::Front, false);
    kit::PhotoLibrary::setAvailable(false);
    openCertification();
    for (const char* source : {"拍照", "从相册中选取"}) {
        ASSERT_TRUE(driver->tap(Query::identifier("certificationPhoto")));
        ASSERT_TRUE(driver->answerAlert(source));
        driver->advance(0.5);
        EXPECT_EQ(screen->presentedViewController(), nullptr) << source;
        // Unlike a denied permission, a missing source gives no alert either. The screen is then
        // free for the next round's tap.
        EXPECT_EQ(driver->alert(), nullptr) << source;
    }
}

TEST_F(CarCertifyTest, CancelGoesBackToThePicker) {
    openCertification();
    ASSERT_TRUE(driver->tap("取消"));
    driver->advance(0.5);
    // The cast is enough to identify the picker, since openCertification() pushed just one screen
    // of that type.
    EXPECT_TRUE(std::dynamic_pointer_cast<CarTypeViewController>(nav->topViewController()));
}

TEST_F(CarCertifyTest, TheExampleOpensFullScreen) {
    openCertification();
    ASSERT_TRUE(driver->tap(screen->exampleImg));
    driver->advance(1);
    EXPECT_TRUE(driver->first<DisplayImageView>() != nullptr);
}

}  // namespace
}  // namespace client::mycarstest
