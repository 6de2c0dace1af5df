// The feedback page: the checks in order, the type menu, the text limit, a
// visitor's feedback at the stand-in, refusals and a send that goes once.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "backend/server/Operation.h"
#include "kit/net/HttpClient.h"
#include "kit/render/Render.h"
#include "kit/ui/Application.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/KeyboardAvoidance.h"
#include "src/user/FeedViewController.h"
#include "src/user/UserView.h"
#include "tests/src/user/UserSettingsTest.h"

namespace client::user_test {
namespace {

using kit::Value;

// Prefix of the page's requests: operation 4, 1 fetches the list of types and 4, 2 sends the
// feedback.
constexpr const char* kReport = "vantrel_report";

class FeedViewControllerTest : public UserSettingsTest {
protected:
    std::shared_ptr<FeedViewController> openFeedback() {
        auto page = open<FeedViewController>("feedback");
        // An EXPECT rather than an ASSERT, because a fatal GoogleTest assertion cannot be used in
        // a function that returns a value. The type list arrives over the network, so the menu is
        // empty until this wait ends.
        EXPECT_TRUE(driver->waitUntil([&] { return page && !page->titArr.empty(); }));
        return page;
    }
    void chooseType(const std::string& name) {
        // Finds the label by its prompt, so it works only while no type is chosen; afterwards the
        // label shows the name of the type.
        ASSERT_TRUE(driver->tap("请选择反馈类型"));
        ASSERT_TRUE(driver->tap(name));
    }
    void finish() { ASSERT_TRUE(driver->tap("完成")); }
    Value feedbackKept() {
        Value out;
        backend().withStore([&](backend::Store& store) { out = store.at("feedback_received"); });
        return out;
    }
};

TEST_F(FeedViewControllerTest, TheChecksRunInOrderThenAVisitorsFeedbackArrives) {
    auto page = openFeedback();
    // -1 stands for no choice. Zero cannot, because the server may use it as a type's id.
    EXPECT_EQ(page->feedbackType(), -1);
    EXPECT_EQ(page->titArr, (std::vector<std::string>{"功能建议", "内容问题", "程序错误", "其他"}));
    auto email = page->emailTextField.lock();
    auto text = page->feedbackTextField.lock();

    finish();
    EXPECT_EQ(kit::ProgressHUD::status(), "请输入您的邮箱");
    ASSERT_TRUE(driver->type(email, "阿杰@车友.com"));
    finish();
    EXPECT_EQ(kit::ProgressHUD::status(), "邮箱格式错误");
    ASSERT_TRUE(driver->clearText(email));
    // A very long address passes the format check, which shows in the next message asking for the
    // type instead.
    ASSERT_TRUE(driver->type(email, std::string(1000, 'a') + "@vantrel.test"));
    finish();
    EXPECT_EQ(kit::ProgressHUD::status(), "请您选择反馈类型");
    ASSERT_TRUE(driver->clearText(email));
    ASSERT_TRUE(driver->type(email, "ajie@vantrel.test"));
    chooseType("程序错误");
    EXPECT_EQ(page->feedbackType(), 3);
    EXPECT_EQ(page->selectType.lock()->text(), "程序错误");
    finish();
    EXPECT_EQ(kit::ProgressHUD::status(), "请您填写补充说明");
    // Four attempts were stopped by the page's own checks, so nothing has reached the backend.
    EXPECT_EQ(feedbackKept().size(), 0u);

    // The percent sign must arrive unchanged, as the stored record below confirms.
    ASSERT_TRUE(driver->type(text, "发帖时图片上传失败 50%"));
    finish();
    finish();  // a second tap while the first is out sends nothing
    ASSERT_TRUE(driver->waitUntil([&] { return kit::ProgressHUD::status() == "我们已收到您的反馈,谢谢您的支持"; }));
    driver->settle();
    EXPECT_EQ(driver->visibleController(), tab);
    // A visitor has no account, so the uid is stored as empty text and the feedback is still
    // accepted.
    EXPECT_EQ(feedbackKept().description(), Value::array({Value{{"uid", ""},
                                              {"type", 3},
                                              {"email", "ajie@vantrel.test"},
                                              {"content", "发帖时图片上传失败 50%"}}}).description());
    // Exactly one request, although the button was tapped twice.
    EXPECT_EQ(received(kReport, 4, 2), 1);
}

TEST_F(FeedViewControllerTest, ATerminalEscapeIsRefusedAndAPastedTableIsKeptAsShown) {
    auto page = openFeedback();
    auto text = page->feedbackTextField.lock();
    ASSERT_TRUE(driver->type(page->emailTextField.lock(), "ajie@vantrel.test"));
    chooseType("程序错误");
    ASSERT_TRUE(driver->paste(text, "\x1b[2J闪退"));
    finish();
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "反馈失败"; }));
    // The request did go out, so this refusal comes from the server and not from the page's
    // checks. Nothing is kept and the form stays open for a correction.
    EXPECT_EQ(received(kReport, 4, 2), 1);
    EXPECT_EQ(feedbackKept().size(), 0u);
    EXPECT_EQ(driver->visibleController(), page);

    // Copied from a spreadsheet on another computer: its line ends become the box's own.
    ASSERT_TRUE(driver->clearText(text));
    ASSERT_TRUE(driver->paste(text, "机型\t系统\r\n澜岳S5\t12.1\r\n"));
    // Each carriage return and line feed pair becomes a single line feed, while tabs stay. The
    // same text must then be found in the stored record.
    EXPECT_EQ(text->text(), "机型\t系统\n澜岳S5\t12.1\n");
    finish();
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "我们已收到您的反馈,谢谢您的支持"; }));
    ASSERT_EQ(feedbackKept().size(), 1u);
    EXPECT_EQ(feedbackKept().at(0)["content"].stringValue(), "机型\t系统\n澜岳S5\t12.1\n");
}

