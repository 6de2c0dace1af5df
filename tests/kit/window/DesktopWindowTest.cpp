// The desktop window on SDL's offscreen driver: after a change only what
// changed is sent to the window, and what it shows is still the whole
// picture the renderer draws afresh.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/render/Render.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "tests/kit/window/OffscreenWindowFixture.h"

namespace kit::window::desktop_window_test {

class DesktopWindowTest : public OffscreenWindowTest {
protected:
    void fillScreen() override {
        screen->backgroundColor = Color::rgb(240, 242, 245);
        title = std::make_shared<Label>(Rect{20, 20, 280, 30});
        title->setText("车友会");
        screen->addSubview(title);
        card = std::make_shared<View>(Rect{20, 300, 120, 80});
        card->backgroundColor = Color::rgb(30, 120, 220);
        card->layer().cornerRadius = 8;
        screen->addSubview(card);
    }

    void expectShowsTheFreshPicture() {
        auto fresh = render::renderWindow(*screen, 2);
        auto shown = desktop->shownPixels();
        ASSERT_TRUE(fresh && shown);
        ASSERT_EQ(shown->pixelWidth(), fresh->pixelWidth());
        ASSERT_EQ(shown->pixelHeight(), fresh->pixelHeight());
        EXPECT_TRUE(shown->pixels() == fresh->pixels());
    }

    static constexpr long kWholeScreen = 640L * 960L;
    std::shared_ptr<Label> title;
    std::shared_ptr<View> card;
};

TEST_F(DesktopWindowTest, OpensShowingTheWholeScreen) {
    EXPECT_EQ(desktop->framesUploaded(), 1);
    EXPECT_EQ(desktop->pixelsLastUploaded(), kWholeScreen);
    expectShowsTheFreshPicture();
}

TEST_F(DesktopWindowTest, AfterAChangeOnlyWhatChangedIsUploadedAndTheWholeStillMatches) {
    title->setText("车友会 · 新消息");
    desktop->update();
    EXPECT_EQ(desktop->framesUploaded(), 2);
    // The title's line, not the screen: well under a tenth of it.
    EXPECT_GT(desktop->pixelsLastUploaded(), 0);
    EXPECT_LT(desktop->pixelsLastUploaded(), kWholeScreen / 10);
    expectShowsTheFreshPicture();

    // Two changes far apart: both reach the window.
    title->setText("车友会");
    card->setFrame({180, 380, 120, 80});
    desktop->update();
    EXPECT_LT(desktop->pixelsLastUploaded(), kWholeScreen / 2);
    expectShowsTheFreshPicture();
}

TEST_F(DesktopWindowTest, NothingChangedUploadsNothingAndARedrawUploadsAll) {
    desktop->update();
    EXPECT_EQ(desktop->framesUploaded(), 1);
    desktop->redraw();
    EXPECT_EQ(desktop->framesUploaded(), 2);
    EXPECT_EQ(desktop->pixelsLastUploaded(), kWholeScreen);
    expectShowsTheFreshPicture();
}

}  // namespace kit::window::desktop_window_test
