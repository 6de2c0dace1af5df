/*
 * Puts yes/no questions from a page to the view through pageConfirm and checks what the page hears
 * back. One delegate returns its answer, another stores the callback until the test calls it, and
 * one test runs with no delegate, where the answer is false. The fixture builds a fresh view with
 * no delegate, so a test that needs one must set it before asking.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/WebView.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace webview_confirm_test {

// Answers the old way, at once.
class AtOnce : public WebViewDelegate {
public:
    bool runScriptConfirm(WebView&, const std::string& message) override { return message == "yes?"; }
};

// Keeps the panel open until the test answers.
class Later : public WebViewDelegate {
public:
    void runScriptConfirmPanel(WebView&, const std::string& message, std::function<void(bool)> answer) override {
        messages.push_back(message);
        answers.push_back(std::move(answer));
    }
    std::vector<std::string> messages;
    std::vector<std::function<void(bool)>> answers;
};

class WebViewConfirmTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        web = std::make_shared<WebView>(Rect{0, 0, 320, 480});
    }
    // The callback keeps a reference to out, so the optional must outlive any answer. Left empty,
    // it means nothing was heard, which is distinct from an answer of false.
    std::function<void(bool)> recordInto(std::optional<bool>& out) {
        return [&out](bool ok) { out = ok; };
    }
    std::shared_ptr<WebView> web;
};

TEST_F(WebViewConfirmTest, SynchronousDelegatesAnswerTheWaitingFormAtOnce) {
    auto d = std::make_shared<AtOnce>();
    web->setDelegate(d);
    std::optional<bool> yes, no;
    web->pageConfirm("yes?", recordInto(yes));
    web->pageConfirm("no?", recordInto(no));
    EXPECT_EQ(yes, std::optional<bool>(true));
    EXPECT_EQ(no, std::optional<bool>(false));
    EXPECT_FALSE(web->isConfirmPending());
    EXPECT_TRUE(web->pageConfirm("yes?"));
    EXPECT_FALSE(web->pageConfirm("no?"));
}

TEST_F(WebViewConfirmTest, WithoutADelegateThePageHearsNo) {
    std::optional<bool> answer;
    web->pageConfirm("delete?", recordInto(answer));
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_FALSE(web->isConfirmPending());
}

TEST_F(WebViewConfirmTest, ThePageWaitsForTheLaterAnswerAndHearsItOnce) {
    auto d = std::make_shared<Later>();
    web->setDelegate(d);
    // A list shows a repeated call as a second entry, where an optional would just be overwritten.
    std::vector<bool> heard;
    web->pageConfirm("pay?", [&](bool ok) { heard.push_back(ok); });
    // This must be an ASSERT: if the panel was never asked, answers is empty and answers[0] below
    // would be out of range.
    ASSERT_EQ(d->messages, std::vector<std::string>{"pay?"});
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(web->isConfirmPending());
    d->answers[0](true);
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_FALSE(web->isConfirmPending());
    d->answers[0](false);  // a second tap changes nothing
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_FALSE(web->isConfirmPending());
}

TEST_F(WebViewConfirmTest, AnAnswerAfterTheViewIsGoneStillReachesThePage) {
    auto d = std::make_shared<Later>();
    web->setDelegate(d);
    std::optional<bool> answer;
    web->pageConfirm("leave?", recordInto(answer));
    // Drops the fixture's reference to the view. The delegate d still holds the stored callback
    // and answer is still in scope, so the late call has somewhere to land.
    web.reset();
    d->answers[0](false);
    EXPECT_EQ(answer, std::optional<bool>(false));
}

}  // namespace webview_confirm_test
}  // namespace kit
