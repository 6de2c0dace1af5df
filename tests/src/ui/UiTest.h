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

// The view layer (and the shared loading view) live in the test's
// environment, so they start fresh with it.
class UiTest : public kit::testsupport::FoundationTest {};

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
