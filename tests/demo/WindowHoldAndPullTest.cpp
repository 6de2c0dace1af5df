// The client's views in a desktop window held and pulled with the mouse, its
// events pushed through SDL's own queue (offscreen driver): hold-to-talk
// records while the button is held, and a pulled list shows its refresh
// header's states before the button is let go.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/render/Render.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Window.h"
#include "kit/window/DesktopWindow.h"
#include "kit/window/ViewInput.h"
#include "src/media/RecorderView.h"
#include "tests/src/media/RecorderPanelFixture.h"
#include "tests/src/ui/RefreshListFixture.h"
#include "tests/support/SdlMouse.h"

namespace client {
namespace {

// A desktop window on a key window, and the mouse on it.
class MouseWindow {
public:
    explicit MouseWindow(const std::shared_ptr<kit::Window>& window) : input_(window), desktop_(window, input_, options()) {}
    bool open() { return desktop_.open(); }
    const std::string& error() const { return desktop_.error(); }

    void down(kit::Point at) { kit::testsupport::pushMouse(SDL_MOUSEBUTTONDOWN, at); }
    void move(kit::Point at) { kit::testsupport::pushMouse(SDL_MOUSEMOTION, at); }
    void up(kit::Point at) { kit::testsupport::pushMouse(SDL_MOUSEBUTTONUP, at); }
    // The window takes what was pushed, runs what is due and draws.
    bool frame() { return desktop_.frame(); }
    kit::window::DesktopWindow& desktop() { return desktop_; }

private:
    // The window's time is the fixture's manual clock: input is felt at the
    // clock's time, and the finger rests as long as the clock is moved.
    static kit::window::DesktopWindow::Options options() {
        kit::window::DesktopWindow::Options o;
        o.videoDriver = "offscreen";
        o.followManualClock = true;
        return o;
    }

    kit::window::ViewInput input_;
    kit::window::DesktopWindow desktop_;
};

class HoldToTalkInWindowTest : public recordertest::RecorderViewTest {
protected:
    void SetUp() override {
        RecorderViewTest::SetUp();
        mouse = std::make_unique<MouseWindow>(driver->window());
        ASSERT_TRUE(mouse->open()) << mouse->error();
    }
    void TearDown() override {
        mouse.reset();
        RecorderViewTest::TearDown();
    }
    std::unique_ptr<MouseWindow> mouse;
};

TEST_F(HoldToTalkInWindowTest, HoldingTheButtonRecordsAndTheLiftEndsTheClip) {
    const kit::Point button = panel->recordBtn->convertPoint(panel->recordBtn->bounds().center(), nullptr);
    ASSERT_EQ(status(), "准备就绪");
    mouse->down(button);
    ASSERT_TRUE(mouse->frame());
    // Recording while held, and the button says how to end it.
    EXPECT_EQ(status(), "手指上滑,取消发送!");
    EXPECT_TRUE(driver->sees("松开结束"));
    EXPECT_EQ(outcomes, (std::vector<recordertest::PanelOutcome>{{RecorderView::kStarted, "", 0}}));
    driver->advance(1);

    // Up off the button arms cancelling; back over it disarms it.
    mouse->move({button.x, button.y - 80});
    ASSERT_TRUE(mouse->frame());
    EXPECT_EQ(status(), "松开手指，取消发送");
    driver->advance(1);
    mouse->move(button);
    ASSERT_TRUE(mouse->frame());
    EXPECT_EQ(status(), "手指上滑,取消发送!");
    driver->advance(0.5);
    EXPECT_EQ(outcomes.size(), 1u);

    mouse->up(button);
    ASSERT_TRUE(mouse->frame());
    EXPECT_EQ(outcomes.back(), (recordertest::PanelOutcome{RecorderView::kFinished, clipPath(), 2}));
    EXPECT_TRUE(driver->sees("按住说话"));
}

using PullInWindowTest = refreshtest::RefreshListTest;

TEST_F(PullInWindowTest, APulledListShowsItsHeadersStatesBeforeTheLift) {
    auto screen = open(30);
    MouseWindow mouse(driver->window());
    ASSERT_TRUE(mouse.open()) << mouse.error();
    auto& header = *screen->header;
    const kit::Point from{187, 300};
    mouse.down(from);
    // The list follows past its top at half the finger's pace; far enough
    // down, the header says a release refreshes.
    const struct {
        double finger;
        double offset;
        const char* says;
        int state;
    } pulls[] = {{40, -20, "下拉刷新", TugloadComponent::Idle}, {100, -50, "松开立即刷新", TugloadComponent::Pulling}};
    for (const auto& pull : pulls) {
        SCOPED_TRACE(pull.says);
        mouse.move({from.x, from.y + pull.finger / 2});
        mouse.move({from.x, from.y + pull.finger});
        ASSERT_TRUE(mouse.frame());
        EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, pull.offset);
        EXPECT_EQ(header.stateLabel()->text(), pull.says);
        EXPECT_EQ(header.state(), pull.state);
        // What the window shows is that picture.
        auto fresh = kit::render::renderWindow(*driver->window(), 2);
        auto shown = mouse.desktop().shownPixels();
        ASSERT_TRUE(fresh && shown);
        EXPECT_TRUE(fresh->pixels() == shown->pixels());
    }
    EXPECT_TRUE(driver->canSee(*header.stateLabel()));
    EXPECT_EQ(screen->drops, 0);

    // The finger rests before it lifts: a lift still on the move would throw
    // the list instead.
    driver->advance(0.15);
    mouse.up({from.x, from.y + 100});
    ASSERT_TRUE(mouse.frame());
    EXPECT_EQ(header.state(), TugloadComponent::Refreshing);
    EXPECT_EQ(header.stateLabel()->text(), "正在刷新中...");
    EXPECT_DOUBLE_EQ(screen->table->contentOffset().y, -44);
    driver->advance(0.6);
    EXPECT_EQ(screen->drops, 1);
}

}  // namespace
}  // namespace client
