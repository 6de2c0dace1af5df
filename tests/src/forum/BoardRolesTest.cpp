// A board role's holders and the application for it: who sees the apply
// button, the login gate, rows to user pages, and the form as a person
// types into it and sends it to the stand-in, which keeps one application
// per user, board and role.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Json.h"
#include "kit/foundation/Text.h"
#include "kit/testing/WebPageQuery.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/WebView.h"
#include "kit/web/HttpWebFetcher.h"
#include "kit/web/ScriptEngine.h"
#include "src/forum/ManagerApplyController.h"
#include "src/forum/PlateManagerController.h"
#include "src/net/WebService.h"
#include "src/ui/AdvertViewController.h"
#include "tests/src/forum/PlateInfoTest.h"

namespace client::plate_info_test {
namespace {

using kit::Value;

// Text that does not parse becomes an empty Value instead of stopping the test; the screen would
// then list nobody.
Value managers(const std::string& json) { return kit::json::parse(json).value_or(Value()); }

// Signing in as 10377 gives a test a holder of the role, and 10089 a user who is not one.
const char* const kDeputies = R"([{"nickname":"越野狂人","uid":"10377","icon":"http://img.vantrel.test/avatar/10377.jpg"},
                                  {"nickname":"周末去兜风","uid":"10640","icon":"http://img.vantrel.test/avatar/10640.jpg"}])";

class BoardRolesTest : public PlateInfoTest {
protected:
    // The role is both the screen's title and the end of its button's text, so a test that passes
    // another role has to look for another button.
    std::shared_ptr<PlateManagerController> openManagers(const Value& list, const std::string& role = "副版主") {
        return open<PlateManagerController>("plateManager",
                                            Value{{"tagID", 103}, {"managerString", role}, {"dataArray", list}});
    }
    std::shared_ptr<ManagerApplyController> openForm(const std::string& role, std::int64_t board = 103) {
        return open<ManagerApplyController>("managerApply", Value{{"tagID", board}, {"applyString", role}});
    }
    // The table is laid out first, so that the cell is asked for from a table that is up to date.
    std::shared_ptr<kit::TableViewCell> row(PlateManagerController& screen, int i) {
        screen.table->layoutIfNeeded();
        return screen.table->cellForRow(kit::IndexPath::forRow(i, 0));
    }
    // Types the text, sends it and waits for the answer.
    void send(ManagerApplyController& form, const std::string& text) {
        // Counted beforehand because earlier forms of the same test may have sent applications
        // too. The wait needs both conditions: the count rises as soon as the request arrives,
        // before the form has its answer, and the button alone is already enabled before the tap.
        // A refused application also ends the wait, since the button comes back. A failed ASSERT
        // here leaves only this helper, and the calling test goes on.
        const std::size_t before = received(24, 12).size();
        ASSERT_TRUE(driver->paste(form.textView, text));
        ASSERT_TRUE(driver->tap(form.rightButton));
        ASSERT_TRUE(driver->waitUntil([&] { return received(24, 12).size() == before + 1 && form.rightButton->userInteractionEnabled; }));
        driver->settle();
    }
};

