// The controls the platform draws itself, in pictures: a switch's track, knob
// and state, a slider's fill and thumb, a date picker's and a picker's wheels,
// the keyboard's keys; values out of range drawn held at the ends; a finger's
// drag moving a slider and turning a wheel.  And every control the client
// creates draws something.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "kit/foundation/DateFormat.h"
#include "kit/foundation/FileIO.h"
#include "kit/render/Render.h"
#include "kit/ui/ActivityIndicator.h"
#include "kit/ui/Button.h"
#include "kit/ui/DatePicker.h"
#include "kit/ui/DropDownMenu.h"
#include "kit/ui/EmojiKeyboard.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Label.h"
#include "kit/ui/LinearProgressBar.h"
#include "kit/ui/LiveTouch.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/PickerView.h"
#include "kit/ui/ProgressView.h"
#include "kit/ui/SearchBar.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/Slider.h"
#include "kit/ui/Stepper.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/Window.h"
#include "tests/kit/render/RenderFixture.h"
#include "tests/support/FoundationFixture.h"

namespace kit::testsupport {
namespace {

const Rgb kPageWhite{255, 255, 255};

// Kept for a person to look at when VANTREL_PICTURES names a folder.
void keep(const Image& picture, const std::string& name) {
    if (const char* dir = std::getenv("VANTREL_PICTURES")) render::writePng(picture, std::string(dir) + "/" + name);
}

// Pixels in a picture that are neither clear nor the page's white.
int drawnPixels(const Image& picture) {
    int n = 0;
    for (int y = 0; y < picture.pixelHeight(); ++y) {
        for (int x = 0; x < picture.pixelWidth(); ++x) {
            const Color c = picture.pixel(x, y);
            if (c.a > 0.1 && !(c.red255() > 250 && c.green255() > 250 && c.blue255() > 250)) ++n;
        }
    }
    return n;
}

double localDay(const char* day) { return *DateFormat::parse(day, "yyyy-MM-dd"); }

class ControlRender : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        window = std::make_shared<Window>();
        window->makeKeyAndVisible();
        page = std::make_shared<View>(window->bounds());
        page->backgroundColor = Color::white();
        window->addSubview(page);
    }
    ImagePtr shot(const std::string& name) {
        window->layoutIfNeeded();
        auto picture = render::renderWindow(*window, 2);
        keep(*picture, name);
        return picture;
    }
    // A finger goes down at a point, moves by `by` and lifts there.
    void drag(Point from, Point by) {
        LiveTouch finger(window);
        finger.began(from, 0);
        finger.moved(from + by, 0.1);
        finger.ended(from + by, 0.6);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<View> page;
};

class Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    int numberOfComponents(PickerView&) override { return 2; }
    int numberOfRows(PickerView&, int component) override { return component == 0 ? 3 : 10; }
    std::optional<std::string> titleForRow(PickerView&, int row, int component) override {
        return (component == 0 ? "省" : "市") + std::to_string(row);
    }
};

TEST_F(ControlRender, ASwitchShowsItsStateAndATapTurnsIt) {
    auto s = std::make_shared<Switch>();
    s->setCenter({100, 100});
    page->addSubview(s);
    auto off = shot("switch-off.png");
    // Off: a white track with a grey edge, the knob at the left.
    EXPECT_TRUE(near(at(*off, {114, 100}), kPageWhite, 6)) << at(*off, {114, 100});
    EXPECT_GT(countUnlike(*off, s->frame(), kPageWhite, 20), 40);

    ViewTouches touches(window);
    ASSERT_TRUE(touches.tap({100, 100}));
    ASSERT_TRUE(s->isOn());
    auto on = shot("switch-on.png");
    // On: the track in the tint, the knob at the right.
    EXPECT_TRUE(near(at(*on, {86, 100}), {76, 217, 100}, 6)) << at(*on, {86, 100});
    EXPECT_TRUE(near(at(*on, {114, 100}), kPageWhite, 6)) << at(*on, {114, 100});
}

