/*
 * Runs the scanner screen against the test backend, from a picture fed to the camera or picked
 * from the album to the sign-in post it leads to. A code that is read reaches readerScanResult,
 * which posts the login with a proof made from codeKey, so the key has to be fetched first; most
 * tests wait for it through keyArrived, and two scan deliberately without it. The helpers place
 * codes by the reader's own geometry and pick the login posts out of the backend's calls. Other
 * tests check the rescan delay, the scan window, the drawn picture and the moving line.
 */
#include "src/media/BarScanController.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/foundation/Screen.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/SystemSound.h"
#include "kit/net/HttpClient.h"
#include "kit/render/Render.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/QRUploadView.h"
#include "src/net/MD5.h"
#include "tests/src/media/MediaScreenTest.h"
#include "kit/testing/BarcodePicture.h"
#include "kit/testing/QrPicture.h"
#include "tests/src/ui/ControlPicture.h"

namespace client {
namespace {

using testsupport::countLike;
using testsupport::nearRgb;
using testsupport::pixelAt;
using testsupport::Rgb;

class BarScanControllerTest : public testsupport::MediaScreenTest {
protected:
    // The key request may still be unanswered when this returns, so a test that needs the sign-in
    // to go straight out calls keyArrived next.
    std::shared_ptr<BarScanController> openScanner() {
        auto scanner = std::make_shared<BarScanController>();
        root->presentViewController(scanner, false);
        driver->settle();
        return scanner;
    }
    // An empty codeKey means that no key has come yet. The wait can run out, so callers assert the
    // result.
    bool keyArrived(const BarScanController& scanner) {
        return driver->waitUntil([&] { return !scanner.codeKey.empty(); });
    }
    // The phone held before the editor's page: the code inside the scan window.
    void showCode(const std::string& text) {
        const auto& screen = kit::Screen::main();
        // The geometry is in points of the reader view, so it is doubled for the frame. On a 375
        // by 667 screen the frame is 750 by 1206 pixels and the code starts at (195, 280), 20
        // pixels inside the window's left and top edges, which lie at 175 and 260.
        const auto g = QRCodeReaderView::geometryFor(screen.width, screen.height);
        // Frames are the reader view's picture (below the navigation view), at 2 pixels a point.
        auto frame = kit::testing::qrPicture(text, 4, int(screen.width * 2), int((screen.height - 64) * 2),
                                              int(g.x * 2 + 20), int(g.originY * 2 + 20));
        kit::CaptureDevice::feedFrame(frame);
    }
    // A bar code on a box, inside the scan window.
    void showBarcode(kit::testing::Barcode kind, const std::string& text) {
        const auto& screen = kit::Screen::main();
        const auto g = QRCodeReaderView::geometryFor(screen.width, screen.height);
        kit::CaptureDevice::feedFrame(kit::testing::barcodePicture(kind, text, 3, 200, int(screen.width * 2),
                                                                   int((screen.height - 64) * 2), int(g.x * 2 + 20),
                                                                   int(g.originY * 2 + 40)));
    }
    // The key request and other calls are left out, so the size of the result is the number of
    // sign-ins posted so far. It is built anew from the backend's record at each call, which lets
    // the waits poll it.
    std::vector<backend::HttpCall> logins() {
        std::vector<backend::HttpCall> found;
        for (auto& call : backend().routeCalls()) {
            if (call.path == "/edit_back/edit/login") found.push_back(call);
        }
        return found;
    }
};

TEST_F(BarScanControllerTest, AScannedPageCodeSignsInWithTheProofAndSlidesInThePanel) {
    auto scanner = openScanner();
    ASSERT_TRUE(keyArrived(*scanner));
    EXPECT_TRUE(driver->find(kit::testing::Query::text("进入高级编辑模式")));
    EXPECT_TRUE(driver->find(kit::testing::Query::text("电脑编辑代替手机输入")));

    showCode(kPageCode);
    ASSERT_TRUE(driver->waitUntil([&] { return logins().size() == 1; }));
    auto login = logins()[0];
    EXPECT_EQ(login.formValue("uid"), kUid);
    EXPECT_EQ(login.formValue("t"), kPageCode);
    // The proof is the MD5 of the key, the uid and the key again, joined without separators; the
    // key itself is not what the secret field carries.
    EXPECT_EQ(login.formValue("secret"), MD5::md5(scanner->codeKey + kUid + scanner->codeKey));
    EXPECT_EQ(kit::SystemSound::shared().played(), std::vector<std::string>{"noticeMusic.wav"});

    // The post being counted does not mean its reply has been handled, so the panel's upload key
    // is waited for separately.
    ASSERT_TRUE(driver->waitUntil([&] { return scanner->upLoadView()->uploadKey.size() > 0; }));
    auto panel = scanner->upLoadView();
    EXPECT_EQ(panel->uploadKey.substr(0, 2), "pk");
    // The two steps catch the banner on both sides of its life: still up after 0.3 s, gone after
    // 2.6 s in all.
    driver->advance(0.3);
    EXPECT_TRUE(scanner->readview->hidden) << "the panel covers the camera";
    EXPECT_FALSE(panel->topView->hidden);
    driver->advance(2.3);
    EXPECT_TRUE(panel->topView->hidden) << "the success banner goes away about 2.3 s after";
    EXPECT_EQ(panel->contentView->frame().y, 0);
    EXPECT_TRUE(driver->find(kit::testing::Query::text("立即同步素材")));
}

// The reader hands on a bar code of each kind it offers, like a QR code.
TEST_F(BarScanControllerTest, EachOfferedKindOfBarCodeInTheWindowIsRead) {
    using kit::testing::Barcode;
    // None of these texts is a page code, so each one is posted as it was read and then refused.
    const std::pair<Barcode, const char*> cases[] = {
        {Barcode::EAN13, "4006381333931"}, {Barcode::EAN8, "96385074"}, {Barcode::Code128, "VT26"}};
    auto scanner = openScanner();
    ASSERT_TRUE(keyArrived(*scanner));
    std::size_t read = 0;
    for (const auto& [kind, text] : cases) {
        SCOPED_TRACE(text);
        // Clears the failure left by the code before; otherwise the wait for the same words below
        // could pass before this code's reply came.
        kit::ProgressHUD::dismiss();
        showBarcode(kind, text);
        ASSERT_TRUE(driver->waitUntil([&] { return logins().size() == read + 1; }));
        EXPECT_EQ(logins()[read].formValue("t"), text);
        ++read;
        // Not the editor's code: the sign-in fails, and scanning goes on.
        ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "登录失败"; }));
        // Waits out the 1.5 s rescan delay. A bar code shown sooner would meet a stopped capture
        // and post nothing.
        driver->advance(1.5);
    }
    // The sound counts codes read, not sign-ins that succeed: three refused codes still play it
    // three times.
    EXPECT_EQ(kit::SystemSound::shared().played().size(), std::size(cases));
}

