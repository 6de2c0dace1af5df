// The demo in a desktop window, drawn by SDL's offscreen driver: mouse,
// wheel and keyboard events go through SDL's own queue as a person's would.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "demo/DemoShell.h"
#include "demo/WindowRunner.h"
#include "kit/foundation/Clock.h"
#include "kit/render/Render.h"
#include "kit/testing/Driver.h"
#include "kit/testing/RealWait.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Caret.h"
#include "kit/ui/CollectionView.h"
#include "kit/ui/Window.h"
#include "src/forum/TopicCollectionCell.h"
#include "src/ui/Bannerloop.h"
#include "src/ui/DisplayImageView.h"
#include "src/ui/PopupController.h"
#include "tests/src/app/AppTest.h"
#include "tests/support/SdlMouse.h"

namespace client {
namespace {

class WindowTestRows : public kit::TableViewDataSource {
public:
    int numberOfRows(kit::TableView&, int) override { return 60; }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& t, const kit::IndexPath& ip) override {
        auto cell = t.dequeueReusableCell("row", ip);
        cell->textLabel()->setText("第" + std::to_string(ip.row) + "行");
        return cell;
    }
};

class WindowRunnerTest : public testsupport::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        DemoShell::Options options;
        options.liveServers = false;  // no live rooms on these screens
        options.home = home();
        options.realTime = realTime;
        shell = std::make_unique<DemoShell>(options);
        ASSERT_TRUE(shell->start()) << shell->error();
        kit::window::DesktopWindow::Options window;
        window.videoDriver = "offscreen";
        // The window's frames move the shell's manual clock.
        window.followManualClock = !realTime;
        runner = std::make_unique<WindowRunner>(*shell, window);
        ASSERT_TRUE(runner->open()) << runner->error();
    }
    void TearDown() override {
        runner.reset();
        shell.reset();
        AppTest::TearDown();
    }

    kit::testing::Driver& person() { return shell->driver(); }
    const std::shared_ptr<kit::Window>& window() { return person().window(); }

    // Frames until pred holds, false when it did not by `clockSeconds` on
    // the clock.  Real time bounds only a hang, a clock that stopped moving:
    // on a slow, busy machine each frame takes longer, and that is no fault.
    bool framesUntil(const std::function<bool()>& pred, double clockSeconds = 30) {
        const double end = kit::Clock::now() + clockSeconds;
        double movedAt = kit::Clock::now();
        double hang = kit::Clock::realSeconds() + kit::testing::kRealWait;
        while (!pred()) {
            if (kit::Clock::realSeconds() > hang || !runner->window().frame() || kit::Clock::now() > end) return false;
            if (kit::Clock::now() != movedAt) {
                movedAt = kit::Clock::now();
                hang = kit::Clock::realSeconds() + kit::testing::kRealWait;
            }
        }
        return true;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) runner->window().frame();
    }

    // Mouse events at points of the screen, in the window's pixels.
    static void mouse(Uint32 type, kit::Point at) { kit::testsupport::pushMouse(type, at); }
    void click(kit::Point at) {
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEBUTTONUP, at);
        frames(2);
    }
    void clickView(const kit::View& view) { click(view.convertPoint(view.bounds().center(), nullptr)); }
    static void key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    static void text(const std::string& s) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        ASSERT_LT(s.size(), sizeof(e.text.text));
        std::copy(s.begin(), s.end(), e.text.text);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    std::shared_ptr<kit::TabBarController> tabs() {
        return std::dynamic_pointer_cast<kit::TabBarController>(window()->rootViewController());
    }
    // The launch screen leaves on the clock, which the window's frames move.
    bool launched() {
        return framesUntil([&] {
            auto t = tabs();
            return t && person().canSee(*t->tabBar());
        });
    }

    // The login screen's phone number field, when it shows.
    std::shared_ptr<kit::TextField> phoneField() {
        auto all = person().findIf([](kit::View& v) {
            auto* f = dynamic_cast<kit::TextField*>(&v);
            return f && f->placeholder == "请输入手机号";
        });
        return all.empty() ? nullptr : std::dynamic_pointer_cast<kit::TextField>(all.front());
    }
    void openLogin() {
        clickView(*tabs()->tabBar()->buttons()[3]);
        auto visitor = person().find(kit::testing::Query::text("手机号登录/注册"));
        ASSERT_TRUE(visitor) << person().tree();
        clickView(*visitor);
        ASSERT_TRUE(framesUntil([&] { return phoneField() && kit::View::animationsInFlight() == 0; })) << person().tree();
    }

    // A screen pushed on the first tab, once it has come in; null when it did not.
    std::shared_ptr<kit::ViewController> pushScreen() {
        auto pushed = std::make_shared<kit::ViewController>();
        pushed->setTitle("推入的页面");
        const bool shown = person().push(pushed) && framesUntil([&] {
            return person().visibleController() == pushed && kit::View::animationsInFlight() == 0;
        });
        return shown ? pushed : nullptr;
    }

    // A part of what the window shows, in points.
    std::vector<std::uint8_t> shownIn(const kit::Rect& box) {
        auto shown = runner->window().shownPixels();
        std::vector<std::uint8_t> out;
        const int w = shown->pixelWidth();
        for (int y = int(box.y * 2); y < int(box.maxY() * 2); ++y) {
            const auto row = shown->pixels().begin() + (std::ptrdiff_t(y) * w + std::ptrdiff_t(box.x * 2)) * 4;
            out.insert(out.end(), row, row + std::ptrdiff_t(box.width * 2) * 4);
        }
        return out;
    }

    bool realTime = false;
    std::unique_ptr<DemoShell> shell;
    std::unique_ptr<WindowRunner> runner;
};