TEST_F(ControlRender, ASliderFillsUpToItsThumbHeldBetweenItsEnds) {
    auto slider = std::make_shared<Slider>(Rect{20, 100, 228, 30});
    slider->maximumValue = 100;
    page->addSubview(slider);
    const Rgb blue{0, 122, 255};
    // value, where the thumb's centre lands (28-point thumb on 200 points of travel)
    const struct {
        double value;
        double thumbX;
    } cases[] = {{25, 20 + 14 + 50}, {-50, 20 + 14}, {500, 20 + 14 + 200},
                 {std::numeric_limits<double>::quiet_NaN(), 20 + 14}};
    for (const auto& c : cases) {
        slider->setValue(c.value);
        auto picture = shot("slider.png");
        EXPECT_NEAR(slider->thumbRect().midX() + 20, c.thumbX, 0.01) << c.value;
        EXPECT_TRUE(near(at(*picture, {c.thumbX, 115}), kPageWhite, 12)) << c.value;
        if (c.thumbX > 40) {
            EXPECT_TRUE(near(at(*picture, {c.thumbX - 20, 115}), blue, 40)) << c.value;
        }
        if (c.thumbX < 230) {
            EXPECT_FALSE(near(at(*picture, {c.thumbX + 20, 115}), blue, 40)) << c.value;
        }
    }

    // A finger on the thumb drags it to three quarters of the way.
    slider->setValue(0);
    int changes = 0;
    slider->addTarget(this, ControlEvent::ValueChanged, [&] { ++changes; });
    LiveTouch finger(window);
    finger.began({34, 115}, 0);
    finger.moved({134, 115}, 0.1);
    EXPECT_NEAR(slider->value(), 50, 0.01);
    finger.ended({184, 115}, 0.2);
    EXPECT_NEAR(slider->value(), 75, 0.01);
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlRender, ADatePickerShowsItsDayOnWheelsAndTurnsByDrag) {
    auto picker = std::make_shared<DatePicker>();
    picker->setFrame({0, 200, 375, 180});
    picker->mode = DatePicker::Mode::Date;
    picker->locale = "zh_CN";
    page->addSubview(picker);
    picker->setDate(Date{localDay("1990-05-20")});
    auto wheels = picker->wheels();
    ASSERT_EQ(wheels.size(), 3u);
    EXPECT_EQ(wheels[0].titles[std::size_t(wheels[0].selected)], "1990年");
    EXPECT_EQ(wheels[1].titles[std::size_t(wheels[1].selected)], "5月");
    EXPECT_EQ(wheels[2].titles[std::size_t(wheels[2].selected)], "20日");
    auto picture = shot("birthday-wheels.png");
    // The chosen rows stand dark in the middle band, their neighbours above and below.
    EXPECT_GT(countUnlike(*picture, {0, 272, 125, 36}, kPageWhite, 120), 30);
    EXPECT_GT(countUnlike(*picture, {250, 236, 125, 36}, kPageWhite, 20), 20);

    // Two rows up on the year wheel: two years on.  A drag on the day wheel
    // past its end stops at the last day.
    drag({60, 290}, {0, -72});
    EXPECT_EQ(DateFormat::format(picker->date().seconds, "yyyy-MM-dd"), "1992-05-20");
    drag({310, 290}, {0, -3600});
    EXPECT_EQ(DateFormat::format(picker->date().seconds, "yyyy-MM-dd"), "1992-05-31");

    // A day before 1900 is held at the first day the wheels show.
    picker->setDate(Date{localDay("1850-03-01")});
    EXPECT_EQ(DateFormat::format(picker->date().seconds, "yyyy-MM-dd"), "1900-01-01");
    EXPECT_EQ(picker->wheels()[0].selected, 0);
    shot("birthday-wheels-1900.png");
}

