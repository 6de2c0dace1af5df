// A view tree's walks: telling views that their window changed while their
// callbacks change the tree, and a layout pass that visits only what waits.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "kit/ui/Window.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

// Counts what it hears of windows; `onMove` runs inside the callback.
class Told : public View {
public:
    void didMoveToWindow() override {
        ++told;
        inWindow = window() != nullptr;
        if (onMove) onMove(*this);
    }
    int told = 0;
    bool inWindow = false;
    std::function<void(Told&)> onMove;
};

// Counts its layouts.
class Laid : public View {
public:
    void layoutSubviews() override {
        ++laid;
        if (onLayout) onLayout(*this);
    }
    int laid = 0;
    std::function<void(Laid&)> onLayout;
};

class ViewTreeTest : public testsupport::UITest {
protected:
    std::shared_ptr<Window> window = std::make_shared<Window>();
};

TEST_F(ViewTreeTest, ViewsThatChangeTheTreeWhileHearingOfTheirWindowLeaveEveryViewToldOnce) {
    // A parent of four; the first, told, takes its next sibling out and
    // puts a new view at the front; the third, told, moves itself to the
    // end of the list.
    auto parent = std::make_shared<Told>();
    std::vector<std::shared_ptr<Told>> kids;
    for (int i = 0; i < 4; ++i) {
        kids.push_back(std::make_shared<Told>());
        parent->addSubview(kids.back());
    }
    auto added = std::make_shared<Told>();
    kids[0]->onMove = [&](Told& self) {
        if (!self.inWindow) return;
        kids[1]->removeFromSuperview();
        parent->insertSubview(added, 0);
    };
    kids[2]->onMove = [&](Told& self) {
        if (self.inWindow) parent->addSubview(kids[2]);
    };

    window->addSubview(parent);
    EXPECT_EQ(parent->told, 1);
    EXPECT_EQ(kids[0]->told, 1);
    EXPECT_EQ(kids[1]->told, 0);  // gone before its turn: never in the window
    EXPECT_EQ(kids[2]->told, 1);
    EXPECT_EQ(kids[3]->told, 1);
    EXPECT_EQ(added->told, 1);
    for (const auto& v : parent->subviews()) EXPECT_TRUE(static_cast<Told&>(*v).inWindow);

    // Out again: each view that was in the window hears it once.
    kids[0]->onMove = nullptr;
    parent->removeFromSuperview();
    for (const auto& v : parent->subviews()) {
        EXPECT_EQ(static_cast<Told&>(*v).told, 2);
        EXPECT_FALSE(static_cast<Told&>(*v).inWindow);
    }
    EXPECT_EQ(kids[1]->told, 0);
}

TEST_F(ViewTreeTest, AViewThatLetsGoOfItselfWhileToldEndsItsWalkSafely) {
    auto parent = std::make_shared<View>();
    auto leaving = std::make_shared<Told>();
    auto below = std::make_shared<Told>();
    auto after = std::make_shared<Told>();
    leaving->addSubview(below);
    parent->addSubview(leaving);
    parent->addSubview(after);
    // Held only by its parent: taking itself out lets it go at once.
    leaving->onMove = [](Told& self) {
        if (self.inWindow) self.removeFromSuperview();
    };
    std::weak_ptr<Told> weak = leaving;
    leaving.reset();

    window->addSubview(parent);
    EXPECT_TRUE(weak.expired());
    // Its tree left the window before the walk reached `below`: it never heard.
    EXPECT_EQ(below->told, 0);
    EXPECT_FALSE(below->inWindow);
    EXPECT_EQ(after->told, 1);
    EXPECT_TRUE(after->inWindow);
}

TEST_F(ViewTreeTest, ATreeLeftByItsWindowHearsOfTheNextWindowItEnters) {
    auto tree = std::make_shared<Told>();
    auto leaf = std::make_shared<Told>();
    tree->addSubview(leaf);
    window->addSubview(tree);
    EXPECT_EQ(leaf->told, 1);
    // The window goes away without telling; another one takes the tree.
    window.reset();
    auto holder = std::make_shared<View>();
    holder->addSubview(tree);
    auto next = std::make_shared<Window>();
    next->addSubview(holder);
    EXPECT_EQ(leaf->told, 2);
    EXPECT_TRUE(leaf->inWindow);
}

TEST_F(ViewTreeTest, ALayoutPassVisitsOnlyWhatWaitsAndCatchesWhatIsMarkedDuringIt) {
    auto a = std::make_shared<Laid>();
    auto b = std::make_shared<Laid>();
    auto deep = std::make_shared<Laid>();
    auto quiet = std::make_shared<Laid>();
    window->addSubview(a);
    window->addSubview(b);
    b->addSubview(deep);
    a->addSubview(quiet);
    window->layoutIfNeeded();
    EXPECT_EQ(a->laid, 1);
    EXPECT_EQ(b->laid, 1);
    EXPECT_EQ(deep->laid, 1);
    EXPECT_EQ(quiet->laid, 1);

    // Only the marked view, deep in the tree, is laid out again.
    deep->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(deep->laid, 2);
    EXPECT_EQ(a->laid + b->laid + quiet->laid, 3);

    // A layout that marks a view: below it, laid out in the same pass; an
    // earlier sibling's subview, in the next pass.
    b->onLayout = [&](Laid&) {
        deep->setNeedsLayout();
        quiet->setNeedsLayout();
    };
    b->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(b->laid, 2);
    EXPECT_EQ(deep->laid, 3);
    EXPECT_EQ(quiet->laid, 1);
    b->onLayout = nullptr;
    window->layoutIfNeeded();
    EXPECT_EQ(quiet->laid, 2);
    EXPECT_EQ(a->laid, 1);
    window->layoutIfNeeded();
    EXPECT_EQ(quiet->laid + deep->laid + a->laid + b->laid, 8);
}

TEST_F(ViewTreeTest, AViewLaidOutOffScreenThenShownIsNotForgotten) {
    // Built off screen with a waiting view below, then put in the window.
    auto tree = std::make_shared<Laid>();
    auto inner = std::make_shared<Laid>();
    auto leaf = std::make_shared<Laid>();
    inner->addSubview(leaf);
    tree->addSubview(inner);
    window->addSubview(tree);
    window->layoutIfNeeded();
    EXPECT_EQ(leaf->laid, 1);
    // Taken out, changed, put back: laid out with the window's next pass.
    tree->removeFromSuperview();
    leaf->setNeedsLayout();
    window->addSubview(tree);
    window->layoutIfNeeded();
    EXPECT_EQ(leaf->laid, 2);
}

}  // namespace
}  // namespace kit