TEST_F(FeedViewControllerTest, TheTextStopsAtOneHundredFiftyUnits) {
    auto page = openFeedback();
    auto text = page->feedbackTextField.lock();
    EXPECT_TRUE(driver->sees("您还可以输入150位"));
    ASSERT_TRUE(driver->paste(text, std::string(160, 'x')));
    // A paste that is too long is cut at the limit, not refused: 150 of the 160 characters stay.
    EXPECT_EQ(text->text(), std::string(150, 'x'));
    EXPECT_TRUE(driver->sees("您还可以输入0位"));

    ASSERT_TRUE(driver->clearText(text));
    ASSERT_TRUE(driver->type(text, std::string(149, 'y')));
    EXPECT_TRUE(driver->sees("您还可以输入1位"));
    // The emoji takes two UTF-16 units, so 149 + 2 = 151 would pass the limit. It is left out
    // whole rather than split in half, and one unit stays free.
    ASSERT_TRUE(driver->type(text, "😀"));
    EXPECT_EQ(text->text(), std::string(149, 'y'));
    EXPECT_TRUE(driver->sees("您还可以输入1位"));
}

TEST_F(FeedViewControllerTest, RefusalsAndNetworkTroubleLeaveTheFormForAnotherTry) {
    auto page = openFeedback();
    ASSERT_TRUE(driver->type(page->emailTextField.lock(), "ajie@vantrel.test"));
    chooseType("功能建议");
    ASSERT_TRUE(driver->type(page->feedbackTextField.lock(), "希望增加夜间模式"));

    // The inner status of 1 says the call went through, yet the outer status of 0 must still count
    // as a refusal.
    backend().script(backend::Operation(kReport, 4, 2), Value{{"result", Value{{"status", 1}}}, {"status", 0}});
    finish();
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "反馈失败"; }));
    EXPECT_EQ(driver->visibleController(), page);

    // The fault applies to one request only. It gives a different message from the refusal above,
    // so the user can tell network trouble from a rejected report.
    backend().injectFault(backend::Operation(kReport, 4, 2), backend::Fault::http500(), backend::Times::Once);
    finish();
    ASSERT_TRUE(driver->waitUntil([] { return kit::ProgressHUD::status() == "网络异常"; }));
    EXPECT_EQ(page->emailTextField.lock()->text(), "ajie@vantrel.test");

    // Removes the scripted refusal, so the backend answers by itself and the unchanged form can be
    // sent.
    backend().clearScripts();
    finish();
    ASSERT_TRUE(driver->waitUntil([&] { return driver->visibleController() == tab; }));
}