// The demo's own way into the window: the clock runs from the start.
class WindowLaunchTest : public WindowRunnerTest {
protected:
    WindowLaunchTest() { realTime = true; }
};

TEST_F(WindowRunnerTest, OpensAtTheScreensSizeShowingWhatTheRendererDraws) {
    auto shown = runner->window().shownPixels();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 750);
    EXPECT_EQ(shown->pixelHeight(), 1334);
    ASSERT_TRUE(launched());
    frames(3);
    // The news feed's carousel moves on the clock: compare between its moves.
    ASSERT_TRUE(framesUntil([] { return kit::View::animationsInFlight() == 0; }));
    runner->window().redraw();
    auto picture = kit::render::renderWindow(*window(), 2);
    shown = runner->window().shownPixels();
    ASSERT_TRUE(picture && shown);
    EXPECT_TRUE(shown->pixels() == picture->pixels());
}

TEST_F(WindowRunnerTest, TheFramesMoveTheClockAndAnimationsAlong) {
    const double start = kit::Clock::now();
    auto box = std::make_shared<kit::View>(kit::Rect{0, 0, 10, 10});
    window()->addSubview(box);
    bool finished = false;
    kit::View::animate(0.3, [&] { box->setFrame({100, 0, 10, 10}); }, [&](bool) { finished = true; });
    ASSERT_TRUE(framesUntil([&] { return finished; }, 1));
    EXPECT_GE(kit::Clock::now() - start, 0.3 - 1e-6);
    EXPECT_EQ(box->frame().x, 100);
    box->removeFromSuperview();
}

TEST_F(WindowRunnerTest, AClickOnATabSwitchesToIt) {
    ASSERT_TRUE(launched());
    auto t = tabs();
    ASSERT_EQ(t->selectedIndex(), 0);
    const auto& buttons = t->tabBar()->buttons();
    ASSERT_GE(buttons.size(), 4u);
    clickView(*buttons[2]);
    EXPECT_EQ(t->selectedIndex(), 2);
    clickView(*buttons[1]);
    EXPECT_EQ(t->selectedIndex(), 1);
}