TEST_F(BarScanControllerTest, OneCodeSeenTwiceWithinTheRescanDelayPostsOnce) {
    auto scanner = openScanner();
    ASSERT_TRUE(keyArrived(*scanner));
    showCode(kPageCode);
    driver->settle();
    showCode(kPageCode);  // capture is stopped until the rescan
    ASSERT_TRUE(driver->waitUntil([&] { return logins().size() == 1; }));
    // At 1.0 s the delay is not over, so the third showing must add no post; the 0.5 s further on
    // brings it to 1.5 s, and the fourth showing makes the second post.
    driver->advance(1.0);
    showCode(kPageCode);
    driver->settle();
    EXPECT_EQ(logins().size(), 1u);
    driver->advance(0.5);  // 1.5 s: scanning again
    showCode(kPageCode);
    ASSERT_TRUE(driver->waitUntil([&] { return logins().size() == 2; }));
}

TEST_F(BarScanControllerTest, AScanBeforeTheKeyWaitsForItAndNeverProvesWithAnEmptyKey) {
    // Presented by hand, because the settling in openScanner could let the key arrive before the
    // scan.
    auto scanner = std::make_shared<BarScanController>();
    root->presentViewController(scanner, false);
    // The key request is in flight; the code is read at once.
    scanner->readerScanResult(kPageCode);
    ASSERT_TRUE(driver->waitUntil([&] { return logins().size() == 1; }));
    ASSERT_FALSE(scanner->codeKey.empty());
    EXPECT_EQ(logins()[0].formValue("secret"), MD5::md5(scanner->codeKey + kUid + scanner->codeKey));
    // With an empty key the joined text would shrink to the uid alone, so this is the exact proof
    // that must not be sent.
    EXPECT_NE(logins()[0].formValue("secret"), MD5::md5(kUid));
}

