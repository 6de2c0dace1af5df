// The about page: the version, and the download code read back by zbar from
// the page's picture, black on transparent, sharp at any length.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/QrReader.h"
#include "kit/render/Render.h"
#include "kit/ui/Window.h"
#include "src/user/AboutViewController.h"
#include "tests/src/user/UserSettingsTest.h"

namespace client::user_test {
namespace {

constexpr const char* kDownload = "https://www.vantrel.test/download?from=about";

// Opens the about page with a chosen address and explanation, which the page takes from the user
// defaults, and can picture the whole window.
class AboutViewControllerTest : public UserSettingsTest {
protected:
    std::shared_ptr<AboutViewController> openAbout(const std::string& code, const std::string& info) {
        auto& defaults = kit::UserDefaults::standard();
        // Both settings are written before the page opens, and an empty string is written too, so
        // nothing from an earlier opening in the same test remains.
        defaults.set("qrcode", code);
        defaults.set("qrcode_info", info);
        auto page = open<AboutViewController>("about");
        // Background work is drained first and the driver settles afterwards, so that results
        // handed back to the page are in place before a test looks at it.
        kit::dispatch::drainBackground();
        driver->settle();
        return page;
    }
    kit::ImagePtr picture(const std::string& name) {
        driver->settle();
        // Rendered at scale 2, so a point in the window becomes two pixels each way; the pixel
        // lookups below multiply by 2 for this reason. The picture is written to disk only when
        // the environment variable names a directory.
        auto image = kit::render::renderWindow(*driver->window(), 2);
        if (const char* dir = std::getenv("VANTREL_PICTURES"); dir && image) {
            kit::render::writePng(*image, std::string(dir) + "/" + name);
        }
        return image;
    }
};

TEST_F(AboutViewControllerTest, TheCodeOfTheDownloadAddressReadsBackFromThePicture) {
    kit::Bundle::main().shortVersion = "2.3.1";
    auto page = openAbout(kDownload, "扫描二维码，下载托凡客户端");
    EXPECT_TRUE(driver->sees("关于我们"));
    EXPECT_TRUE(driver->sees("版本号：V2.3.1"));
    EXPECT_TRUE(driver->sees("扫描二维码，下载托凡客户端"));
    auto code = page->qrcodeImgView.lock()->image;
    ASSERT_TRUE(code);
    EXPECT_EQ(code->pixelWidth(), 90);
    EXPECT_EQ(code->pixelHeight(), 90);
    // Only black and fully transparent pixels.
    int dark = 0, clear = 0;
    for (int y = 0; y < 90; ++y) {
        for (int x = 0; x < 90; ++x) {
            kit::Color c = code->pixel(x, y);
            if (c.a == 0) {
                ++clear;
            } else {
                EXPECT_EQ(c, kit::Color::black()) << x << "," << y;
                ++dark;
            }
        }
    }
    // Without these two counts an image that is entirely clear or entirely black would pass the
    // loop above.
    EXPECT_GT(dark, 0);
    EXPECT_GT(clear, 0);

    auto shot = picture("about.png");
    ASSERT_TRUE(shot);
    // The page's own background shows through the light modules.
    const kit::Rect frame = page->qrcodeImgView.lock()->frame();
    bool backgroundSeen = false;
    // Looks along the top row for a clear pixel and checks the same spot in the window. One image
    // pixel covers one point here, so column x is found at (frame.x + x) * 2. One match is enough.
    for (int x = 0; x < 90 && !backgroundSeen; ++x) {
        if (code->pixel(x, 0).a == 0) {
            backgroundSeen = shot->pixel(int((frame.x + x) * 2), int(frame.y * 2)) == kit::Color::rgb(245, 245, 245);
        }
    }
    EXPECT_TRUE(backgroundSeen);
    auto symbols = kit::QrReader::read(*shot, {kit::QrReader::kQR});
    ASSERT_EQ(symbols.size(), 1u);
    EXPECT_EQ(symbols[0].text, kDownload);
}

TEST_F(AboutViewControllerTest, ALongerAddressHasMoreModulesAndStaysNinetyPixels) {
    // Adds 9 characters of parameter name and 120 letters, enough to need a larger symbol than the
    // plain address.
    const std::string longer = std::string(kDownload) + "&channel=" + std::string(120, 'a');
    auto shortCode = AboutViewController::createQRForString(kDownload);
    auto longCode = AboutViewController::createQRForString(longer);
    ASSERT_TRUE(shortCode && longCode);
    EXPECT_GT(longCode->width, shortCode->width);
    for (const auto& text : {std::string(kDownload), longer}) {
        auto image = AboutViewController::codeImage(text);
        ASSERT_TRUE(image);
        EXPECT_LE(image->pixelWidth(), 90);
        // More modules must fit into the same picture, so the side may fall one pixel short of 90
        // but never exceed it.
        EXPECT_GE(image->pixelWidth(), 89);
        EXPECT_EQ(image->pixelWidth(), image->pixelHeight());
    }
}

TEST_F(AboutViewControllerTest, TheRecolouringSplitsAtTheLightGrey) {
    struct Case {
        kit::Color in;
        bool transparent;
    };
    // The channels are compared as one number with red highest, not one by one or by brightness.
    // 0x9A0000 lies above 0x999999 and turns clear although green and blue are zero; 0x98FFFF lies
    // below it and stays opaque although it looks much lighter.
    const std::vector<Case> cases{{kit::Color::rgb(0x99, 0x99, 0x99), true},
                                  {kit::Color::rgb(0x99, 0x99, 0x98), false},
                                  {kit::Color::rgb(0x9A, 0x00, 0x00), true},
                                  {kit::Color::rgb(0x98, 0xFF, 0xFF), false},
                                  {kit::Color::white(), true},
                                  {kit::Color::black(), false}};
    for (const Case& c : cases) {
        auto out = AboutViewController::imageBlackToTransparent(*kit::Image::filled(c.in, {1, 1}), 0, 0, 0);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->pixel(0, 0).a == 0, c.transparent) << c.in.r << " " << c.in.g << " " << c.in.b;
    }
}

TEST_F(AboutViewControllerTest, NoCodeForAnEmptyOrOversizedAddress) {
    // A QR code holds at most 2953 bytes in byte mode, and the 3000 lowercase letters alone exceed
    // that, so no symbol can be made. The page must then show an empty picture rather than fail.
    for (const std::string& text : {std::string(), std::string(3000, '7') + std::string(3000, 'x')}) {
        auto page = openAbout(text, "");
        EXPECT_FALSE(page->qrcodeImgView.lock()->image);
        EXPECT_TRUE(page->qrcodeExplain.lock()->text().empty());
        // Leaves the page so that the next round opens it from the same place.
        driver->back();
    }
}

}  // namespace
}  // namespace client::user_test
