/*
 * Drives the sync panel as a user would, from the signed-in scanner through picking pictures to
 * sending them. One tap on the sync button sets off two stages: the pictures go to the storage
 * route, then the addresses gained go to the editor in a single list. Several tests replace one of
 * those routes to make a stage fail, then check what stays in the panel's picture and address
 * arrays for the next attempt. The rest look at the grid's size and limit and at the camera path.
 */
#include "src/media/QRUploadView.h"

#include <gtest/gtest.h>

#include <atomic>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/CaptureDevice.h"
#include "kit/ui/AlertBase.h"
#include "kit/ui/ProgressHUD.h"
#include "src/media/BarScanController.h"
#include "src/media/DistributeCollectionCell.h"
#include "tests/src/media/MediaScreenTest.h"

namespace client {
namespace {

using kit::testing::Query;

class QRUploadViewTest : public testsupport::MediaScreenTest {
protected:
    // The scanner signed in to the editor, its sync panel showing.
    std::shared_ptr<QRUploadView> signedInPanel() {
        scanner = std::make_shared<BarScanController>();
        root->presentViewController(scanner, false);
        driver->settle();
        // The page code is handed over only once the scanner has its own key, and the panel is
        // used only once it has its upload key, which the sync request later carries as pkey.
        // EXPECT is used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(driver->waitUntil([&] { return !scanner->codeKey.empty(); }));
        scanner->readerScanResult(kPageCode);
        EXPECT_TRUE(driver->waitUntil([&] { return !scanner->upLoadView()->uploadKey.empty(); }));
        driver->advance(2.7);
        return scanner->upLoadView();
    }
    // Pictures are tapped in the order given. A failed ASSERT leaves only this helper, not the
    // test that called it, so the caller carries on after it.
    void pickFromAlbum(const std::vector<std::string>& names) {
        ASSERT_TRUE(driver->tap(Query::identifier("addPicture")));
        ASSERT_TRUE(driver->answerAlert("从相册中选取"));
        driver->advance(0.5);
        for (const auto& name : names) ASSERT_TRUE(driver->tap(Query::identifier(name)));
        ASSERT_TRUE(driver->tap(Query::textContaining("完成")));
        driver->advance(0.5);
    }
    std::vector<backend::HttpCall> calls(const std::string& path) {
        std::vector<backend::HttpCall> found;
        for (auto& call : backend().routeCalls()) {
            if (call.path == path) found.push_back(call);
        }
        return found;
    }
    // Names run p0.png, p1.png and on, which are the identifiers the picker is tapped by. Red
    // steps by 40, so picture 0 has 0, picture 1 has 40 and picture 2 has 80.
    void fillAlbum(int count) {
        for (int i = 0; i < count; ++i) {
            putInAlbum("p" + std::to_string(i) + ".png",
                       kit::Image::filled(kit::Color::rgb(40 * i % 255, 90, 160), {60, 40}));
        }
    }
    std::shared_ptr<BarScanController> scanner;
};

TEST_F(QRUploadViewTest, PickedPicturesAreUploadedAndTheirAddressesSentToTheEditor) {
    fillAlbum(3);
    auto panel = signedInPanel();
    pickFromAlbum({"p2.png", "p0.png", "p1.png"});
    ASSERT_EQ(panel->collect->dataArray.size(), 3u);

    ASSERT_TRUE(driver->tap("立即同步素材")) << driver->lastError();
    // The editor's call comes after the uploads, so once it is recorded the storage calls can be
    // counted without a further wait.
    ASSERT_TRUE(driver->waitUntil([&] { return calls("/edit_back/edit/upload").size() == 1; }));
    // The token the account service issued is kept and sent with every upload.
    const std::string token = kit::UserDefaults::standard().stringForKey("QiNiuToken");
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(calls("/storage/upload").size(), 3u);
    for (const auto& upload : calls("/storage/upload")) EXPECT_EQ(upload.formValue("token"), token);
    auto sent = calls("/edit_back/edit/upload")[0];
    EXPECT_EQ(sent.formValue("pkey"), panel->uploadKey);
    auto urls = kit::json::parse(sent.formValue("urls"));
    ASSERT_TRUE(urls && urls->isArray());
    EXPECT_EQ(urls->size(), 3u);
    EXPECT_EQ(urls->at(0).stringValue().rfind("http://", 0), 0u);
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "已同步3张图片到编辑器"; }));
    EXPECT_TRUE(panel->collect->dataArray.empty());
    EXPECT_TRUE(panel->urlArray.empty());
}