TEST_F(BarScanControllerTest, AnUnknownKeyReplyIsAskedForAgainAtTheNextScan) {
    int keyCalls = 0;
    // Takes the place of the key route with a page that holds no key, and counts how often it is
    // asked.
    backend().addRoute("POST", "/edit_back/edit/getloginkey", [&](backend::RouteCall&) {
        ++keyCalls;
        return backend::HttpReply::text("<html>maintenance</html>");
    });
    auto scanner = openScanner();
    // The first request must be over, not merely sent, so that the second call counted below can
    // only come from the scan.
    ASSERT_TRUE(driver->waitUntil([&] { return keyCalls == 1 && kit::HttpClient::inFlight() == 0; }));
    scanner->readerScanResult(kPageCode);
    ASSERT_TRUE(driver->waitUntil([&] { return keyCalls == 2; }));
    driver->settle();
    EXPECT_TRUE(logins().empty()) << "no proof without a key";
}

TEST_F(BarScanControllerTest, AnExpiredPageCodeShowsLoginFailed) {
    auto scanner = openScanner();
    ASSERT_TRUE(keyArrived(*scanner));
    scanner->readerScanResult("vantrel-edit:expired");
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "登录失败"; }));
    EXPECT_EQ(kit::ProgressHUD::kind(), kit::ProgressHUD::Kind::Error);
}

TEST_F(BarScanControllerTest, AnAlbumPictureWithACodeSignsInAndOneWithoutSaysSo) {
    // The file names double as the identifiers by which the pictures are tapped in the album.
    putInAlbum("1-code.png", kit::testing::qrPicture(kPageCode, 5));
    putInAlbum("2-plain.png", kit::Image::filled(kit::Color::rgb(200, 200, 200), {80, 80}));
    auto scanner = openScanner();
    ASSERT_TRUE(keyArrived(*scanner));

    scanner->alumbBtnEvent();
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("2-plain.png"))) << driver->lastError();
    ASSERT_EQ(kit::AlertBase::shownAlerts().size(), 1u);
    EXPECT_EQ(kit::AlertBase::shownAlerts()[0]->message(), "该图片没有包含一个二维码！");
    ASSERT_TRUE(driver->answerAlert("确定"));
    driver->advance(0.5);
    // The flag true means the line is paused, so false here shows that closing the alert resumed
    // it.
    EXPECT_FALSE(scanner->readview->is_Anmotion) << "the line runs again";

    scanner->alumbBtnEvent();
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("1-code.png")));
    ASSERT_TRUE(driver->waitUntil([&] { return logins().size() == 1; }));
    EXPECT_EQ(logins()[0].formValue("t"), kPageCode);
}

TEST_F(BarScanControllerTest, TheScanWindowAndItsRegionOfInterestFollowTheScreen) {
    struct Case {
        double w, h;
        double side, x, y;
    };
    // The side is 200 points at a width of 375 and scales with it: 320 * 200 / 375 = 170.667. The
    // window is centred across the screen, so x is (320 - 170.667) / 2 = 74.667.
    for (const Case c : {Case{375, 667, 200, 87.5, 130}, Case{320, 568, 170.667, 74.667, 105.653},
                         Case{414, 736, 220.8, 96.6, 146.664}}) {
        SCOPED_TRACE(c.w);
        auto g = QRCodeReaderView::geometryFor(c.w, c.h);
        EXPECT_NEAR(g.side, c.side, 0.001);
        EXPECT_NEAR(g.x, c.x, 0.001);
        EXPECT_NEAR(g.originY, c.y, 0.001);
    }
    // The region is given in fractions with the axes swapped: x is the window's top over the
    // view's height, 130 / 603, and y its left over the width, 87.5 / 375. The view's own offset
    // of 64 is not subtracted, since the window's rectangle is already relative to the view.
    auto roi = QRCodeReaderView::getScanCrop({87.5, 130, 200, 200}, {0, 64, 375, 603});
    EXPECT_NEAR(roi.x, 130.0 / 603, 1e-9);
    EXPECT_NEAR(roi.y, 87.5 / 375, 1e-9);
    EXPECT_NEAR(roi.width, 200.0 / 603, 1e-9);
    EXPECT_NEAR(roi.height, 200.0 / 375, 1e-9);
}

