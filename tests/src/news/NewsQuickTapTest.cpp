// A person goes back from an article to the feed and taps a picture-news
// row while the feed still slides in: the gallery opens on top, drawn as
// when the tap came after the slide had ended.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "kit/render/Render.h"
#include "src/news/DetailsViewController.h"
#include "src/news/ImageNewsScreens.h"
#include "src/news/NewsGalleryController.h"
#include "src/news/NewsImageCell.h"
#include "tests/src/news/NewsTabTest.h"

namespace client::news_test {
namespace {

class NewsQuickTapTest : public NewsTabTest {
protected:
    void SetUp() override {
        NewsTabTest::SetUp();
        registerImageNewsScreens();
    }

    struct Look {
        std::string tree;
        kit::ImagePtr picture;
    };
    // From the feed into an article and back; `later` seconds after the
    // back button, a tap on the picture-news row; what shows 3 s on.
    Look tapAfterBack(double later) {
        launch();
        EXPECT_TRUE(driver->tap("澜岳S5对比北辰X3：空间谁更实用")) << driver->lastError();
        settleReplies();
        driver->advance(2);
        EXPECT_TRUE(driver->visibleController<DetailsViewController>());
        EXPECT_TRUE(driver->back()) << driver->lastError();
        driver->advance(later);
        EXPECT_TRUE(driver->tap(driver->first<NewsImageCell>())) << driver->lastError();
        settleReplies();
        auto gallery = driver->visibleController<NewsGalleryController>();
        EXPECT_TRUE(gallery);
        if (gallery) {
            driver->waitUntil([&] {
                return std::none_of(gallery->photos().begin(), gallery->photos().end(), [](const auto& p) {
                    return p->state() == kit::BrowserPhoto::State::Loading;
                });
            });
        }
        driver->advance(3);
        auto picture = kit::render::renderWindow(*driver->window(), 1);
        if (const char* dir = std::getenv("VANTREL_PICTURES")) {
            kit::render::writePng(*picture, std::string(dir) + "/gallery-" + std::to_string(later) + ".png");
        }
        return {driver->tree(), picture};
    }
};

TEST_F(NewsQuickTapTest, AGalleryOpenedWhileTheFeedSlidesBackIsDrawnOnTop) {
    const Look quick = tapAfterBack(0.55);
    const Look paused = tapAfterBack(3);
    EXPECT_EQ(quick.tree, paused.tree);
    EXPECT_TRUE(quick.picture->pixels() == paused.picture->pixels());
    EXPECT_NE(quick.tree.find("1/6"), std::string::npos) << "the gallery's index shows";
    EXPECT_EQ(quick.tree.find("澜岳S5对比北辰X3"), std::string::npos) << "the feed lies under it";
}

}  // namespace
}  // namespace client::news_test