TEST_F(WindowRunnerTest, ADragScrollsTheTableUnderThePointerAndTheWheelToo) {
    ASSERT_TRUE(launched());
    // A long list pushed on the first tab.
    auto list = std::make_shared<kit::ViewController>();
    auto table = std::make_shared<kit::TableView>(kit::Rect{0, 0, 375, 554});
    auto rows = std::make_shared<WindowTestRows>();
    table->setDataSource(std::static_pointer_cast<kit::TableViewDataSource>(rows));
    table->registerCell("row", [] { return std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, "row"); });
    list->view()->addSubview(table);
    ASSERT_TRUE(person().push(list, false));
    ASSERT_TRUE(framesUntil([&] { return person().canSee(*table) && kit::View::animationsInFlight() == 0; }));
    table->reloadData();
    frames(2);
    ASSERT_GT(table->maximumContentOffset().y, table->minimumContentOffset().y + 300);
    const double before = table->contentOffset().y;
    const kit::Point from = table->convertPoint(table->bounds().center(), nullptr);
    mouse(SDL_MOUSEBUTTONDOWN, from);
    for (int i = 1; i <= 10; ++i) mouse(SDL_MOUSEMOTION, {from.x, from.y - 20.0 * i});
    frames(1);
    // The content follows the finger while it is down.
    EXPECT_NEAR(table->contentOffset().y, before + 200, 0.5);
    mouse(SDL_MOUSEBUTTONUP, {from.x, from.y - 200});
    frames(2);
    EXPECT_NEAR(table->contentOffset().y, before + 200, 0.5);

    // Two notches towards the top bring it back by 80 points.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.mouseX = int(from.x * 2);
    wheel.wheel.mouseY = int(from.y * 2);
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2;
    ASSERT_EQ(SDL_PushEvent(&wheel), 1);
    frames(2);
    EXPECT_NEAR(table->contentOffset().y, before + 120, 0.5);
}

TEST_F(WindowRunnerTest, TypedTextBackspaceAndReturnReachTheFieldBeingEdited) {
    ASSERT_TRUE(launched());
    openLogin();
    auto field = phoneField();
    clickView(*field);
    ASSERT_TRUE(field->isFirstResponder());
    text("138");
    text("中文");  // a word committed by an input method
    key(SDLK_BACKSPACE);
    frames(2);
    EXPECT_EQ(field->text(), "138中");
    key(SDLK_RETURN);
    frames(2);
}

TEST_F(WindowRunnerTest, EscapeGoesBack) {
    ASSERT_TRUE(launched());
    auto pushed = pushScreen();
    ASSERT_TRUE(pushed);
    key(SDLK_ESCAPE);
    ASSERT_TRUE(framesUntil([&] { return person().visibleController() != pushed && kit::View::animationsInFlight() == 0; }))
        << person().tree();
}

TEST_F(WindowRunnerTest, WhatThePasteboardTakesReachesTheDesktopClipboard) {
    kit::Pasteboard::general().setString("粤B12345");
    char* clip = SDL_GetClipboardText();
    ASSERT_TRUE(clip);
    EXPECT_EQ(std::string(clip), "粤B12345");
    SDL_free(clip);
}

TEST_F(WindowRunnerTest, ClosingTheWindowEndsTheRun) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_EQ(runner->run(), 0);
    EXPECT_FALSE(runner->window().isOpen());
    EXPECT_FALSE(runner->window().frame());
}

TEST_F(WindowRunnerTest, EscapeClosesAPopUpBeforeTheScreenBeneathIt) {
    ASSERT_TRUE(launched());
    auto pushed = pushScreen();
    ASSERT_TRUE(pushed);
    auto card = std::make_shared<kit::View>(kit::Rect{0, 0, 240, 120});
    card->backgroundColor = kit::Color::white();
    auto popup = std::make_shared<PopupController>(card);
    popup->showOver(*pushed->view());
    ASSERT_TRUE(person().canSee(*card));

    key(SDLK_ESCAPE);
    ASSERT_TRUE(framesUntil([&] { return !popup->view()->superview() && kit::View::animationsInFlight() == 0; }))
        << person().tree();
    EXPECT_EQ(person().visibleController(), pushed);

    // With nothing over it, Escape goes back.
    key(SDLK_ESCAPE);
    ASSERT_TRUE(framesUntil([&] { return person().visibleController() != pushed && kit::View::animationsInFlight() == 0; }))
        << person().tree();
}

