#pragma once
// A 320 x 480 point screen shown in a desktop window on SDL's offscreen
// driver, at two pixels a point, with no keyboard behind it.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/ui/Window.h"
#include "kit/window/DesktopWindow.h"
#include "tests/support/FoundationFixture.h"

namespace kit::window {

class NoInput : public WindowInput {
public:
    void typeText(const std::string&) override {}
    void deleteBackward() override {}
    void pressReturn() override {}
    void back() override {}
};

class OffscreenWindowTest : public testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        screen = std::make_shared<Window>(Rect{0, 0, 320, 480});
        fillScreen();
        DesktopWindow::Options options;
        options.videoDriver = "offscreen";
        options.followManualClock = followClock;
        desktop = std::make_unique<DesktopWindow>(screen, windowInput(), options);
        ASSERT_TRUE(desktop->open()) << desktop->error();
    }
    void TearDown() override {
        desktop.reset();
        FoundationTest::TearDown();
    }
    // What the screen shows when the window opens.
    virtual void fillScreen() { screen->backgroundColor = Color::white(); }
    // Where the window's keys go (once the screen is made): nowhere, unless a test says.
    virtual WindowInput& windowInput() { return input; }

    // The window's frames move the manual clock (else they wait in real time).
    bool followClock = false;
    NoInput input;
    std::shared_ptr<Window> screen;
    std::unique_ptr<DesktopWindow> desktop;
};

}  // namespace kit::window