// At 2 pixels a point the window begins 260 pixels down the frame, while this code is drawn from
// row 0. Neither a post nor the sound may follow.
TEST_F(BarScanControllerTest, ACodeOutsideTheScanWindowIsNotRead) {
    auto scanner = openScanner();
    ASSERT_TRUE(keyArrived(*scanner));
    // The code at the very top of the camera's picture, above the window.
    kit::CaptureDevice::feedFrame(kit::testing::qrPicture(kPageCode, 3, 750, 1206, 20, 0));
    driver->settle();
    driver->advance(0.1);
    EXPECT_TRUE(logins().empty());
    EXPECT_TRUE(kit::SystemSound::shared().played().empty());
}

TEST_F(BarScanControllerTest, TheCameraShowsThroughTheWindowAndThePanelCanBeRead) {
    useAssets();
    auto scanner = openScanner();
    ASSERT_TRUE(keyArrived(*scanner));
    driver->advance(1);
    // A green scene held before the camera.
    kit::CaptureDevice::feedFrame(kit::Image::filled(kit::Color::rgb(40, 170, 90), {750, 1206}));
    driver->settle();
    auto shot = kit::render::renderWindow(*driver->window(), 1);
    ASSERT_TRUE(shot);
    // The picture is written only when the variable names a directory; no check depends on it.
    if (const char* dir = std::getenv("VANTREL_PICTURES")) {
        kit::render::writePng(*shot, std::string(dir) + "/scanner.png");
    }
    auto reader = scanner->readview;
    const kit::Rect inWindow = reader->frameInWindow();
    const auto& screen = kit::Screen::main();
    const auto g = QRCodeReaderView::geometryFor(screen.width, screen.height);
    // The shot covers the whole window at one pixel a point, so the reader's offset in the window
    // is added to the geometry, which is relative to the reader.
    const Rgb middle = pixelAt(*shot, {inWindow.x + g.x + g.side / 2, inWindow.y + g.originY + g.side / 2});
    EXPECT_TRUE(nearRgb(middle, Rgb{40, 170, 90}, 12)) << middle.r << "," << middle.g << "," << middle.b;

    // The panel under the window: a light ground with dark text on it.
    std::shared_ptr<kit::View> panel;
    // The panel is recognised by the name of its picture among the reader's direct subviews.
    for (auto& v : reader->subviews()) {
        auto image = std::dynamic_pointer_cast<kit::ImageView>(v);
        if (image && image->image && image->image->name() == "di_qr_bottom_bg") panel = v;
    }
    ASSERT_TRUE(panel);
    const kit::Rect area = panel->frameInWindow();
    const Rgb ground = pixelAt(*shot, {area.x + 3, area.y + 3});
    // The three channels must add up to more than 600 of 765, an average above 200.
    EXPECT_GT(ground.r + ground.g + ground.b, 3 * 200) << "a light panel";
    EXPECT_GT(countLike(*shot, area, Rgb{0, 0, 0}, 90), 100) << "dark text on it";
}

TEST_F(BarScanControllerTest, TheLineFinishesItsSweepWhenPausedAndRestartsOnce) {
    auto scanner = openScanner();
    auto reader = scanner->readview;
    ASSERT_TRUE(reader->readLineView) << "the first appearance starts the line";
    EXPECT_FALSE(reader->is_AnmotionFinished);
    const double top = reader->originY;
    driver->advance(0.7);
    reader->is_Anmotion = true;  // pause during a sweep
    scanner->reStartScan();      // a restart during the sweep starts no second loop
    // The flag is set again because a restart lifts the pause; without it the line would go on
    // after this sweep instead of stopping.
    reader->is_Anmotion = true;
    driver->advance(0.8);
    EXPECT_TRUE(reader->is_AnmotionFinished);
    EXPECT_NEAR(reader->readLineView->frame().y, top + 200 - 5, 1e-9) << "stopped at the bottom";
    // The line's position cannot show that it runs again, since an animation puts the frame at its
    // end value at once. Only the finished flag turning false tells the new sweep from the stopped
    // line.
    scanner->reStartScan();
    EXPECT_NEAR(reader->readLineView->frame().y, top + 200 - 5, 1e-9) << "animations apply their end at once";
    EXPECT_FALSE(reader->is_AnmotionFinished);
}

}  // namespace
}  // namespace client