TEST_F(BoardRolesTest, TheApplyButtonIsForEveryoneButAHolder) {
    struct Case {
        const char* who;  // "" a visitor
        const char* list;
        bool holder;
    };
    const Case cases[] = {
        {"10377", kDeputies, true},
        {"10089", kDeputies, false},
        {"", kDeputies, false},
        // Entries without a user id match no visitor.
        {"", R"([{"nickname":"无名","uid":""},{"nickname":"也无名"}])", false},
        // A number as the id is the same user.
        {"10377", R"([{"nickname":"越野狂人","uid":10377}])", true},
    };
    // The session outlives a case, so a visitor's case has to log out the user of the case before.
    for (const Case& c : cases) {
        if (*c.who) signIn(c.who);
        else Users::logout();
        auto screen = openManagers(managers(c.list));
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->isContainUser, c.holder) << c.who << " " << c.list;
        EXPECT_EQ(driver->sees("申请成为副版主"), !c.holder) << c.who;
        // The footer is the button's place: 60 points when it is shown, next to nothing for a
        // holder. The flag, the button and this height have to agree.
        EXPECT_DOUBLE_EQ(*screen->heightForFooter(*screen->table, 0), c.holder ? 0.001 : 60) << c.who;
        // Back to the root without animation, so that sees() cannot find this case's button during
        // the next one.
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(BoardRolesTest, RowsShowTheHoldersAndOpenTheirPages) {
    // One complete entry, one with a number as its uid and no nickname, and one whose icon is not
    // text. An incomplete entry still gets its row: the name is left empty and the icon falls back
    // to the default picture.
    auto screen = openManagers(managers(R"([{"nickname":"越野狂人","uid":"10377","icon":"http://img.vantrel.test/avatar/10377.jpg"},
                                             {"uid":10640},{"nickname":"没头像","uid":"10641","icon":7}])"));
    EXPECT_TRUE(driver->sees("副版主"));
    EXPECT_TRUE(driver->sees("越野狂人"));
    EXPECT_EQ(screen->table->numberOfRows(0), 3);
    EXPECT_EQ(row(*screen, 1)->textLabel()->text(), "");
    EXPECT_EQ(row(*screen, 2)->imageView()->image->name(), "us_headimage_default");
    ASSERT_TRUE(driver->tap(row(*screen, 1)));
    ASSERT_TRUE(routedOnTop());
    EXPECT_EQ(routedOnTop()->target, "userInfo");
    // The uid came in as the number 10640 and goes to the user page as text.
    EXPECT_EQ(routedOnTop()->data, (Value{{"userID", "10640"}}));

    // Anything but a list lists nobody.
    nav->popToRootViewController(false);
    // A single record in place of the list, as a malformed answer might hold.
    auto odd = openManagers(Value{{"uid", "10377"}});
    EXPECT_EQ(odd->table->numberOfRows(0), 0);
}

TEST_F(BoardRolesTest, AVisitorTappingApplyGetsTheLoginScreenAndNoForm) {
    Users::logout();
    auto screen = openManagers(managers(kDeputies));
    ASSERT_TRUE(driver->tap("申请成为副版主"));
    driver->settle();
    EXPECT_EQ(driver->visibleController()->className(), "LoginViewController");
    // The login screen is visible while the navigation controller still has the list on top: it is
    // presented over the list, not pushed, and no form waits beneath it.
    EXPECT_EQ(nav->topViewController(), screen);

    // Signed in, the same tap opens the form for this board and role.
    driver->visibleController()->dismissViewController(false);
    // The list screen is not opened again, so the second tap passes only if the session is looked
    // up at the time of the tap.
    signIn("10089");
    ASSERT_TRUE(driver->tap("申请成为副版主"));
    driver->settle();
    auto form = std::dynamic_pointer_cast<ManagerApplyController>(nav->topViewController());
    ASSERT_TRUE(form);
    EXPECT_EQ(form->tagID, 103);
    EXPECT_TRUE(driver->sees("副版主申请"));
    EXPECT_TRUE(driver->sees("查看副版主职责"));
}

TEST_F(BoardRolesTest, BlankTextKeepsSubmitGreyAndSendsNothing) {
    signIn("10089");
    auto form = openForm("版主");
    // Full-width spaces (a Chinese keyboard's space), tabs and no-break spaces are blanks too.
    for (const char* text : {"", "   ", "\n\n", " \n \r\n", "\u3000\u3000\u3000", "\t\u00a0\u2003\u2028"}) {
        // The one form serves every text, and a paste adds to what is there, so each round starts
        // from an empty field.
        ASSERT_TRUE(driver->clearText(form->textView));
        if (*text) {
            ASSERT_TRUE(driver->paste(form->textView, text));
        }
        EXPECT_FALSE(form->rightButton->userInteractionEnabled) << text;
        EXPECT_EQ(form->rightButton->currentTitleColor(), kit::Color::white().withAlpha(0.5));
        EXPECT_FALSE(form->placeholder->hidden) << text;
        // Called directly because the grey button takes no taps. The method has to refuse blank
        // text by itself, with a message and without a request.
        form->sendComment();
        EXPECT_EQ(kit::ProgressHUD::history().back(), "error:内容不能为空");
    }
    ASSERT_TRUE(driver->type(form->textView, "我"));
    EXPECT_TRUE(form->rightButton->userInteractionEnabled);
    EXPECT_EQ(form->rightButton->currentTitleColor(), kit::Color::rgb(255, 205, 52));
    EXPECT_TRUE(form->placeholder->hidden);
    // Covers the whole test: none of the blank texts was sent, and the single character typed last
    // was never submitted.
    EXPECT_TRUE(received(24, 12).empty());
}

TEST_F(BoardRolesTest, LongTextIsCutAt150UnitsByWholeCharacters) {
    signIn("10089");
    auto form = openForm("版主");
    struct Case {
        std::string text;
        std::size_t units;
    };
    // Each of these characters is one UTF-16 unit but three bytes in UTF-8, which leaves room for
    // exactly one more unit under the limit of 150.
    const std::string cjk149 = [] {
        std::string s;
        for (int i = 0; i < 149; ++i) s += "车";
        return s;
    }();
    // In the second case the emoji needs two units, 149 + 2 = 151, so it is dropped whole and 149
    // remain; the text behind it does not move up into the free unit. Exactly 150 units, as in the
    // third and fourth cases, stay as they are.
    const Case cases[] = {
        {std::string(200, 'a'), 150},
        {cjk149 + "😀" + "尾巴", 149},
        {std::string(150, 'b'), 150},
        {cjk149 + "a", 150},
        // All emoji: 76 of them are 152 units, 75 stay.
        {[] {
             std::string s;
             for (int i = 0; i < 76; ++i) s += "🚗";
             return s;
         }(),
         150},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(driver->clearText(form->textView));
        ASSERT_TRUE(driver->paste(form->textView, c.text));
        // Measured in UTF-16 units, not bytes: the 149 characters alone are 447 bytes. The prefix
        // check below then shows that the text was cut at its end and not altered.
        EXPECT_EQ(kit::text::utf16Length(form->textView->text()), c.units);
        EXPECT_TRUE(kit::text::startsWith(c.text, form->textView->text()));
    }
}

TEST_F(BoardRolesTest, TheTitlePicksTheRoleAndSuccessCloses) {
    signIn("10089");
    struct Case {
        const char* title;
        int role;
    };
    // Raised before each form, giving boards 201 to 204. Two titles share each role number, so on
    // a single board the third application would be refused as a repeat.
    std::int64_t board = 200;
    for (const Case c : {Case{"副版主", 2}, Case{"会长", 1}, Case{"版主", 1}, Case{"副会长", 2}}) {
        auto form = openForm(c.title, ++board);
        // The percent sign, the plus, the spaces and the full-width colon are characters that an
        // encoding on the way could change.
        const std::string text = std::string(c.title) + "：每天在线，处理违规帖 100% 负责+认真";
        send(*form, text);
        // The expected content goes through contentUTF8() as well, so this checks that the form
        // uses that encoding, not what the encoding produces.
        EXPECT_EQ(received(24, 12).back(), (Value{{"op_type", 12}, {"role", c.role}, {"tag_id", board},
                                                   {"content", WebService::contentUTF8(text)}}));
        EXPECT_NE(nav->topViewController(), form) << c.title;
        EXPECT_EQ(kit::ProgressHUD::history().back(), "success:提交成功");
        nav->popToRootViewController(false);
        driver->settle();
    }
}

TEST_F(BoardRolesTest, ARefusalKeepsTheFormUsable) {
    signIn("10089");
    auto first = openForm("副版主");
    send(*first, "我想为车友服务");
    EXPECT_NE(nav->topViewController(), first);

    // The same role again: refused, the form stays and can be sent again.
    auto again = openForm("副版主");
    // send() returns after a refusal too, because it waits for the button and not for the form to
    // close.
    send(*again, "再申请一次");
    EXPECT_EQ(nav->topViewController(), again);
    EXPECT_TRUE(again->rightButton->userInteractionEnabled);
    backend().injectFault(backend::Operation("QA_platform", 24, 12), backend::Fault::http500(), backend::Times::Once);
    // Nothing is typed again: the form still holds the refused text and sends it once more, this
    // time into a server failure.
    ASSERT_TRUE(driver->tap(again->rightButton));
    ASSERT_TRUE(driver->waitUntil([&] { return again->rightButton->userInteractionEnabled; }));
    EXPECT_EQ(nav->topViewController(), again);

    // The other role of the board is still open.
    auto head = openForm("版主");
    send(*head, "我想当版主");
    EXPECT_NE(nav->topViewController(), head);
}

TEST_F(BoardRolesTest, TheDutiesRowOpensTheServicePage) {
    signIn("10089");
    kit::WebView::setFetcher(std::make_shared<kit::HttpWebFetcher>());
    kit::WebView::setScriptEngine(std::make_shared<kit::ScriptEngine>());
    openForm("会长");
    ASSERT_TRUE(driver->tap("查看会长职责"));
    driver->settle();
    auto page = std::dynamic_pointer_cast<AdvertViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->titleName, "查看权限与职责");
    EXPECT_TRUE(kit::text::endsWith(page->adUrl, "/QA_platform/duty.html"));
    // Shows that the page was requested from the server, beyond the address merely being set on
    // the screen.
    ASSERT_TRUE(backend().waitForRouteCall([](const backend::HttpCall& c) { return c.path == "/QA_platform/duty.html"; }));
    // The screen may show the page in either of two web views; the test takes whichever exists.
    const auto web = page->webView ? page->webView : page->wkWebView;
    ASSERT_TRUE(web);
    // The request's arrival does not mean that the page is drawn, so its visible text is polled
    // until the word appears.
    EXPECT_TRUE(driver->waitUntil([&] {
        for (const auto& node : kit::testing::WebPageQuery::visibleNodes(*web)) {
            if (node.text.find("职责") != std::string::npos) return true;
        }
        return false;
    }));
}

TEST_F(BoardRolesTest, PicturesOfTheListAndTheForm) {
    signIn("10089");
    useAssets();
    auto list = openManagers(managers(kDeputies));
    // The avatars arrive after the list is shown; without this wait the picture could catch the
    // default heads.
    ASSERT_TRUE(driver->waitUntil([&] {
        for (int i = 0; i < 2; ++i) {
            if (row(*list, i)->imageView()->image->name() == "us_headimage_default") return false;
        }
        return true;
    }));
    EXPECT_TRUE(picture("plate_managers.png"));
    ASSERT_TRUE(driver->tap("申请成为副版主"));
    driver->settle();
    auto form = std::dynamic_pointer_cast<ManagerApplyController>(nav->topViewController());
    ASSERT_TRUE(form);
    // With text in the field, the picture shows the submit button lit and the placeholder gone.
    ASSERT_TRUE(driver->type(form->textView, "周末常在线"));
    EXPECT_TRUE(picture("manager_apply.png"));
}

}  // namespace
}  // namespace client::plate_info_test
