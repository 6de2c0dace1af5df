// Every form with a text field or text box, on the tallest and the smallest
// phone: a person taps each input and types (a dozen lines into a box), and
// the line being typed stays in sight above the keys, below the bar.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/Keyboard.h"
#include "kit/ui/KeyboardAvoidance.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "src/credits/AddressViewController.h"
#include "src/posts/DiscussCommentController.h"
#include "src/session/LoginViewController.h"
#include "src/ui/BaseViewController.h"
#include "src/ui/ScreenRouter.h"
#include "tests/src/app/UserTabTest.h"

namespace client {
namespace {

using kit::Value;

const Value kKeyboardFormModel{{"id", 30101}, {"name", "澜岳 S5 2026款 1.5T"}, {"price", "13.98~15万"}, {"dealPrice", "14"},
                      {"volumn", "1.5L"}};

// Twelve lines of a dozen characters.
const std::string kKeyboardFormLines = [] {
    // The break goes before each line but the first, so there are 11 breaks and no empty line at
    // the end: the caret finishes right after the 12.
    std::string lines;
    for (int i = 1; i <= 12; ++i) lines += (i > 1 ? "\n" : "") + std::string("车友会周末自驾去看海") + std::to_string(i);
    return lines;
}();

// `name` marks the form in a failure's trace; `open` pushes it onto the navigation controller it
// is given.
struct KeyboardForm {
    const char* name;
    std::function<void(kit::NavigationController&)> open;
};

// The returned function runs later, so it holds its own copy of `data`. Of `target` it holds only
// the pointer, so pass a string literal or another text that lives as long.
std::function<void(kit::NavigationController&)> keyboardFormRouted(const char* target, Value data = Value::dict()) {
    return [target, data](kit::NavigationController& nav) { ScreenRouter::push(nav, target, "", data); };
}

// The screen is made at each call, not when the table is built, so one table serves both phone
// sizes with fresh screens.
template <class Screen>
std::function<void(kit::NavigationController&)> keyboardFormPushed() {
    return [](kit::NavigationController& nav) { nav.pushViewController(std::make_shared<Screen>(), true); };
}

// The inputs a person can type into, in the order of the view tree.
void keyboardFormInputs(const std::shared_ptr<kit::View>& view, std::vector<std::shared_ptr<kit::View>>& out) {
    // A hidden or all but transparent view is skipped with everything below it, since a person
    // could not reach those inputs.
    if (view->hidden || view->alpha < 0.01) return;
    if (auto field = std::dynamic_pointer_cast<kit::TextField>(view); field && field->canBecomeFirstResponder()) {
        out.push_back(view);
        return;
    }
    if (auto box = std::dynamic_pointer_cast<kit::TextView>(view); box && box->editable) {
        out.push_back(view);
        return;
    }
    for (const auto& sub : view->subviews()) keyboardFormInputs(sub, out);
}

// The search starts at the superview, so the input itself is not the answer. It gives the nearest
// scroll view, or null when the form has none.
std::shared_ptr<kit::ScrollView> keyboardFormScroll(const std::shared_ptr<kit::View>& view) {
    for (auto above = view->superview(); above; above = above->superview()) {
        if (auto scroll = std::dynamic_pointer_cast<kit::ScrollView>(above)) return scroll;
    }
    return nullptr;
}

class KeyboardFormsTest : public user_tab_test::UserTabTest {};

TEST_F(KeyboardFormsTest, TheLineBeingTypedStaysAboveTheKeysOnEveryForm) {
    const KeyboardForm forms[] = {
        {"feedback", keyboardFormRouted("feedback")},
        {"login", keyboardFormPushed<LoginViewController>()},
        {"registration", keyboardFormRouted("register")},
        {"password reset", keyboardFormRouted("resetPassword")},
        {"change phone", keyboardFormRouted("changePhone")},
        {"change password", keyboardFormRouted("changePassword")},
        {"price inquiry", keyboardFormRouted("landedCost", Value{{"carDic", kKeyboardFormModel}})},
        {"post composer", keyboardFormRouted("postCompose")},
        {"moderator application", keyboardFormRouted("managerApply", Value{{"tagID", 101}, {"applyString", "副版主"}})},
        {"expert application", keyboardFormRouted("expertCertify")},
        {"shipping address", keyboardFormPushed<AddressViewController>()},
        {"comment screen", keyboardFormPushed<DiscussCommentController>()},
    };
    const kit::Size screens[] = {{375, 667}, {320, 480}};
    signInBeforeLaunch();
    for (const kit::Size& screen : screens) {
        SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
        relaunch({}, screen);
        ASSERT_TRUE(waitForReplies());
        // Half a second past the launch image, so that the tab bar is there to choose from.
        driver->advance(AdvertisementViewController::kLaunchImageSeconds + 0.5);
        selectUserTab();
        for (const KeyboardForm& form : forms) {
            SCOPED_TRACE(form.name);
            auto nav = userNav();
            ASSERT_TRUE(nav);
            form.open(*nav);
            driver->advance(1);
            settleReplies();
            auto shown = nav->topViewController();
            // If a form failed to open, the tab's own screen would still be on top and would be
            // checked in its place.
            ASSERT_NE(shown, tab());
            std::vector<std::shared_ptr<kit::View>> inputs;
            keyboardFormInputs(shown->view(), inputs);
            // Without this, a form whose inputs were not found would pass with nothing checked.
            ASSERT_FALSE(inputs.empty());
            for (const auto& input : inputs) {
                SCOPED_TRACE(std::string(input->className()) + " " + input->frameInWindow().description());
                // Each input starts with the keys down, so that the room made for the one before
                // does not help it.
                driver->dismissKeyboard();
                driver->advance(0.5);
                // One below the fold is scrolled to first, as a person would.
                if (!driver->fingerPoint(input)) {
                    // A form without a scroll view goes on as it is; the check of the editing view
                    // below then tells whether the input could be reached.
                    if (auto scroll = keyboardFormScroll(input)) driver->scrollToBottom(scroll);
                    driver->advance(0.5);
                }
                const bool box = std::dynamic_pointer_cast<kit::TextView>(input) != nullptr;
                // A refused key is simply not there (a box that sends on return
                // takes the lines as one long text): what counts is where the caret stands.
                driver->type(input, box ? kKeyboardFormLines : "12345");
                driver->advance(0.5);
                // The caret means something only in the view being edited, so a tap that landed
                // elsewhere ends the test here.
                ASSERT_EQ(driver->editingView(), input) << driver->lastError();
                // With no target view the area comes out in window coordinates, so that it can be
                // compared with the keyboard's frame. It is the caret that is measured, as a box
                // of twelve lines may itself reach below the keys.
                const kit::Rect caret = input->convertRect(kit::KeyboardAvoidance::caretArea(*input), nullptr);
                // The 0.01 allows for rounding when the caret rests exactly on the top edge of the
                // keys.
                EXPECT_LE(caret.maxY(), kit::Keyboard::shownFrame().y + 0.01);
                EXPECT_GE(caret.y, BaseViewController::kNavigationHeight);
            }
            driver->dismissKeyboard();
            driver->advance(0.5);
            // The next form is pushed from the tab's own screen again, which the check after
            // opening relies on.
            nav->popToRootViewController(false);
            driver->advance(1);
        }
    }
}

}  // namespace
}  // namespace client