// The login screen comes over the user tab; Escape closes it as its own
// back arrow does, and the tab shows again.
TEST_F(WindowRunnerTest, EscapeClosesTheLoginScreenShownOverTheUserTab) {
    ASSERT_TRUE(launched());
    openLogin();
    auto login = person().visibleController();
    ASSERT_TRUE(login && login->presentingViewController()) << person().tree();

    key(SDLK_ESCAPE);
    auto closed = [&] { return !login->presentingViewController() && kit::View::animationsInFlight() == 0; };
    ASSERT_TRUE(framesUntil(closed)) << person().tree();
    EXPECT_EQ(person().visibleController()->className(), "UserViewController");
    EXPECT_TRUE(person().sees("手机号登录/注册")) << person().tree();
    EXPECT_FALSE(phoneField());
}

TEST_F(WindowRunnerTest, TheCarouselSlidesFromPictureToPicture) {
    ASSERT_TRUE(launched());
    std::vector<std::shared_ptr<kit::View>> found;
    // The news feed's carousel, once its pictures are in.
    ASSERT_TRUE(framesUntil([&] {
        found = person().findIf([](kit::View& v) {
            auto* b = dynamic_cast<Bannerloop*>(&v);
            return b && b->isVisible();
        });
        return !found.empty();
    })) << person().tree();
    auto banner = std::static_pointer_cast<Bannerloop>(found.front());
    auto pages = banner->mainView();
    const kit::Rect box = pages->frameInWindow();
    auto sliding = [&] { return pages->presentation().boundsOrigin.x != pages->contentOffset().x; };
    // A picture standing still, then the next turn of the carousel caught half way.
    ASSERT_TRUE(framesUntil([&] { return !sliding() && kit::View::animationsInFlight() == 0; }));
    const auto before = shownIn(box);
    bool between = false;
    std::vector<std::uint8_t> during;
    ASSERT_TRUE(framesUntil([&] {
        const double x = pages->presentation().boundsOrigin.x, from = pages->contentOffset().x - pages->bounds().width;
        if (sliding() && x > from + 20 && x < pages->contentOffset().x - 20) {
            between = true;
            during = shownIn(box);
        }
        return between;
    })) << "the carousel did not turn";
    ASSERT_TRUE(framesUntil([&] { return !sliding(); }));
    frames(1);
    const auto after = shownIn(box);
    EXPECT_NE(during, before);
    EXPECT_NE(during, after);
    EXPECT_NE(before, after);
}

// The discover tab's first opening, frame by frame through the window's own
// way of painting (only what changed after a reply, the rest kept): each frame
// the window shows is the picture drawn whole of the screen at that moment,
// from the list's arrival through its tiles' pictures fading in.
TEST_F(WindowRunnerTest, EachFrameAsTheDiscoverTabFirstOpensIsThePictureOfThatMoment) {
    ASSERT_TRUE(launched());
    frames(3);
    const auto& tab = *tabs()->tabBar()->buttons()[1];
    const kit::Point at = tab.convertPoint(tab.bounds().center(), nullptr);
    mouse(SDL_MOUSEBUTTONDOWN, at);
    mouse(SDL_MOUSEBUTTONUP, at);
    // The hot topics' tiles with their pictures shown in full.
    const auto tilesShown = [&] {
        auto tiles = person().findIf([](kit::View& v) { return dynamic_cast<TopicCollectionCell*>(&v) != nullptr; });
        if (tiles.size() < 2) return false;
        for (const auto& v : tiles) {
            auto tile = std::static_pointer_cast<TopicCollectionCell>(v);
            if (!tile->imageView->image || tile->imageView->presentation().alpha < 1) return false;
        }
        return true;
    };
    int frame = 0;
    std::vector<int> differing;
    ASSERT_TRUE(framesUntil([&] {
        auto shown = runner->window().shownPixels();
        auto picture = kit::render::renderWindow(*window(), 2);
        if (!shown || !picture || shown->pixels() != picture->pixels()) differing.push_back(frame);
        ++frame;
        return tilesShown();
    })) << person().tree();
    EXPECT_TRUE(differing.empty()) << "frames " << ::testing::PrintToString(differing) << " of " << frame
                                   << " show what the screen did not hold";
}