TEST_F(QRUploadViewTest, AFailedPictureIsReportedAndTheOthersAreStillSent) {
    fillAlbum(3);
    auto panel = signedInPanel();
    pickFromAlbum({"p0.png", "p1.png", "p2.png"});
    // The storage refuses the first upload it receives.
    int uploads = 0;
    // The first upload gets 503 and the other two succeed, so the list holds two addresses and one
    // picture remains. Both successes return the same key, so two addresses are expected even when
    // storage keys repeat.
    backend().addRoute("POST", "/storage/upload", [&](backend::RouteCall&) {
        return ++uploads == 1 ? backend::HttpReply::text("busy", 503)
                              : backend::HttpReply::json(kit::Value{{"key", "post/x"}, {"hash", "x"}});
    });
    ASSERT_TRUE(driver->tap("立即同步素材"));
    ASSERT_TRUE(driver->waitUntil([&] { return calls("/edit_back/edit/upload").size() == 1; }));
    auto urls = kit::json::parse(calls("/edit_back/edit/upload")[0].formValue("urls"));
    ASSERT_TRUE(urls);
    EXPECT_EQ(urls->size(), 2u);
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "1张图片未能同步，请重新同步"; }));
    EXPECT_EQ(panel->collect->dataArray.size(), 1u) << "the picture that failed stays for the next sync";
}

TEST_F(QRUploadViewTest, EveryUploadFailingSendsNothing) {
    fillAlbum(2);
    auto panel = signedInPanel();
    pickFromAlbum({"p0.png", "p1.png"});
    backend().addRoute("POST", "/storage/upload", [](backend::RouteCall&) { return backend::HttpReply::text("no", 500); });
    ASSERT_TRUE(driver->tap("立即同步素材"));
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "同步失败"; }));
    // With no address gained there is nothing to tell the editor, so its route must stay uncalled,
    // both pictures stay in the grid and the button has to accept another tap.
    EXPECT_TRUE(calls("/edit_back/edit/upload").empty());
    EXPECT_EQ(panel->collect->dataArray.size(), 2u);
    EXPECT_TRUE(panel->sendBtn->userInteractionEnabled);
}

TEST_F(QRUploadViewTest, ARefusedListIsSentAgainWithoutUploadingAgain) {
    fillAlbum(1);
    auto panel = signedInPanel();
    pickFromAlbum({"p0.png"});
    int editorCalls = 0;
    backend().addRoute("POST", "/edit_back/edit/upload", [&](backend::RouteCall&) {
        ++editorCalls;
        return backend::HttpReply::json(kit::Value{{"status", 0}, {"datas", {{"content", "素材空间已满"}}}});
    });
    ASSERT_TRUE(driver->tap("立即同步素材"));
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "素材空间已满"; }));
    // The uploaded address is held over the refusal. The second tap therefore goes straight to the
    // editor: two editor calls, yet still one storage upload.
    EXPECT_EQ(panel->urlArray.size(), 1u);
    ASSERT_TRUE(driver->tap("立即同步素材"));
    ASSERT_TRUE(driver->waitUntil([&] { return editorCalls == 2; }));
    EXPECT_EQ(calls("/storage/upload").size(), 1u);
}

TEST_F(QRUploadViewTest, AnEditorReplyWithoutJsonLetsTheButtonSendAgain) {
    fillAlbum(1);
    auto panel = signedInPanel();
    pickFromAlbum({"p0.png"});
    std::atomic<int> editorCalls = 0;
    std::string body;  // changed only while no request is in flight
    backend().addRoute("POST", "/edit_back/edit/upload", [&](backend::RouteCall&) {
        ++editorCalls;
        return backend::HttpReply::text(body, 200);
    });
    int sent = 0;
    for (const char* answer : {"", "<html>busy</html>"}) {
        SCOPED_TRACE(std::string("body \"") + answer + "\"");
        body = answer;
        ASSERT_TRUE(driver->tap("立即同步素材"));
        ++sent;
        // Waiting for the handler's count first ties the button check below to this round's
        // request rather than to the state before it.
        ASSERT_TRUE(driver->waitUntil([&] { return editorCalls == sent; }));
        ASSERT_TRUE(driver->waitUntil([&] { return panel->sendBtn->userInteractionEnabled; }));
        EXPECT_EQ(panel->collect->dataArray.size(), 1u);
    }
}

TEST_F(QRUploadViewTest, NothingToSendSaysSo) {
    auto panel = signedInPanel();
    ASSERT_TRUE(driver->tap("立即同步素材"));
    EXPECT_EQ(kit::ProgressHUD::status(), "你必须选择至少一张图片进行上传");
}

