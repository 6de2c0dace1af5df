// The desktop window on SDL's offscreen driver: after a change only what
// changed is sent to the window, and what it shows is still the whole
// picture the renderer draws afresh; with nothing to do it sleeps; what
// moves on the clock is drawn between its values, only where it moves; the
// field being edited shows its caret, blinking.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/render/Render.h"
#include "kit/testing/RealWait.h"
#include "kit/ui/Caret.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"
#include "tests/kit/window/OffscreenWindowFixture.h"
#include "tests/kit/window/ThreadAsleep.h"
#include "tests/support/EndlessSlide.h"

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

    // The colour of the shown pixel at a point of the screen (scale 2).
    static Color shownAt(const Image& shown, Point at) {
        const auto& px = shown.pixels();
        const std::size_t i = (std::size_t(at.y * 2) * std::size_t(shown.pixelWidth()) + std::size_t(at.x * 2)) * 4;
        return Color::rgb(px[i], px[i + 1], px[i + 2]);
    }
    // Pixels of the tint's blue inside a box of the screen.
    static long tintPixelsIn(const Image& shown, const Rect& box) {
        long n = 0;
        for (double y = box.y; y < box.maxY(); y += 0.5)
            for (double x = box.x; x < box.maxX(); x += 0.5)
                if (shownAt(shown, {x, y}) == Color::rgb(0, 122, 255)) ++n;
        return n;
    }

    // Frames until the loop's work sets `done` (within a real wait), and the frame that ran it.
    bool framesUntil(const bool& done) {
        const double end = Clock::realSeconds() + kit::testing::kRealWait;
        while (!done && Clock::realSeconds() < end) desktop->frame();
        desktop->frame();
        return done;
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

TEST_F(DesktopWindowTest, WithNothingToDoTheWindowSleepsAndDrawsNothing) {
    // The layout the screen asked for when it was built comes first.
    desktop->frame();
    const long wakeups = desktop->wakeups(), whole = desktop->wholeFrames();
    // A second of frames on a still screen: a handful of wake-ups, nothing drawn.
    const double end = Clock::realSeconds() + 1;
    int frames = 0;
    while (Clock::realSeconds() < end && desktop->frame()) ++frames;
    EXPECT_LE(desktop->wakeups() - wakeups, 20);
    EXPECT_LE(frames, 20);
    EXPECT_EQ(desktop->wholeFrames(), whole);
    EXPECT_EQ(desktop->partFrames(), 0);
    EXPECT_EQ(desktop->framesUploaded(), 1);
}

TEST_F(DesktopWindowTest, ATimerThatChangesATextWakesTheWindowAndShows) {
    Clock::useSystem();
    desktop->frame();
    const long wakeups = desktop->wakeups();
    bool fired = false;
    RunLoop::main().schedule(0.2, [&] {
        title->setText("车友会 · 3条新消息");
        fired = true;
    });
    const double end = Clock::realSeconds() + kit::testing::kRealWait;
    while (!fired && Clock::realSeconds() < end) desktop->frame();
    ASSERT_TRUE(fired);
    EXPECT_EQ(desktop->framesUploaded(), 2);
    expectShowsTheFreshPicture();
    // Waiting for the timer took a wake-up or two, not one a millisecond.
    EXPECT_LE(desktop->wakeups() - wakeups, 3);
}

// SIGTERM closes a window at rest at once: its sleep ends there, before the
// timer it was sleeping until runs, and the window closes as when the
// person closes it (the process goes on to end in order).
TEST_F(DesktopWindowTest, SigtermEndsTheSleepOfAWindowAtRestAndClosesIt) {
    Clock::useSystem();
    desktop->frame();
    bool fired = false;
    // Sooner than the window's longest sleep: the sleep lasts until this timer.
    RunLoop::main().schedule(0.45, [&] { fired = true; });
    const long windowThread = syscall(SYS_gettid);
    std::thread sender([windowThread] {
        while (!threadAsleep(windowThread)) std::this_thread::yield();
        ::kill(::getpid(), SIGTERM);
    });
    desktop->run();
    // The window returned while the timer it slept until still lay ahead.
    const double returnedAt = Clock::now();
    sender.join();
    EXPECT_FALSE(desktop->isOpen());
    EXPECT_FALSE(fired);
    EXPECT_LT(returnedAt, RunLoop::main().nextFireTime()) << "the window slept until its timer";
}

// The loop's work paints only where views now draw differently: a timer
// that changes nothing paints nothing, one that changes a text paints it.
TEST_F(DesktopWindowTest, TheLoopsWorkPaintsOnlyWhatItChanged) {
    Clock::useSystem();
    desktop->frame();
    const long whole = desktop->wholeFrames(), parts = desktop->partFrames(), uploads = desktop->framesUploaded();
    bool idle = false;
    RunLoop::main().schedule(0.05, [&] { idle = true; });
    ASSERT_TRUE(framesUntil(idle));
    EXPECT_EQ(desktop->wholeFrames(), whole);
    EXPECT_EQ(desktop->partFrames(), parts) << "nothing changed, nothing painted";
    EXPECT_EQ(desktop->framesUploaded(), uploads);

    bool renamed = false;
    RunLoop::main().schedule(0.05, [&] {
        title->setText("车友会 · 3条新消息");
        renamed = true;
    });
    ASSERT_TRUE(framesUntil(renamed));
    EXPECT_EQ(desktop->wholeFrames(), whole);
    EXPECT_EQ(desktop->partFrames(), parts + 1);
    EXPECT_EQ(desktop->framesUploaded(), uploads + 1);
    EXPECT_LT(desktop->pixelsLastUploaded(), kWholeScreen / 8);
    expectShowsTheFreshPicture();

    // Taken away, what was under it shows again.
    RunLoop::main().schedule(0.05, [&] { card->removeFromSuperview(); });
    bool gone = false;
    RunLoop::main().schedule(0.06, [&] { gone = true; });
    ASSERT_TRUE(framesUntil(gone));
    EXPECT_EQ(desktop->wholeFrames(), whole);
    expectShowsTheFreshPicture();
}

// A tab bar is summed up as any view: work that leaves it as it was paints
// nothing, and each change of its own drawing is painted where it shows.
TEST_F(DesktopWindowTest, TheLoopsWorkPaintsATabBarOnlyWhenItsDrawingChanged) {
    Clock::useSystem();
    auto bar = std::make_shared<TabBar>();
    bar->setFrame({0, 480 - TabBar::height, 320, TabBar::height});
    bar->backgroundColor = Color::rgb(250, 250, 250);
    bar->setItems({std::make_shared<TabBarItem>("资讯", nullptr), std::make_shared<TabBarItem>("我的", nullptr)});
    bar->setSelectedIndex(0);
    screen->addSubview(bar);
    desktop->update();
    desktop->frame();
    expectShowsTheFreshPicture();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool paints;
    };
    const Case cases[] = {
        {"a timer that changes nothing", [] {}, false},
        {"its colour", [&] { bar->backgroundColor = Color::rgb(20, 24, 30); }, true},
        {"a shadow picture in place of the hairline", [&] { bar->style.shadowImage = Image::filled(Color::clear(), {2, 1}); }, true},
        {"the selected tab", [&] { bar->setSelectedIndex(1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const long parts = desktop->partFrames();
        bool done = false;
        RunLoop::main().schedule(0.02, [&] {
            c.change();
            done = true;
        });
        ASSERT_TRUE(framesUntil(done));
        EXPECT_EQ(desktop->partFrames() - parts, c.paints ? 1 : 0);
        if (c.paints) {
            EXPECT_LT(desktop->pixelsLastUploaded(), kWholeScreen / 8);
        }
        expectShowsTheFreshPicture();
    }
}

TEST_F(DesktopWindowTest, AnAnimatedScrollIsDrawnBetweenItsOffsetsOnlyWhereItMoves) {
    // A strip of two colours, scrolled by 100 points with animation.
    auto strip = std::make_shared<ScrollView>(Rect{20, 100, 200, 80});
    strip->setContentSize({400, 80});
    auto left = std::make_shared<View>(Rect{0, 0, 150, 80});
    left->backgroundColor = Color::rgb(220, 40, 40);
    auto right = std::make_shared<View>(Rect{150, 0, 250, 80});
    right->backgroundColor = Color::rgb(40, 160, 60);
    strip->addSubview(left);
    strip->addSubview(right);
    screen->addSubview(strip);
    desktop->update();
    // The colours meet at 170 on the screen, at 70 once scrolled.
    EXPECT_EQ(shownAt(*desktop->shownPixels(), {165, 140}), Color::rgb(220, 40, 40));

    strip->setContentOffset({100, 0}, true);
    // The layout the scroll asked for, drawn whole.
    desktop->frame();
    const long whole = desktop->wholeFrames();
    RunLoop::main().advance(0.15);
    ASSERT_TRUE(desktop->frame());
    // Half way in time (and, eased, in distance), drawn from the clock alone.
    EXPECT_EQ(desktop->wholeFrames(), whole);
    EXPECT_EQ(desktop->partFrames(), 1);
    EXPECT_NEAR(strip->presentation().boundsOrigin.x, 50, 0.5);
    auto shown = desktop->shownPixels();
    EXPECT_EQ(shownAt(*shown, {115, 140}), Color::rgb(220, 40, 40));
    EXPECT_EQ(shownAt(*shown, {125, 140}), Color::rgb(40, 160, 60));
    // Only the strip's part of the screen was sent.
    EXPECT_LT(desktop->pixelsLastUploaded(), kWholeScreen / 4);
    expectShowsTheFreshPicture();

    RunLoop::main().advance(0.2);
    desktop->frame();
    EXPECT_EQ(shownAt(*desktop->shownPixels(), {75, 140}), Color::rgb(40, 160, 60));
    expectShowsTheFreshPicture();
}

// A view that clips draws nothing past its box: while it scrolls, each
// frame looks at that box once (its place before and after is the same)
// and at nothing around it.
TEST_F(DesktopWindowTest, AScrollingViewIsComparedOnceWithinItsBoxAndNoMore) {
    auto strip = std::make_shared<ScrollView>(Rect{20, 100, 200, 80});
    strip->setContentSize({400, 80});
    for (int i = 0; i < 8; ++i) {
        auto stripe = std::make_shared<View>(Rect{i * 50.0, 0, 50, 80});
        stripe->backgroundColor = i % 2 ? Color::rgb(220, 40, 40) : Color::rgb(40, 160, 60);
        strip->addSubview(stripe);
    }
    screen->addSubview(strip);
    desktop->update();
    strip->setContentOffset({100, 0}, true);
    desktop->frame();
    RunLoop::main().advance(0.15);
    ASSERT_TRUE(desktop->frame());
    EXPECT_EQ(desktop->partFrames(), 1);
    EXPECT_EQ(desktop->pixelsLastCompared(), 400L * 160L);
    EXPECT_GT(desktop->pixelsLastUploaded(), 0);
    EXPECT_LE(desktop->pixelsLastUploaded(), 400L * 160L);
    expectShowsTheFreshPicture();
}

// The window's time is the manual clock's: where it would sleep, it moves the clock.
class DesktopWindowOnTheClockTest : public DesktopWindowTest {
protected:
    DesktopWindowOnTheClockTest() { followClock = true; }

    // A text in a box that clips it, running for ever (a layer animation, as a marquee's).
    void addRunningText() {
        auto strip = std::make_shared<ScrollView>(Rect{20, 200, 200, 30});
        strip->setClipsToBounds(true);
        auto text = std::make_shared<Label>(Rect{0, 0, 600, 30});
        text->setText("用车养车 · 改装天地 · 自驾游 · 新车试驾 · 二手车");
        strip->addSubview(text);
        screen->addSubview(strip);
        testsupport::slideForever(*strip, 10, 400);
    }
};

// A transfer under way whose reply another thread brings in.
class ReplyOnItsWay : public Poller {
public:
    bool active() const override { return !handled_; }
    bool poll(double maxWaitSeconds) override {
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait_for(lock, std::chrono::duration<double>(maxWaitSeconds), [&] { return arrived_; });
        if (!arrived_ || handled_) return false;
        handled_ = true;
        return true;
    }
    void wakeup() override { cv_.notify_all(); }
    void arrive() {
        {
            std::lock_guard<std::mutex> lock(mu_);
            arrived_ = true;
        }
        cv_.notify_all();
    }
    bool handled() const { return handled_; }

private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool arrived_ = false;
    std::atomic<bool> handled_{false};
};

// However long the reply takes, the clock waits for it: timers that fall
// due later see what it brought.
TEST_F(DesktopWindowOnTheClockTest, TheClockStandsStillWhileAReplyIsOnItsWay) {
    desktop->frame();
    const double start = Clock::now();
    ReplyOnItsWay reply;
    RunLoop::main().addPoller(&reply);
    std::thread replier([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        reply.arrive();
    });
    const bool open = desktop->frame();
    replier.join();
    RunLoop::main().removePoller(&reply);
    ASSERT_TRUE(open);
    EXPECT_TRUE(reply.handled());
    EXPECT_EQ(Clock::now(), start);
    // Once it is in, the clock moves on.
    desktop->frame();
    EXPECT_GT(Clock::now(), start);
}

// A text that runs for ever (a layer animation, as a marquee's) is drawn
// frame after frame from the clock alone: a part frame each time, only its
// strip sent, and the window waits once a frame, each moving the clock by
// the frame's time (looking at the queue of events does not wake it again).
TEST_F(DesktopWindowOnTheClockTest, ARunningTextIsDrawnFrameAfterFrameWithOneSleepAFrame) {
    auto under = std::make_shared<View>(Rect{10, 190, 220, 50});
    under->backgroundColor = Color::rgb(230, 240, 255);
    screen->addSubview(under);
    addRunningText();
    desktop->frame();

    const long wakeups = desktop->wakeups(), whole = desktop->wholeFrames(), parts = desktop->partFrames();
    const long uploads = desktop->framesUploaded(), kept = desktop->slidesOverBackdrops();
    const double start = Clock::now();
    int frames = 0;
    for (; frames < 20; ++frames) {
        ASSERT_TRUE(desktop->frame());
        expectShowsTheFreshPicture();
    }
    EXPECT_NEAR(Clock::now() - start, frames / 60.0, 1e-6);
    EXPECT_EQ(desktop->wholeFrames(), whole);
    EXPECT_EQ(desktop->partFrames() - parts, frames);
    EXPECT_GE(desktop->framesUploaded() - uploads, frames / 2);
    EXPECT_LT(desktop->pixelsLastUploaded(), kWholeScreen / 10);
    EXPECT_LE(desktop->wakeups() - wakeups, frames + 2);
    // Once it runs steadily, the text alone is drawn over what lies under it, kept.
    EXPECT_GE(desktop->slidesOverBackdrops() - kept, frames - 1);

    // What lies under it changes (a reply, a timer): seen at once, the text still running over it.
    RunLoop::main().schedule(0.001, [&] { under->backgroundColor = Color::rgb(255, 236, 210); });
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(desktop->frame());
        expectShowsTheFreshPicture();
    }

    // A timer that falls between two frames runs at its own time, not the next frame's.
    double firedAt = 0;
    const double before = Clock::now();
    RunLoop::main().schedule(0.005, [&] { firedAt = Clock::now(); });
    ASSERT_TRUE(desktop->frame());
    EXPECT_NEAR(firedAt - before, 0.005, 1e-6);
}

// A timer that changes a text elsewhere while a text runs (a count, a
// reply's) is painted where it changed, the running text still drawn over
// the pixels kept under it, and its copy that only slid is not a change.
TEST_F(DesktopWindowOnTheClockTest, AChangeElsewhereLeavesARunningTextOverItsKeptPixels) {
    addRunningText();
    desktop->frame();
    desktop->frame();
    int ticks = 0;
    const auto timer = RunLoop::main().schedule(
        0.04, [&] { title->setText("车友会 · " + std::to_string(++ticks) + "条新消息"); }, 0.04);
    const long kept = desktop->slidesOverBackdrops();
    int frames = 0;
    for (; frames < 20; ++frames) {
        ASSERT_TRUE(desktop->frame());
        expectShowsTheFreshPicture();
    }
    RunLoop::main().cancel(timer);
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(desktop->slidesOverBackdrops() - kept, frames);
}

TEST_F(DesktopWindowOnTheClockTest, AFrameMovesTheClockToTheNextTimerAndRunsIt) {
    desktop->frame();
    const double start = Clock::now();
    bool fired = false;
    RunLoop::main().schedule(0.2, [&] {
        title->setText("车友会 · 3条新消息");
        fired = true;
    });
    ASSERT_TRUE(desktop->frame());
    ASSERT_TRUE(fired);
    EXPECT_NEAR(Clock::now() - start, 0.2, 1e-6);
    expectShowsTheFreshPicture();
    // With nothing due the clock moves on by the longest sleep, nothing drawn.
    const long uploads = desktop->framesUploaded();
    ASSERT_TRUE(desktop->frame());
    EXPECT_NEAR(Clock::now() - start, 0.7, 1e-6);
    EXPECT_EQ(desktop->framesUploaded(), uploads);
}

TEST_F(DesktopWindowOnTheClockTest, TheFieldBeingEditedShowsItsCaretBlinkingInTheWindowAndSteadyInPictures) {
    auto field = std::make_shared<TextField>(Rect{20, 200, 280, 40});
    field->setText("138");
    screen->addSubview(field);
    desktop->update();
    const Rect box = field->frameInWindow();
    EXPECT_EQ(tintPixelsIn(*desktop->shownPixels(), box), 0);

    ASSERT_TRUE(field->becomeFirstResponder());
    desktop->update();
    const long caret = tintPixelsIn(*desktop->shownPixels(), box);
    // A bar two points wide, about as tall as the line.
    EXPECT_GT(caret, 4 * 20);
    expectShowsTheFreshPicture();

    // The window hides it for half of each second, and shows it again: the
    // frames move the clock to each change of the blink.
    desktop->frame();
    const double start = Clock::now();
    for (int i = 0; i < 10 && Caret::shown(); ++i) desktop->frame();
    ASSERT_FALSE(Caret::shown());
    EXPECT_NEAR(Clock::now() - start, Caret::kBlinkHalf, 1e-6);
    EXPECT_EQ(tintPixelsIn(*desktop->shownPixels(), box), 0);
    for (int i = 0; i < 10 && !Caret::shown(); ++i) desktop->frame();
    ASSERT_TRUE(Caret::shown());
    EXPECT_NEAR(Clock::now() - start, 2 * Caret::kBlinkHalf, 1e-6);
    EXPECT_EQ(tintPixelsIn(*desktop->shownPixels(), box), caret);

    // Without a window blinking it, a picture shows it every time.
    desktop.reset();
    EXPECT_TRUE(Caret::shown());
    auto picture = render::renderWindow(*screen, 2);
    EXPECT_EQ(tintPixelsIn(*picture, box), caret);
}

// A cross-dissolve begins with the first frame that draws it: when the new
// content takes long to make (a whole screen built and laid out), the first
// frame still shows what was there before, and the fade takes its time from there.
TEST_F(DesktopWindowOnTheClockTest, ADissolveIsSeenWholeFromItsFirstFrameHoweverLateThatFrameComes) {
    desktop->frame();
    const Point middle = card->center();
    ASSERT_EQ(shownAt(*desktop->shownPixels(), middle), Color::rgb(30, 120, 220));
    double changedAt = 0;
    RunLoop::main().schedule(0.1, [&] {
        View::transition(screen, 0.5, AnimationOption::TransitionCrossDissolve,
                         [&] { card->backgroundColor = Color::rgb(220, 40, 40); });
        changedAt = Clock::now();
        // The new content's making takes 0.4 s before anything is drawn.
        Clock::setManualTime(Clock::now() + 0.4);
    });
    ASSERT_TRUE(desktop->frame());
    ASSERT_GT(changedAt, 0);
    EXPECT_EQ(shownAt(*desktop->shownPixels(), middle), Color::rgb(30, 120, 220)) << "the first frame is not the first";

    // Half way through from the first frame, half of each.
    const double firstFrame = Clock::now();
    while (Clock::now() < firstFrame + 0.25 - 1e-9) ASSERT_TRUE(desktop->frame());
    const Color half = shownAt(*desktop->shownPixels(), middle);
    EXPECT_NEAR(half.red255(), (30 + 220) / 2, 12);
    EXPECT_NEAR(half.blue255(), (220 + 40) / 2, 12);
    EXPECT_TRUE(screen->layer().hasAnimations()) << "the dissolve ended with the time it was given, not drawn";

    while (Clock::now() < firstFrame + 0.55) ASSERT_TRUE(desktop->frame());
    EXPECT_EQ(shownAt(*desktop->shownPixels(), middle), Color::rgb(220, 40, 40));
    EXPECT_FALSE(screen->layer().hasAnimations());
    expectShowsTheFreshPicture();
}

}  // namespace kit::window::desktop_window_test