// The type label lies over the menu and keeps its taps from the screen's tap
// that ends editing: the label puts the keys away itself, then opens the menu.
TEST_F(FeedViewControllerTest, TheTypeLabelPutsTheKeysAwayAndOpensTheMenu) {
    // Opened with the button on the user page, as a person would, so the keyboard handling runs
    // with the real screens around it.
    ASSERT_TRUE(driver->tap(tab->_userView->feedbackButton)) << driver->lastError();
    driver->advance(0.5);
    auto page = driver->visibleController<FeedViewController>();
    ASSERT_TRUE(page);
    ASSERT_TRUE(driver->waitUntil([&] { return !page->titArr.empty(); }));
    driver->settle();
    auto text = page->feedbackTextField.lock();
    ASSERT_TRUE(driver->tap(text));
    driver->advance(0.5);
    ASSERT_EQ(driver->editingView(), text);
    ASSERT_TRUE(kit::Keyboard::isVisible());
    // The hint is hidden as soon as the box is being edited, even while it is empty, which is why
    // its return below proves that editing has ended.
    ASSERT_FALSE(driver->sees("请详细描述您遇到的问题或建议"));

    ASSERT_TRUE(driver->tap("请选择反馈类型")) << driver->lastError();
    driver->advance(0.5);
    // One tap has to do both things: end the editing and open the menu, whose entry is tapped
    // next.
    EXPECT_EQ(driver->editingView(), nullptr);
    EXPECT_FALSE(kit::Keyboard::isVisible());
    ASSERT_TRUE(driver->tap("内容问题")) << driver->lastError();
    // Seen once the list and its cover have gone.
    EXPECT_TRUE(driver->sees("请详细描述您遇到的问题或建议")) << "the empty box shows its hint again";
    EXPECT_EQ(page->feedbackType(), 2);
    EXPECT_EQ(page->selectType.lock()->text(), "内容问题");
}

