// The desktop window on an X display (a virtual server of the test's own):
// what moves is uploaded (through memory shared with the server, or else
// through the connection) so that the server shows exactly the picture drawn,
// work posted from another thread and a quit signal end the window's sleep
// at once, and a click on the display reaches the button under it.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <SDL.h>

#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/render/Render.h"
#include "kit/testing/RealWait.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"
#include "kit/window/DesktopWindow.h"
#include "tests/kit/window/OffscreenWindowFixture.h"
#include "tests/kit/window/ThreadAsleep.h"
#include "tests/kit/window/XvfbServer.h"
#include "tests/support/EndlessSlide.h"
#include "tests/support/FoundationFixture.h"

// Last: Xlib's macros (None among them) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace kit::window::x11_window_test {

// An environment variable set while the object lives.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
        const char* old = std::getenv(name_.c_str());
        if (old) old_ = old;
        setenv(name_.c_str(), value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) setenv(name_.c_str(), old_->c_str(), 1);
        else unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

class X11WindowTest : public testsupport::FoundationTest {
protected:
    static void SetUpTestSuite() { server = new XvfbServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        FoundationTest::SetUp();
        ASSERT_TRUE(server && server->running()) << (server ? server->error() : "no server");
        display.emplace("DISPLAY", server->display());
        // No session bus: SDL would try to start one for the display.
        bus.emplace("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        ASSERT_TRUE(own = XOpenDisplay(server->display().c_str()));
        screen = std::make_shared<Window>(Rect{0, 0, 320, 480});
        screen->backgroundColor = Color::rgb(240, 242, 245);
        strip = std::make_shared<ScrollView>(Rect{20, 200, 200, 30});
        strip->setClipsToBounds(true);
        auto text = std::make_shared<Label>(Rect{0, 0, 600, 30});
        text->setText("用车养车 · 改装天地 · 自驾游 · 新车试驾 · 二手车");
        strip->addSubview(text);
        screen->addSubview(strip);
        button = std::make_shared<Button>(Rect{100, 300, 120, 44});
        button->setTitle("签到");
        button->backgroundColor = Color::rgb(30, 120, 220);
        button->addTarget(this, ControlEvent::TouchUpInside, [this] { ++taps; });
        screen->addSubview(button);
        DesktopWindow::Options options;
        options.videoDriver = "x11";
        options.followManualClock = followClock;
        options.shareMemoryWithDisplay = shareMemory;
        desktop = std::make_unique<DesktopWindow>(screen, input, options);
        ASSERT_TRUE(desktop->open()) << desktop->error();
    }
    void TearDown() override {
        desktop.reset();
        if (own) XCloseDisplay(own);
        bus.reset();
        display.reset();
        FoundationTest::TearDown();
    }

    // The window as the server knows it: the one shown at the screen's size in pixels.
    ::Window shownWindow() const {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        ::Window found = 0;
        if (!XQueryTree(own, DefaultRootWindow(own), &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            XWindowAttributes a{};
            if (XGetWindowAttributes(own, children[i], &a) && a.map_state == IsViewable && a.width == kWidth &&
                a.height == kHeight)
                found = children[i];
        }
        if (children) XFree(children);
        return found;
    }

    // Pixels where what the server shows differs from a fresh picture of the screen; -1 when it cannot be read.
    long differences() const {
        const ::Window w = shownWindow();
        auto fresh = render::renderWindow(*screen, 2);
        if (!w || !fresh || fresh->pixelWidth() != kWidth || fresh->pixelHeight() != kHeight) return -1;
        XImage* image = XGetImage(own, w, 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        if (!image) return -1;
        const auto& px = fresh->pixels();
        long differ = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                const std::size_t i = (std::size_t(y) * kWidth + std::size_t(x)) * 4;
                if (((p >> 16) & 0xFF) != px[i] || ((p >> 8) & 0xFF) != px[i + 1] || (p & 0xFF) != px[i + 2]) ++differ;
            }
        }
        XDestroyImage(image);
        return differ;
    }
    // What the server shows becomes the fresh picture (its requests come on
    // another connection): the differences left when it did or the wait ended.
    long differencesOnceShown() const {
        const double end = Clock::realSeconds() + kit::testing::kRealWait;
        long differ = differences();
        while (differ != 0 && Clock::realSeconds() < end) differ = differences();
        return differ;
    }

    // A text running frame after frame, then a large change: the server shows each as drawn.
    void expectRunningTextShownAsDrawn();

    // Frames until `done` or the bound of a real wait.
    void framesUntil(const std::function<bool()>& done) {
        const double end = Clock::realSeconds() + kit::testing::kRealWait;
        while (!done() && Clock::realSeconds() < end && desktop->frame()) {
        }
    }

    static constexpr int kWidth = 640, kHeight = 960;
    static inline XvfbServer* server = nullptr;
    bool followClock = false;
    bool shareMemory = true;
    std::optional<ScopedEnv> display, bus;
    Display* own = nullptr;
    NoInput input;
    std::shared_ptr<Window> screen;
    std::shared_ptr<ScrollView> strip;
    std::shared_ptr<Button> button;
    int taps = 0;
    std::unique_ptr<DesktopWindow> desktop;
};

class X11WindowOnTheClockTest : public X11WindowTest {
protected:
    X11WindowOnTheClockTest() { followClock = true; }
};

class X11WindowOnTheClockThroughTheConnectionTest : public X11WindowOnTheClockTest {
protected:
    X11WindowOnTheClockThroughTheConnectionTest() { shareMemory = false; }
};

// Each way of sending the frames: through memory shared with the server,
// and (a server that shares none) through the connection.
void X11WindowTest::expectRunningTextShownAsDrawn() {
    EXPECT_EQ(desktop->sharesMemoryWithDisplay(), shareMemory);
    EXPECT_EQ(differencesOnceShown(), 0) << "the first picture";
    // A few pixels' change reaches the server as it is made, as a larger one does.
    auto dot = std::make_shared<View>(Rect{300, 10, 4, 4});
    dot->backgroundColor = Color::rgb(220, 40, 40);
    screen->addSubview(dot);
    desktop->update();
    EXPECT_EQ(desktop->pixelsLastUploaded(), 8 * 8);
    EXPECT_EQ(differencesOnceShown(), 0) << "after a dot was added";
    testsupport::slideForever(*strip, 10, 400);
    desktop->frame();
    const long whole = desktop->wholeFrames(), parts = desktop->partFrames();
    for (int frame = 1; frame <= 30; ++frame) {
        ASSERT_TRUE(desktop->frame());
        // Only the strip's part was sent, and the server shows it where it belongs.
        EXPECT_LT(desktop->pixelsLastUploaded(), kWidth * kHeight / 10);
        if (frame % 10 == 0) {
            EXPECT_EQ(differencesOnceShown(), 0) << "after frame " << frame;
        }
    }
    EXPECT_EQ(desktop->wholeFrames(), whole);
    EXPECT_EQ(desktop->partFrames() - parts, 30);

    // A large change goes the other way, in order after the small ones.
    screen->backgroundColor = Color::rgb(250, 250, 250);
    desktop->update();
    EXPECT_GT(desktop->pixelsLastUploaded(), kWidth * kHeight / 2);
    desktop->frame();
    EXPECT_EQ(differencesOnceShown(), 0) << "after the whole screen changed";
}

TEST_F(X11WindowOnTheClockTest, ARunningTextsFramesEndWithTheServerShowingWhatWasDrawn) {
    expectRunningTextShownAsDrawn();
}

TEST_F(X11WindowOnTheClockThroughTheConnectionTest, ARunningTextsFramesEndWithTheServerShowingWhatWasDrawn) {
    expectRunningTextShownAsDrawn();
}

// While the window sleeps toward a timer far ahead, work handed to it from
// another thread (a task posted to the loop, a quit signal) is done at once:
// before that timer.
TEST_F(X11WindowTest, WorkFromAnotherThreadEndsTheSleepBeforeTheTimerItSleptToward) {
    Clock::useSystem();
    struct Case {
        const char* what;
        std::function<void()> send;  // from the other thread
        std::function<bool()> done;
    };
    bool ran = false;
    const Case cases[] = {
        {"a posted task", [&] { RunLoop::main().post([&] { ran = true; }); }, [&] { return ran; }},
        {"SIGTERM", [] { ::kill(::getpid(), SIGTERM); }, [&] { return !desktop->isOpen(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop->frame();
        bool fired = false;
        // Sooner than the window's longest sleep: the sleep lasts until this timer.
        const TimerId timer = RunLoop::main().schedule(0.45, [&] { fired = true; });
        const double timerAt = RunLoop::main().nextFireTime();
        const long windowThread = syscall(SYS_gettid);
        std::thread sender([windowThread, &c] {
            while (!threadAsleep(windowThread)) std::this_thread::yield();
            c.send();
        });
        framesUntil(c.done);
        const double doneAt = Clock::now();
        sender.join();
        EXPECT_FALSE(fired) << "the timer came first";
        EXPECT_LT(doneAt, timerAt) << "the window slept until its timer";
        RunLoop::main().cancel(timer);
    }
    EXPECT_TRUE(ran) << "the posted task ran";
    EXPECT_FALSE(desktop->isOpen()) << "the signal closed the window";
}

// What a timer the window slept toward, or a task that woke it from
// another thread, changes is drawn by the frame that ran it: the server shows
// it with no frame after.
TEST_F(X11WindowTest, WhatATimerOrATaskFromAnotherThreadChangesIsShownByTheFrameThatRanIt) {
    Clock::useSystem();
    struct Case {
        const char* what;
        Color color;
        std::function<std::thread(std::function<void()>)> send;  // the change, on the window's thread
    };
    const Case cases[] = {
        {"a timer", Color::rgb(40, 160, 90),
         [](std::function<void()> change) {
             RunLoop::main().schedule(0.1, std::move(change));
             return std::thread();
         }},
        {"a task from another thread", Color::rgb(200, 60, 40),
         [](std::function<void()> change) {
             return std::thread([change = std::move(change)] {
                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
                 RunLoop::main().post(change);
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desktop->frame();
        ASSERT_EQ(differencesOnceShown(), 0);
        bool done = false;
        std::thread sender = c.send([&] {
            button->backgroundColor = c.color;
            done = true;
        });
        framesUntil([&] { return done; });
        if (sender.joinable()) sender.join();
        ASSERT_TRUE(done);
        EXPECT_EQ(differencesOnceShown(), 0);
    }
}

// How long after the window takes the focus SDL takes a click for the focusing.
constexpr unsigned kFocusClickMs = 10;

// XTest's calls, when the library is there (it is loaded, not linked: its
// headers are not needed).  It stays loaded: a connection that used it calls
// back into it when it closes.
struct FakeInput {
    using Press = int (*)(Display*, unsigned, int, unsigned long);
    void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    Press button = library ? reinterpret_cast<Press>(dlsym(library, "XTestFakeButtonEvent")) : nullptr;
};

TEST_F(X11WindowTest, AClickOnTheDisplayTapsTheButtonUnderIt) {
    Clock::useSystem();
    desktop->frame();
    const ::Window w = shownWindow();
    ASSERT_NE(w, 0UL);
    // The button's middle, in pixels of the window and of the screen.
    const int x = (100 + 60) * 2, y = (300 + 22) * 2;
    int rootX = 0, rootY = 0;
    ::Window child = 0;
    ASSERT_TRUE(XTranslateCoordinates(own, w, DefaultRootWindow(own), x, y, &rootX, &rootY, &child));
    // The pointer comes over the window, which takes the focus (the server
    // gives it to the window under the pointer).
    XWarpPointer(own, 0, DefaultRootWindow(own), 0, 0, 0, 0, rootX, rootY);
    XFlush(own);
    framesUntil([] { return SDL_GetKeyboardFocus() != nullptr; });
    ASSERT_NE(SDL_GetKeyboardFocus(), nullptr);
    // SDL takes a click that comes with the focus for the focusing, not a
    // click: the press comes later than that, as a person's does.
    static const FakeInput fake;
    if (fake.button) {
        // The server makes the press this long after it gets it (the focus was taken before it was sent).
        const unsigned long laterMs = 2 * kFocusClickMs;
        fake.button(own, 1, True, laterMs);
        fake.button(own, 1, False, 0);
    } else {
        // Without XTest the press and release are sent to the window as the server would.
        const Uint64 focused = SDL_GetTicks64();
        framesUntil([&] { return SDL_GetTicks64() > focused + 2 * kFocusClickMs; });
        for (const int type : {ButtonPress, ButtonRelease}) {
            XEvent e{};
            e.xbutton.type = type;
            e.xbutton.display = own;
            e.xbutton.window = w;
            e.xbutton.root = DefaultRootWindow(own);
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.x_root = rootX;
            e.xbutton.y_root = rootY;
            e.xbutton.button = Button1;
            e.xbutton.same_screen = True;
            e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            XSendEvent(own, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        }
    }
    XFlush(own);
    framesUntil([&] { return taps > 0; });
    EXPECT_EQ(taps, 1);
}

}  // namespace kit::window::x11_window_test