TEST_F(ControlRender, APickerHoldsARowPastItsListAndTurnsByDrag) {
    auto rows = std::make_shared<Wheels>();
    auto picker = std::make_shared<PickerView>(Rect{0, 300, 375, 216});
    picker->setDataSource(rows);
    picker->setDelegate(rows);
    page->addSubview(picker);
    picker->selectRow(42, 1);
    EXPECT_EQ(picker->selectedRow(1), 9);
    auto picture = shot("picker.png");
    EXPECT_GT(countUnlike(*picture, {188, 390, 187, 36}, kPageWhite, 120), 30);

    drag({300, 408}, {0, 108});
    EXPECT_EQ(picker->selectedRow(1), 6);
}

int heldLuminance(const Rgb& c) { return c.r + c.g + c.b; }

// A held button shows the press: its picture darkens and its title dims,
// unless it has a pressed look of its own or asks for none; the lift puts
// it back and runs its action once.
TEST_F(ControlRender, AHeldButtonShowsThePressAndTheLiftPutsItBack) {
    const Color orange = Color::rgb(255, 132, 0);
    const Rgb blue{0, 0, 255};
    enum class Look { Darker, Dimmer, Own, Same };
    struct Case {
        const char* name;
        std::function<void(Button&)> build;
        Look held;
    };
    const std::vector<Case> cases{
        {"image", [&](Button& b) { b.setImage(Image::filled(orange, {30, 30})); }, Look::Darker},
        {"title",
         [&](Button& b) {
             b.setTitle("签到");
             b.setTitleColor(orange);
         },
         Look::Dimmer},
        {"background",
         [&](Button& b) {
             b.setBackgroundImage(Image::filled(orange, {10, 10}));
             b.setTitle("签到");
         },
         Look::Darker},
        {"own pressed picture",
         [&](Button& b) {
             b.setImage(Image::filled(orange, {30, 30}));
             b.setImage(Image::filled(Color::rgb(0, 0, 255), {30, 30}), ControlState::Highlighted);
         },
         Look::Own},
        {"flag off",
         [&](Button& b) {
             b.setImage(Image::filled(orange, {30, 30}));
             b.adjustsImageWhenHighlighted = false;
         },
         Look::Same},
    };
    // Points of a part of two pictures that differ.
    const auto heldChangedPixels = [](const Image& a, const Image& b, const Rect& r) {
        int n = 0;
        for (double y = r.y; y < r.maxY(); ++y) {
            for (double x = r.x; x < r.maxX(); ++x) {
                if (!near(at(a, {x, y}), at(b, {x, y}), 8)) ++n;
            }
        }
        return n;
    };
    const Rect frame{100, 100, 120, 44};
    for (const auto& c : cases) {
        auto button = std::make_shared<Button>(frame);
        c.build(*button);
        int taps = 0;
        button->addTarget(this, ControlEvent::TouchUpInside, [&] { ++taps; });
        page->addSubview(button);
        const std::string name = std::string("button-") + c.name;
        auto before = shot(name + ".png");
        LiveTouch finger(window);
        finger.began(frame.center(), 0);
        ASSERT_TRUE(button->isHighlighted()) << c.name;
        auto held = shot(name + "-held.png");
        const Rgb middle = at(*before, frame.center()), pressed = at(*held, frame.center());
        switch (c.held) {
            case Look::Darker:
                EXPECT_LT(heldLuminance(pressed), heldLuminance(middle) - 60) << c.name << ": " << middle << " " << pressed;
                break;
            case Look::Dimmer:
                // Full ink is far from the page; dimmed ink stays within half of it.
                EXPECT_GT(countUnlike(*before, frame, kPageWhite, 160), 20) << c.name;
                EXPECT_EQ(countUnlike(*held, frame, kPageWhite, 160), 0) << c.name;
                EXPECT_GT(countUnlike(*held, frame, kPageWhite, 40), 20) << c.name << ": the title is still there";
                break;
            case Look::Own: EXPECT_TRUE(near(pressed, blue, 3)) << c.name << ": " << pressed; break;
            case Look::Same: EXPECT_EQ(heldChangedPixels(*before, *held, frame), 0) << c.name; break;
        }
        finger.ended(frame.center(), 0.1);
        EXPECT_FALSE(button->isHighlighted()) << c.name;
        EXPECT_EQ(heldChangedPixels(*before, *shot(name + "-lifted.png"), frame), 0) << c.name;
        EXPECT_EQ(taps, 1) << c.name;
        button->removeFromSuperview();
    }
}