TEST_F(WindowRunnerTest, TheFieldBeingEditedShowsItsCaret) {
    ASSERT_TRUE(launched());
    openLogin();
    auto field = phoneField();
    const kit::Rect box = field->frameInWindow();
    auto caretPixels = [&] {
        const auto px = shownIn(box);
        long n = 0;
        for (std::size_t i = 0; i + 3 < px.size(); i += 4) {
            if (kit::Color::rgb(px[i], px[i + 1], px[i + 2]) == field->tintColor.withAlpha(1)) ++n;
        }
        return n;
    };
    ASSERT_TRUE(framesUntil([&] { return kit::Caret::shown(); }));
    EXPECT_EQ(caretPixels(), 0);
    clickView(*field);
    ASSERT_TRUE(field->isFirstResponder());
    ASSERT_TRUE(framesUntil([&] { return kit::Caret::shown() && caretPixels() > 40; })) << caretPixels();
    // It blinks: gone within half a second of the clock, then back within
    // the next half (give or take the frame that shows it).
    const double half = kit::Caret::kBlinkHalf + 1.5 / 60;
    ASSERT_TRUE(framesUntil([&] { return caretPixels() == 0; }, half));
    ASSERT_TRUE(framesUntil([&] { return caretPixels() > 40; }, half));
}

TEST_F(WindowLaunchTest, TheWindowOpensAtOnceOnTheLaunchScreen) {
    // Nothing waited for the launch's replies: the launch screen shows, the tabs come after it.
    auto t = tabs();
    EXPECT_FALSE(t && person().canSee(*t->tabBar())) << person().tree();
    auto shown = runner->window().shownPixels();
    ASSERT_TRUE(shown);
    auto picture = kit::render::renderWindow(*window(), 2);
    EXPECT_TRUE(shown->pixels() == picture->pixels());
    EXPECT_FALSE(person().findIf([](kit::View& v) {
                            auto* image = dynamic_cast<kit::ImageView*>(&v);
                            return image && image->image && image->image->name() == "750x1334";
                        }).empty())
        << person().tree();
    ASSERT_TRUE(launched());
}

// A picture of a web post opened in the viewer: every frame while it opens
// and shows is the picture of that moment, and nothing of the post is left
// over its top.
TEST_F(WindowRunnerTest, EachFrameOfTheViewerOpenedFromAWebPostIsThePictureOfThatMoment) {
    ASSERT_TRUE(launched());
    std::ostringstream said;
    for (const char* step : {"open post {\"id\":6004}", "wait 3", "tap 新都桥的早晨"}) {
        ASSERT_EQ(shell->execute(step, said), DemoShell::Outcome::Done) << step << "\n" << said.str();
    }
    frames(1);  // the steps ran between frames: the first frame shows them
    int frame = 0;
    std::vector<int> differing;
    const auto compare = [&] {
        auto shown = runner->window().shownPixels();
        auto picture = kit::render::renderWindow(*window(), 2);
        if (!shown || !picture || shown->pixels() != picture->pixels()) differing.push_back(frame);
        ++frame;
    };
    ASSERT_TRUE(framesUntil([&] {
        compare();
        return person().first<DisplayImageView>() && kit::View::animationsInFlight() == 0;
    })) << person().tree();
    frames(10);
    compare();
    EXPECT_TRUE(differing.empty()) << "frames " << ::testing::PrintToString(differing) << " of " << frame
                                   << " show what the screen did not hold";
}

}  // namespace
}  // namespace client
