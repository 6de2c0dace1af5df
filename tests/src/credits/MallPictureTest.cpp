// The goods mall drawn: the grid under its head, the goods page with an
// address, and the address form with its region picker up.  With
// VANTREL_PICTURES set the pictures are written there to be looked at.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "kit/render/Render.h"
#include "kit/ui/Window.h"
#include "src/credits/AddressViewController.h"
#include "src/credits/ExchangeCell.h"
#include "tests/src/credits/MallTest.h"
#include "tests/src/support/RepliesHandled.h"

namespace client::credits_test {
namespace {

// Renders mall screens to an image and compares chosen pixels with the colours expected there. A
// test opens its screen through the MallTest helpers or the navigation stack, then calls
// picture(), which settles the screen and renders it at scale 1, so that frames in window
// coordinates serve directly as pixel coordinates. The comparison lets red, green and blue differ
// by 8/255 apiece and ignores alpha.
bool similar(kit::Color a, kit::Color b, double tolerance = 8.0 / 255) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class MallPictureTest : public MallTest {
protected:
    void SetUp() override {
        MallTest::SetUp();
        useAssets();
    }
    kit::ImagePtr picture(const std::string& name) {
        // The clock moves first so that timed work can run; settle() comes after the replies, so
        // the render shows what they changed.
        driver->advance(1);
        EXPECT_TRUE(testsupport::repliesHandled());
        driver->settle();
        auto image = kit::render::renderWindow(*driver->window(), 1);
        if (const char* dir = std::getenv("VANTREL_PICTURES"); dir && image) {
            kit::render::writePng(*image, std::string(dir) + "/" + name);
        }
        return image;
    }
};

TEST_F(MallPictureTest, TheGridUnderItsHead) {
    auto mall = openMall();
    ASSERT_TRUE(mall);
    auto cell = std::dynamic_pointer_cast<ExchangeCell>(mall->collectionView->cellForItem(kit::IndexPath::forItem(0, 0)));
    ASSERT_TRUE(cell);
    // Until the goods image has loaded the cell holds a placeholder, which would end up in the
    // picture.
    ASSERT_TRUE(driver->waitUntil([&] { return cell->goodsImg->image && !cell->goodsImg->image->isPlaceholder(); }));
    // The scroll comes before the render and the frames are read after it, so they match the
    // cell's place in the picture.
    mall->collectionView->setContentOffset({0, 300});
    auto image = picture("mall_grid.png");
    ASSERT_TRUE(image);
    // The grid's grey between white cells, and the hot badge's red on its cell.
    const kit::Rect frame = cell->frameInWindow();
    EXPECT_TRUE(similar(image->pixel(8, int(frame.maxY()) - 20), kit::Color::rgb(245, 245, 245)));
    EXPECT_TRUE(similar(image->pixel(int(frame.x) + 20, int(frame.maxY()) - 8), kit::Color::white()));
    const kit::Rect badge = cell->hotImg->frameInWindow();
    bool red = false;
    // One strongly red pixel is enough: red above 0.8 (204 of 255), green and blue below 0.4
    // (102).
    for (int x = int(badge.x); x < int(badge.maxX()); ++x) {
        for (int y = int(badge.y); y < int(badge.maxY()); ++y) {
            const kit::Color c = image->pixel(x, y);
            red = red || (c.r > 0.8 && c.g < 0.4 && c.b < 0.4);
        }
    }
    EXPECT_TRUE(red);
}

TEST_F(MallPictureTest, TheGoodsPageWithItsAddress) {
    auto goods = openGoods("601");
    ASSERT_TRUE(goods);
    auto image = picture("mall_goods.png");
    ASSERT_TRUE(image);
    // The yellow button on the white bar, the orange price.
    const kit::Rect button = goods->exchanageBtn->frameInWindow();
    EXPECT_TRUE(similar(image->pixel(int(button.x) + 6, int(button.midY())), kit::Color::rgb(255, 200, 0)));
    const kit::Rect price = goods->priceLab->frameInWindow();
    bool orange = false;
    // Glyph strokes cover only part of the label, so a 60-pixel row through its middle is searched
    // for one orange pixel.
    for (int x = int(price.x); x < int(price.x) + 60; ++x) {
        const kit::Color c = image->pixel(x, int(price.midY()));
        orange = orange || (c.r > 0.9 && c.g > 0.2 && c.g < 0.5 && c.b < 0.25);
    }
    EXPECT_TRUE(orange);
}

TEST_F(MallPictureTest, TheRegionPickerInTheKeyboardsPlace) {
    auto form = std::make_shared<AddressViewController>();
    nav->pushViewController(form, false);
    driver->settle();
    ASSERT_TRUE(driver->tap(form->addressTextField));
    ASSERT_TRUE(driver->pick("广东省"));
    auto image = picture("mall_region_picker.png");
    ASSERT_TRUE(image);
    const kit::Rect bar = form->toolBar()->frameInWindow();
    // A top edge below y = 300 puts the bar low in the window, where a keyboard would stand.
    EXPECT_GT(bar.y, 300);
    EXPECT_TRUE(similar(image->pixel(20, int(bar.midY())), kit::Color::white()));
}

}  // namespace
}  // namespace client::credits_test