TEST_F(ControlRender, TheKeyboardShowsItsKeysWhereItRises) {
    auto field = std::make_shared<TextField>(Rect{10, 100, 200, 30});
    page->addSubview(field);
    ASSERT_TRUE(field->userTap());
    const Rect keys = Keyboard::shownFrame();
    auto picture = shot("keyboard.png");
    // Grey between white keys: the first row's "q" key and the gap beside it.
    EXPECT_TRUE(near(at(*picture, {keys.x + 18, keys.y + 12}), kPageWhite, 6)) << at(*picture, {keys.x + 18, keys.y + 12});
    EXPECT_TRUE(near(at(*picture, {keys.x + 2, keys.y + 30}), {209, 212, 217}, 6));
    EXPECT_GT(countUnlike(*picture, keys, {209, 212, 217}, 20), 2000);
    // The keys take no touches: what lies under them still gets them.
    EXPECT_EQ(window->hitTest({100, keys.y + 100}), page);
}

// A drawn sample of every kit control the client makes; a plain container
// (and what is no view) draws nothing of its own and is listed apart.
std::map<std::string, std::function<std::shared_ptr<View>()>> samples() {
    auto titled = [] {
        auto b = std::make_shared<Button>(Rect{0, 0, 120, 40});
        b->setTitle("确定");
        b->setTitleColor(Color::black());
        return b;
    };
    return {
        {"Switch", [] { return std::make_shared<Switch>(); }},
        {"Slider", [] { return std::make_shared<Slider>(Rect{0, 0, 200, 30}); }},
        {"DatePicker", [] { return std::make_shared<DatePicker>(); }},
        {"PickerView",
         [] {
             // Kept alive by the picture's caller through a static: the picker only holds it weakly.
             static auto rows = std::make_shared<Wheels>();
             auto p = std::make_shared<PickerView>();
             p->setDataSource(rows);
             p->setDelegate(rows);
             return p;
         }},
        {"PageControl",
         [] {
             auto p = std::make_shared<PageControl>(Rect{0, 0, 100, 37});
             p->setNumberOfPages(4);
             p->pageIndicatorTintColor = Color::gray(0.5);
             return p;
         }},
        {"SegmentedControl",
         [] {
             auto s = std::make_shared<SegmentedControl>(std::vector<std::string>{"全部", "回放"});
             s->setFrame({0, 0, 160, 29});
             return s;
         }},
        {"Stepper", [] { return std::make_shared<Stepper>(Rect{0, 0, 100, 30}); }},
        {"ProgressView",
         [] {
             auto p = std::make_shared<ProgressView>();
             p->setFrame({0, 0, 200, 4});
             p->setProgress(0.5);
             return p;
         }},
        {"LinearProgressBar",
         [] {
             auto p = std::make_shared<LinearProgressBar>(Rect{0, 0, 200, 10});
             p->setProgress(0.5);
             return p;
         }},
        {"ActivityIndicator",
         [] {
             auto a = std::make_shared<ActivityIndicator>();
             a->setFrame({0, 0, 37, 37});
             a->style = ActivityIndicator::Style::Gray;
             a->startAnimating();
             return a;
         }},
        {"Button", titled},
        {"Label",
         [] {
             auto l = std::make_shared<Label>(Rect{0, 0, 120, 30});
             l->setText("标题");
             return l;
         }},
        {"ImageView",
         [] {
             auto i = std::make_shared<ImageView>(Rect{0, 0, 30, 30});
             i->image = Image::filled(Color::rgb(255, 132, 0), {30, 30});
             return i;
         }},
        {"TextField",
         [] {
             auto f = std::make_shared<TextField>(Rect{0, 0, 200, 30});
             f->placeholder = "请输入";
             return f;
         }},
        {"TextView",
         [] {
             auto t = std::make_shared<TextView>(Rect{0, 0, 200, 60});
             t->setText("说点什么");
             return t;
         }},
        {"SearchBar",
         [] {
             auto bar = std::make_shared<SearchBar>(Rect{0, 0, 300, 44});
             bar->setPlaceholder("搜索车型");
             return bar;
         }},
        {"Toolbar", [] { return std::make_shared<Toolbar>(Rect{0, 0, 375, 44}); }},
        {"EmojiKeyboard", [] { return std::make_shared<EmojiKeyboard>(); }},
    };
}

