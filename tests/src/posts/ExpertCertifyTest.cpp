// The expert application: its checks in order, a camera photo staged as
// "selfExp.jpg", and the two requests.

#include <gtest/gtest.h>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/ImageCodec.h"
#include "kit/ui/ProgressHUD.h"
#include "src/posts/ExpertViewController.h"
#include "tests/src/posts/QuestionTest.h"

namespace client::question_test {
namespace {

using kit::Value;

class ExpertCertifyTest : public QuestionTest {
protected:
    std::shared_ptr<ExpertViewController> openExpert() {
        auto screen =
            std::dynamic_pointer_cast<ExpertViewController>(ScreenRouter::push(*nav, "expertCertify", "", {}));
        driver->settle();
        return screen;
    }
    void takePhoto(ExpertViewController& screen, kit::Size size) {
        kit::CaptureDevice::setStillPicture(kit::Image::filled(kit::Color::rgb(90, 90, 90), size));
        ASSERT_TRUE(driver->tap(screen.photoImg));
        ASSERT_TRUE(driver->answerAlert("拍照"));
        driver->advance(0.5);
        ASSERT_TRUE(driver->tap("拍照")) << driver->lastError();
        driver->advance(0.5);
        driver->advance(0.5);
    }
    void finish() {
        ASSERT_TRUE(driver->tap("完成"));
        driver->settle();
    }
};

TEST_F(ExpertCertifyTest, ChecksComeInOrderAndNothingIsSentUntilTheyPass) {
    auto screen = openExpert();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(driver->sees("专家认证"));
    EXPECT_EQ(screen->photoImg->image->name(), "us_cer_add");
    struct Case {
        const char* phone;
        const char* error;
    };
    const Case cases[] = {
        {"", "请输入您的联系方式"},
        {"12345", "手机号码格式有误"},
        {"18,12345678", "手机号码格式有误"},
        {"13912345678", "请上传能证明您是专家的相关证件哦"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phone);
        screen->phoneTextField->setText(c.phone);
        finish();
        EXPECT_EQ(kit::ProgressHUD::status(), c.error);
    }
    EXPECT_EQ(received("QA_platform", 23), 0);
    EXPECT_EQ(received("vantrel_account", 1), 0);
}

TEST_F(ExpertCertifyTest, APhotoAndANumberGoOutAndTheScreenCloses) {
    auto screen = openExpert();
    ASSERT_TRUE(screen);
    takePhoto(*screen, {80, 60});
    EXPECT_EQ(screen->photoImg->tag, ExpertViewController::kChosenTag);
    // A second photo replaces the first.
    takePhoto(*screen, {40, 30});
    auto bytes = kit::file::read(kit::Sandbox::documentPath("selfExp.jpg"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(kit::ImageCodec::decode(*bytes)->size(), (kit::Size{40, 30}));

    // The contact number is refused, the application still goes through.
    backend().script({"vantrel_account", 1}, Value{{"result", Value{{"status", 1}, {"reason", ""}}}, {"status", 0}});
    screen->phoneTextField->setText("13912345678");
    finish();
    // The screen closes on the application's reply; the contact number goes
    // out beside it, so each request is waited for before it is read.
    ASSERT_TRUE(driver->waitUntil([&] {
        return nav->topViewController() == root && received("vantrel_account", 1) == 1 && received("QA_platform", 23) == 1;
    }));
    EXPECT_EQ(lastData("vantrel_account", 1), (Value{{"userinfo", Value{{"ref_phone", "13912345678"}}}, {"type", 2}}));
    EXPECT_EQ(lastData("QA_platform", 23), (Value{{"op_type", 2}, {"cert_type", 2}, {"fsuffix", "jpg"}}));
    bool photoSent = false;
    for (const auto& r : backend().requests()) photoSent = photoSent || (r.funid == 23 && r.file && r.file->size > 0);
    EXPECT_TRUE(photoSent);
}

TEST_F(ExpertCertifyTest, WithoutAReadablePhotoTheStandInRefusesTheApplication) {
    auto screen = openExpert();
    ASSERT_TRUE(screen);
    // A photo that cannot be written does not count as chosen.
    EXPECT_FALSE(screen->saveImage(kit::Image()));
    EXPECT_NE(screen->photoImg->tag, ExpertViewController::kChosenTag);
    EXPECT_FALSE(kit::file::exists(kit::Sandbox::documentPath("selfExp.jpg")));
}

}  // namespace
}  // namespace client::question_test
