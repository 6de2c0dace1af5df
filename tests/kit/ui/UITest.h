#pragma once
// A foundation fixture plus a fresh view layer: no windows, alerts, toasts
// or first responder left over from another test.

#include "kit/ui/Application.h"
#include "tests/support/FoundationFixture.h"

namespace kit::testsupport {

class UITest : public FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        Application::reset();
    }
    void TearDown() override {
        Application::reset();
        FoundationTest::TearDown();
    }
};

}  // namespace kit::testsupport
