#pragma once
// A foundation fixture for view-layer tests: no windows, alerts, toasts or
// first responder left over from another test.

#include "kit/ui/Application.h"
#include "tests/support/FoundationFixture.h"

namespace kit::testsupport {

// The view layer lives in the test's environment, so it starts fresh with it.
class UITest : public FoundationTest {};

}  // namespace kit::testsupport
