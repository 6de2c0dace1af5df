#pragma once
// A 320 x 480 window for a finger: a scroll view of tall content over the
// top 300 points, and a plain pad under it.

#include <memory>

#include "kit/ui/ScrollView.h"
#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {

class ScrollAndPadTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        window = std::make_shared<Window>(Rect{0, 0, 320, 480});
        scroll = place<ScrollView>({0, 0, 320, 300});
        scroll->setContentSize({320, 3000});
        pad = place<View>({0, 300, 320, 180});
        window->layoutIfNeeded();
    }
    // A new view of the type on the window.
    template <class T>
    std::shared_ptr<T> place(const Rect& frame) {
        auto v = std::make_shared<T>(frame);
        window->addSubview(v);
        return v;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<View> pad;
};

}  // namespace kit
