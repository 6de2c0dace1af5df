#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kit/render/Render.h"
#include "kit/ui/Image.h"
#include "src/ui/TugloadBackNormalFooter.h"
#include "src/ui/TugloadFrameHeader.h"
#include "tests/kit/render/RenderFixture.h"

namespace kit::testsupport {
namespace {

const Rgb kControlPage{245, 245, 245};

class RefreshControlRender : public RenderTest {
protected:
    ImagePtr draw(View& view, const std::string& name) {
        view.layoutIfNeeded();
        auto picture = render::renderView(view, 2);
        // VANTREL_PICTURES=DIR keeps the pictures for a look.
        if (const char* dir = std::getenv("VANTREL_PICTURES")) render::writePng(*picture, std::string(dir) + "/" + name);
        return picture;
    }
};

TEST_F(RefreshControlRender, FooterShowsItsStateTextArrowAndEndOfListInPlace) {
    auto footer = client::TugloadComponent::create<client::TugloadBackNormalFooter>();
    footer->setFrame({0, 0, 375, 34});

    // Idle: the arrow left of centre, the text starting just left of the middle.
    auto idle = draw(*footer, "footer-idle.png");
    EXPECT_TRUE(near(at(*idle, {5, 5}), kControlPage));
    Rect arrow = footer->arrowView()->frame();
    EXPECT_NEAR(arrow.midX(), 375 * 0.65 - 100, 0.01);
    EXPECT_GT(countUnlike(*idle, {arrow.x, 0, arrow.width, 34}, kControlPage), 20);
    EXPECT_GT(countUnlike(*idle, {375 / 2.0 - 25, 0, 70, 34}, kControlPage), 20);
    EXPECT_EQ(countUnlike(*idle, {0, 0, arrow.x - 2, 34}, kControlPage), 0);
    EXPECT_EQ(countUnlike(*idle, {260, 0, 115, 34}, kControlPage), 0);

    // Loading: the arrow gives way to the spinner; the text stays where it was.
    footer->setState(client::TugloadComponent::Refreshing);
    auto loading = draw(*footer, "footer-loading.png");
    EXPECT_GT(countUnlike(*loading, {375 / 2.0 - 25, 0, 60, 34}, kControlPage), 20);
    EXPECT_EQ(countUnlike(*loading, {260, 0, 115, 34}, kControlPage), 0);

    // No more data: only the text, centred across the whole footer.
    footer->endRefreshingWithNoMoreData();
    auto done = draw(*footer, "footer-nomore.png");
    int left = countUnlike(*done, {0, 0, 187.5, 34}, kControlPage);
    int right = countUnlike(*done, {187.5, 0, 187.5, 34}, kControlPage);
    EXPECT_GT(left, 50);
    EXPECT_GT(right, 50);
    EXPECT_LT(std::abs(left - right), (left + right) / 3);
    EXPECT_EQ(countUnlike(*done, {0, 0, 90, 34}, kControlPage), 0);
}

TEST_F(RefreshControlRender, HeaderShowsTwoLinesRightOfCentreAndFramesLeftOfIt) {
    // One frame picture for the pull, as the app's resources would give.
    auto frame = Image::filled(Color::rgb(0, 120, 220), {30, 30}, 2);
    auto header = client::TugloadComponent::create<client::TugloadFrameHeader>();
    header->setFrame({0, 0, 375, 44});
    header->setImages({frame}, client::TugloadComponent::Idle);
    header->setPullingPercent(0.5);
    auto picture = draw(*header, "header-idle.png");

    double textX = 375 / 2.0 - 10;
    EXPECT_GT(countUnlike(*picture, {textX, 0, 120, 22}, kControlPage), 20);   // "下拉刷新"
    EXPECT_GT(countUnlike(*picture, {textX, 22, 160, 22}, kControlPage), 20);  // "最后更新:无记录"
    // The frame ends 15 points left of the centre, vertically centred.
    EXPECT_TRUE(near(at(*picture, {375 / 2.0 - 15 - 15, 22}), Rgb{0, 120, 220}));
    EXPECT_TRUE(near(at(*picture, {375 / 2.0 - 15 + 3, 22}), kControlPage));
    EXPECT_EQ(countUnlike(*picture, {0, 0, 375 / 2.0 - 50, 44}, kControlPage), 0);
}

}  // namespace
}  // namespace kit::testsupport
