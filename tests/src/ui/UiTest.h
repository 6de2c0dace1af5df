#pragma once
// Fresh view-layer state around each test of the shared screens and views.

#include <memory>

#include "kit/testing/Driver.h"
#include "kit/ui/Application.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/ui/RovoLoadingView.h"
#include "tests/support/FoundationFixture.h"

namespace client::testsupport {

class UiTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        freshViewLayer();
    }
    void TearDown() override {
        freshViewLayer();
        FoundationTest::TearDown();
    }

private:
    static void freshViewLayer() {
        kit::Application::reset();
        kit::ProgressHUD::reset();
        RovoLoadingView::reset();
    }
};

// A UiTest with a window booted on a blank screen, for views that put
// themselves into the key window.
class BlankScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        driver = std::make_unique<kit::testing::Driver>(std::make_shared<kit::ViewController>());
    }
    void TearDown() override {
        driver.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::testsupport