// Kit classes the client makes that are no controls: plain containers and
// lists (drawn by what they hold), screens, pop-ups drawn by their own
// views, gestures, layouts and services.
const std::set<std::string> kNotControls = {
    "View", "ScrollView", "TableView", "TableViewCell", "CollectionView", "CollectionViewCell",
    "CollectionReusableView", "CollectionViewFlowLayout", "CollectionViewLayout", "WebView", "Window", "Layer",
    "AlertView", "ActionSheet", "DropDownMenu", "ViewController", "NavigationController", "TabBarController",
    "ImagePickerController", "AssetPickerController", "TapGestureRecognizer", "PanGestureRecognizer",
    "LongPressGestureRecognizer", "ScreenEdgePanGestureRecognizer", "PercentDrivenInteractiveTransition",
    "Value", "Image", "ImagePtr", "TimerId", "VideoPlayer", "LocationManager", "LivePublisher", "HttpWebFetcher",
    "CaptureMetadataOutput", "Control", "LayerShape", "ScriptEngine"};

TEST_F(ControlRender, EveryControlTheClientCreatesDrawsSomething) {
    const std::filesystem::path src = std::filesystem::path(kit::testsupport::FoundationTest::sourceRoot()) / "src";
    // The kit classes made (make_shared<kit::Name>) or derived from (public
    // kit::Name), found by plain search: a regular expression over the whole
    // tree takes seconds in the checked build.
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const std::string leads[] = {"make_shared<kit::", "public kit::"};
    std::set<std::string> used;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::string text = file::read(entry.path().string()).value_or("");
        for (const std::string& lead : leads) {
            for (std::size_t at = text.find(lead); at != std::string::npos; at = text.find(lead, at + 1)) {
                std::size_t end = at + lead.size();
                while (end < text.size() && word(text[end])) ++end;
                const std::string name = text.substr(at + lead.size(), end - at - lead.size());
                const bool closed = lead[0] != 'm' || (end < text.size() && text[end] == '>');
                if (name.empty() || !closed) continue;
                if (name.find("Delegate") == std::string::npos && name.find("DataSource") == std::string::npos &&
                    name.find("Transitioning") == std::string::npos)
                    used.insert(name);
            }
        }
    }
    ASSERT_TRUE(used.count("Switch") && used.count("Slider") && used.count("DatePicker"));
    const auto drawn = samples();
    for (const std::string& name : used) {
        if (kNotControls.count(name)) continue;
        auto sample = drawn.find(name);
        if (sample == drawn.end()) {
            ADD_FAILURE() << "the client makes kit::" << name << ", which has no picture here";
            continue;
        }
        auto view = sample->second();
        view->layoutIfNeeded();
        auto picture = render::renderView(*view, 2);
        keep(*picture, "control-" + name + ".png");
        EXPECT_GT(drawnPixels(*picture), 20) << "kit::" << name << " draws as nothing";
    }
}

}  // namespace
}  // namespace kit::testsupport