// Nine lines typed into the box, which reaches under the keys: the form
// scrolls so the line being typed, with the caret, stays above them.
TEST_F(FeedViewControllerTest, TheLineBeingTypedStaysAboveTheKeys) {
    ASSERT_TRUE(driver->tap(tab->_userView->feedbackButton)) << driver->lastError();
    driver->advance(0.5);
    auto page = driver->visibleController<FeedViewController>();
    ASSERT_TRUE(page);
    driver->settle();
    auto text = page->feedbackTextField.lock();
    ASSERT_TRUE(driver->tap(text));
    const char* lines[] = {"第一行", "第二行", "第三行", "第四行", "第五行", "第六行", "第七行", "第八行", "第九行结尾"};
    for (const char* line : lines) {
        // Compares pointers to recognise the first entry, which needs no Return before it.
        if (line != lines[0]) {
            ASSERT_TRUE(driver->pressReturn());
        }
        ASSERT_TRUE(driver->type(line));
        ASSERT_EQ(driver->editingView(), text);
        // The caret's line, as the person sees it.
        const kit::Rect caret = text->convertRect(kit::KeyboardAvoidance::caretArea(*text), nullptr);
        // Checked after every line, not only at the end, because the form has to scroll step by
        // step. The 0.01 allows for rounding.
        EXPECT_LE(caret.maxY(), kit::Keyboard::shownFrame().y + 0.01) << line;
        // The other bound: scrolling too far would push the line under the navigation bar.
        EXPECT_GE(caret.y, FeedViewController::kNavigationHeight) << line;
    }
    driver->advance(0.5);

    // In the tree: the box whose last line is being typed ends above the keyboard's top.
    const std::string tree = driver->tree();
    // Reads a frame out of the printed tree: finds the entry by its beginning, then the next
    // opening bracket, and scans four numbers. An entry ending in (0,400 375x267), for example,
    // would give y 400 and height 267.
    const auto frameOf = [&](const std::string& start) {
        const std::size_t line = tree.find(start);
        EXPECT_NE(line, std::string::npos) << tree;
        const std::size_t open = tree.find(" (", line);
        kit::Rect r;
        EXPECT_EQ(std::sscanf(tree.c_str() + open, " (%lf,%lf %lfx%lf)", &r.x, &r.y, &r.width, &r.height), 4) << tree;
        return r;
    };
    const kit::Rect box = frameOf("TextView \"第一行");
    const kit::Rect keys = frameOf("Keyboard");
    // The closing quote right after the ninth line shows that the box's text ends there, with
    // nothing added behind it.
    EXPECT_NE(tree.find("第九行结尾\" ("), std::string::npos) << tree;
    EXPECT_LE(box.maxY(), keys.y) << tree;
    EXPECT_GE(box.y, FeedViewController::kNavigationHeight) << tree;

    // In the picture: the last line's ink and the caret above the keys.
    auto shot = kit::render::renderWindow(*driver->window(), 1);
    ASSERT_TRUE(shot);
    if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*shot, std::string(dir) + "/feedback_nine_lines.png");
    const kit::Rect caret = text->convertRect(kit::KeyboardAvoidance::caretArea(*text), nullptr);
    // A strip as high as the caret and as wide as the box, so only the last line is examined.
    const kit::Rect band{box.x, caret.y, box.width, caret.height};
    // Has to hold before counting, or dark pixels of the keyboard could pass for text.
    ASSERT_LE(band.maxY(), keys.y);
    int ink = 0, caretInk = 0;
    for (int y = int(band.y); y < int(band.maxY()); ++y) {
        for (int x = int(band.x); x < int(band.maxX()); ++x) {
            const kit::Color c = shot->pixel(x, y);
            // Text counts as pixels with all three channels below 80, the caret as strong blue. No
            // pixel can be both, since blue would have to be below 80 and above 220 at once.
            ink += c.red255() < 80 && c.green255() < 80 && c.blue255() < 80;
            caretInk += c.red255() < 40 && c.green255() > 100 && c.blue255() > 220;
        }
    }
    // Low thresholds on purpose: they prove that something is drawn on the line without depending
    // on the exact shape of the glyphs.
    EXPECT_GT(ink, 40) << "第九行结尾 drawn on its line";
    EXPECT_GT(caretInk, 5) << "the caret drawn on its line";

    // The keys go down: the form is as it was.
    ASSERT_TRUE(driver->dismissKeyboard());
    driver->advance(0.5);
    // Both the scroll offset and the extra space at the bottom have to return to zero, or the form
    // would stay shifted or scroll into emptiness.
    EXPECT_EQ(page->scrollView.lock()->contentOffset().y, 0);
    EXPECT_EQ(page->scrollView.lock()->contentInset().bottom, 0);
}