TEST_F(QRUploadViewTest, TheGridGrowsARowForEveryFourPictures) {
    auto panel = signedInPanel();
    ASSERT_NEAR(panel->radius, 78.25, 1e-9);
    auto picture = kit::Image::filled(kit::Color::black(), {4, 4});
    panel->collect->dataArray.assign(3, picture);
    panel->refreshUI();
    // The heights work out as rows of 78.25 with 10 above, between and below. Three pictures and
    // the add button fill one row: 78.25 + 20 = 98.25. A fourth picture pushes the button into a
    // second row: 2 × 78.25 + 30 = 186.5. The outer view adds 20 to either, and with four pictures
    // the inner collection is a further 78.25 taller than its rows need.
    EXPECT_NEAR(panel->collect->frame().height, 98.25 + 20, 1e-9);
    EXPECT_NEAR(panel->collect->collection()->frame().height, 98.25, 1e-9);
    panel->collect->dataArray.assign(4, picture);
    panel->refreshUI();
    EXPECT_NEAR(panel->collect->frame().height, 186.5 + 20, 1e-9);
    EXPECT_NEAR(panel->collect->collection()->frame().height, 186.5 + 78.25, 1e-9);
    EXPECT_NEAR(panel->scroll->contentSize().height, 206.5, 1e-9);
}

TEST_F(QRUploadViewTest, TheAlbumPickerIsLimitedToWhatTheGridStillTakes) {
    fillAlbum(4);
    auto panel = signedInPanel();
    // 14 kept and 2 picked make 16, the count at which the add button is hidden.
    panel->collect->dataArray.assign(14, kit::Image::filled(kit::Color::black(), {4, 4}));
    pickFromAlbum({"p0.png", "p1.png"});
    EXPECT_EQ(panel->collect->dataArray.size(), 16u);
    EXPECT_TRUE(panel->collect->addButton()->hidden);
}

TEST_F(QRUploadViewTest, ACameraPictureJoinsTheGridAndTheAlbum) {
    auto panel = signedInPanel();
    kit::CaptureDevice::setStillPicture(kit::Image::filled(kit::Color::rgb(255, 0, 0), {30, 30}));
    ASSERT_TRUE(driver->tap(Query::identifier("addPicture")));
    ASSERT_TRUE(driver->answerAlert("拍照"));
    driver->advance(0.5);
    ASSERT_TRUE(driver->tap("拍照"));
    // The two advances bracket the delay: nothing is kept after 0.4 seconds, and the picture is
    // there by 0.9.
    driver->advance(0.4);
    EXPECT_TRUE(panel->collect->dataArray.empty()) << "kept half a second after the picker has gone";
    driver->advance(0.5);
    ASSERT_EQ(panel->collect->dataArray.size(), 1u);
    const kit::Color kept = panel->collect->dataArray[0]->pixel(5, 5);  // through a JPEG file
    // JPEG is lossy, so the colour is checked within bounds instead of for equality.
    EXPECT_GT(kept.r, 0.95);
    EXPECT_LT(kept.b, 0.05);
    EXPECT_EQ(kit::PhotoLibrary::savedCount(), 1);
}

TEST_F(QRUploadViewTest, TwoPicturesKeptInOneSecondAreBothKept) {
    auto panel = signedInPanel();
    panel->delayToSaveImage(kit::Image::filled(kit::Color::rgb(255, 0, 0), {30, 30}));
    panel->delayToSaveImage(kit::Image::filled(kit::Color::rgb(0, 0, 255), {30, 30}));
    ASSERT_EQ(panel->collect->dataArray.size(), 2u);
    // Files are named after the whole second. No time is advanced between the two calls, so both
    // want the same name and the second gets -1 added.
    const std::string stem = kit::Sandbox::documents() + "/" + std::to_string(static_cast<long>(kit::Clock::now()));
    EXPECT_TRUE(kit::file::exists(stem + ".jpg"));
    EXPECT_TRUE(kit::file::exists(stem + "-1.jpg"));
}

TEST_F(QRUploadViewTest, ADeniedCameraExplainsWhereToAllowIt) {
    auto panel = signedInPanel();
    kit::CaptureDevice::setAuthorizationStatus(kit::AuthorizationStatus::Denied);
    ASSERT_TRUE(driver->tap(Query::identifier("addPicture")));
    ASSERT_TRUE(driver->answerAlert("拍照"));
    ASSERT_EQ(kit::AlertBase::shownAlerts().size(), 1u);
    EXPECT_EQ(kit::AlertBase::shownAlerts()[0]->title(), "温馨提示");
    EXPECT_EQ(kit::AlertBase::shownAlerts()[0]->message(), "请在设置-隐私-相机 Zelvora 开启访问权限");
}

}  // namespace
}  // namespace client