TEST_F(FeedViewControllerTest, OddTypeListsOfferWhatCanBeRead) {
    struct Case {
        Value types;
        std::vector<std::string> names;
        std::int64_t firstId;
    };
    // The first list is plain text instead of an array and must give an empty menu. The second has
    // its id as text, which is read as the number 12. The third has the id 0, which has to count
    // as a real choice.
    const std::vector<Case> cases{
        {Value("功能建议"), {}, -1},
        {Value::array({Value{{"typeName", "其他"}, {"id", "12"}}}), {"其他"}, 12},
        {Value::array({Value{{"typeName", "建议"}, {"id", 0}}}), {"建议"}, 0},
    };
    for (const Case& c : cases) {
        backend().script(backend::Operation(kReport, 4, 1),
                         Value{{"result", Value{{"status", 1}}}, {"feedbackTypes", c.types}});
        // Opened directly, because openFeedback waits for at least one type and the first case
        // never has any.
        auto page = open<FeedViewController>("feedback");
        // Waits for the answer to be dealt with as well as for the request to arrive; an empty
        // menu alone could also mean that the list is still on its way.
        ASSERT_TRUE(driver->waitUntil([&] { return received(kReport, 4, 1) > 0 && kit::HttpClient::inFlight() == 0; }));
        EXPECT_EQ(page->titArr, c.names);
        if (c.names.empty()) {
            driver->back();
        } else {
            chooseType(c.names[0]);
            EXPECT_EQ(page->feedbackType(), c.firstId);  // 0 counts as chosen
            ASSERT_TRUE(driver->type(page->emailTextField.lock(), "ajie@vantrel.test"));
            ASSERT_TRUE(driver->type(page->feedbackTextField.lock(), "夜间模式"));
            // The checks let it through: the chosen type goes out.
            finish();
            ASSERT_TRUE(driver->waitUntil([&] { return received(kReport, 4, 2) > 0 && kit::HttpClient::inFlight() == 0; }))
                << kit::ProgressHUD::status();
            for (const auto& r : backend().requests()) {
                if (r.prefix == kReport && r.opType() == 2) {
                    // The type goes out as a number even where the list gave it as text.
                    EXPECT_EQ(r.data["feedback_info"]["type"], Value(c.firstId));
                }
            }
            driver->back();
        }
        // The waits above ask for more than zero requests, so those of this round would satisfy
        // the next one too early.
        backend().clearRequests();
    }
}

TEST_F(FeedViewControllerTest, TheSupportRowCallsTheNumberFromTheSettings) {
    openFeedback();
    ASSERT_TRUE(driver->tap("客服电话：4006187520"));
    // Fatal, because calling back() on an empty list is undefined.
    ASSERT_FALSE(kit::Application::shared().openedURLs().empty());
    EXPECT_EQ(kit::Application::shared().openedURLs().back(), "telprompt://4006187520");
}

// On the grey page the text box shows as a white rounded box, not only its hint.
TEST_F(FeedViewControllerTest, TheTextBoxIsAWhiteRoundedBoxOnTheGreyPage) {
    auto page = openFeedback();
    auto text = page->feedbackTextField.lock();
    ASSERT_TRUE(text);
    driver->advance(1);
    auto shot = kit::render::renderWindow(*driver->window(), 1);
    ASSERT_TRUE(shot);
    if (const char* dir = std::getenv("VANTREL_PICTURES")) kit::render::writePng(*shot, std::string(dir) + "/feedback.png");
    // In window coordinates, to match the picture, which shows the whole window at one pixel per
    // point.
    const kit::Rect box = text->convertRect(text->bounds(), nullptr);
    // Inside the box below the hint, the page beside it, and the box's very corner.
    EXPECT_EQ(shot->pixel(int(box.midX()), int(box.maxY() - 20)), kit::Color::white());
    EXPECT_EQ(shot->pixel(int(box.x - 8), int(box.midY())), kit::Color::rgb(245, 245, 245));
    // The corner pixel belongs to the box's frame but shows the page's grey, because the rounding
    // cuts it away; a square box would be white here.
    EXPECT_EQ(shot->pixel(int(box.x), int(box.y)), kit::Color::rgb(245, 245, 245));
}

}  // namespace
}  // namespace client::user_test
