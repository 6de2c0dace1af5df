// The nickname and signature editors opened from the personal data page:
// the length limits while typing, the nickname checks, what is sent and
// stored, what a refusal shows, one request at a time, and the
// question-comment mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/ui/KexToast.h"
#include "src/user/NickViewController.h"
#include "src/user/SigViewController.h"
#include "tests/src/user/MyDataFixture.h"

namespace client::mydatatest {
namespace {

// The account operation a save goes through. Scripted replies and faults are attached to it before
// the tap, so they decide how that save is answered.
const backend::Operation kChange("vantrel_account", 1);

class ProfileEditorsTest : public MyDataTest {
protected:
    // Opens the page, taps the row titled `row` and hands back the screen then in front. The
    // checks in here are EXPECTs, which record a failure and carry on, so a caller has to assert
    // on the returned pointer before using it.
    template <class Editor>
    std::shared_ptr<Editor> openEditor(const char* row) {
        page = openMyData();
        EXPECT_TRUE(page);
        EXPECT_TRUE(driver->tap(row)) << driver->lastError();
        driver->advance(1);
        return driver->visibleController<Editor>();
    }
    // Counts over the whole request log, with each comparison adding 0 or 1. Opening the page may
    // already have loaded the profile, so tests take a figure beforehand and compare against it
    // instead of expecting an absolute number.
    std::size_t profileLoads() {
        std::size_t n = 0;
        for (const auto& r : backend().requests()) n += r.prefix == "QA_platform" && r.funid == 4;
        return n;
    }
    // Set by openEditor() and kept so that a test can check the page, and what its rows show,
    // after the editor has closed.
    std::shared_ptr<HomePageViewController> page;
};

TEST_F(ProfileEditorsTest, NicknameChecksRunInOrderAndSendNothing) {
    seedUser(kit::Value{{"nickname", "老司机"}});
    auto editor = openEditor<NickViewController>("昵称");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->nickTextField->text(), "老司机");
    EXPECT_EQ(driver->editingView(), editor->nickTextField);
    struct Row {
        const char* typed;
        const char* hud;
    };
    // Spaces and line breaks do not hide a reserved name: "石 伯" and "石\r伯" get the message for the
    // exact name, while "粉丝\r石\r伯" has other characters around it and gets the general one. An
    // empty field and one of three spaces have different messages, so the two cases must stay
    // apart.
    const Row rows[] = {
        {"", "请输入新的昵称"},
        {" Tor van\ne ", "您的昵称不允许与官方账号一致"},
        {"Tor\r\nvane", "您的昵称不允许与官方账号一致"},
        {"石 伯", "您怎么也能叫石伯呢？"},
        {"石\r伯", "您怎么也能叫石伯呢？"},
        {"粉丝\r石\r伯", "您不能使用此类昵称"},
        {"   ", "昵称不能为空格"},
        {"我是石伯的粉丝", "您不能使用此类昵称"},
    };
    // Taken once before the loop, so the comparison after it covers all eight rows together: a
    // request from one of them would raise the count.
    const std::size_t before = accountRequests(1).size();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // Some neighbouring rows expect the same text. Without the reset, a tap that showed
        // nothing would still pass on the message left by the row before.
        kit::ProgressHUD::reset();
        editor->nickTextField->setText(row.typed);
        ASSERT_TRUE(driver->tap("完成"));
        EXPECT_EQ(lastHud(), errorText(row.hud));
        EXPECT_EQ(driver->visibleController(), editor);
    }
    EXPECT_EQ(accountRequests(1).size(), before);
}

TEST_F(ProfileEditorsTest, ANicknameIsSentTrimmedAndReachesTheRowAndTheRecord) {
    seedUser(kit::Value{{"nickname", "老司机"}});
    auto editor = openEditor<NickViewController>("昵称");
    ASSERT_TRUE(editor);
    // The field opens with the stored nickname in it, which would otherwise mix with what is typed
    // next.
    ASSERT_TRUE(driver->clearText(editor->nickTextField));
    ASSERT_TRUE(driver->type(editor->nickTextField, "  山路 慢行  "));
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    EXPECT_EQ(lastHud(), "success:昵称修改成功");
    // The nickname in the request is URL-decoded before it is compared; the account and the local
    // record are compared as they stand. The two spaces at either end are gone in all three
    // places, the one in the middle stays.
    EXPECT_EQ(kit::text::urlDecode(accountRequests(1).back().data["userinfo"]["nickname"].stringValue()), "山路 慢行");
    EXPECT_EQ(account(kUid)["nickname"].stringValue(), "山路 慢行");
    EXPECT_EQ(Users::nickname(), "山路 慢行");
    // The editor gets a second to close before the page is looked for. The refusal test waits just
    // as long before it checks that the editor is still there.
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), page);
    EXPECT_EQ(shown(page->otherView->nameLab), "山路 慢行");
}

TEST_F(ProfileEditorsTest, TheNicknameIsCutAtTwelveUnitsNeverInsideAnEmoji) {
    seedUser(kit::Value::dict());
    auto editor = openEditor<NickViewController>("昵称");
    ASSERT_TRUE(editor);
    struct Row {
        const char* typed;
        const char* kept;
    };
    // Lengths are in UTF-16 units, where an emoji takes two. Thirteen characters lose the last
    // one. Eleven characters and an emoji make 13 units, and a cut at 12 would split the pair, so
    // the whole emoji goes and 11 remain. In the last row 2 + 2 + 8 is exactly 12, so nothing is
    // cut.
    const Row rows[] = {
        {"一二三四五六七八九十壹贰叁", "一二三四五六七八九十壹贰"},
        {"一二三四五六七八九十壹😀", "一二三四五六七八九十壹"},
        {"ab😀cdefghij", "ab😀cdefghij"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        // Each row needs an empty field, since text left from the row before would use up part of
        // the twelve units.
        ASSERT_TRUE(driver->clearText(editor->nickTextField));
        ASSERT_TRUE(driver->paste(editor->nickTextField, row.typed));
        EXPECT_EQ(editor->nickTextField->text(), row.kept);
    }
}

TEST_F(ProfileEditorsTest, PinyinBeingComposedIsCutOnlyOnceChosen) {
    seedUser(kit::Value::dict());
    auto editor = openEditor<NickViewController>("昵称");
    ASSERT_TRUE(editor);
    struct Row {
        const char* language;
        std::vector<std::string> steps;
        const char* whileComposing;
    };
    // Ten characters are in the field before composing starts. Under zh-Hans the unfinished
    // "jiang" may take it to 15 units, because cutting the letters would spoil the input. Under
    // en-US the limit holds at every step, so "jia" would make 13 and only "ji" fits.
    const Row rows[] = {{"zh-Hans", {"j", "ji", "jia", "jian", "jiang"}, "一二三四五六七八九十jiang"},
                        {"en-US", {"j", "ji", "jia"}, "一二三四五六七八九十ji"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        // The input language is set on the keyboard as a whole, not on the field, so it outlasts
        // the row. It has to be in place before the steps are composed, as the expected cut
        // depends on it.
        kit::Keyboard::setInputModeLanguage(row.language);
        ASSERT_TRUE(driver->clearText(editor->nickTextField));
        ASSERT_TRUE(driver->paste(editor->nickTextField, "一二三四五六七八九十"));
        ASSERT_TRUE(driver->compose(editor->nickTextField, row.steps));
        EXPECT_EQ(editor->nickTextField->text(), row.whileComposing);
    }
    // The chosen characters are cut to the limit once committed.
    kit::Keyboard::setInputModeLanguage("zh-Hans");
    ASSERT_TRUE(driver->clearText(editor->nickTextField));
    ASSERT_TRUE(driver->paste(editor->nickTextField, "一二三四五六七八九十"));
    // Composing brings the text to 15 units again. The commit puts four characters in place of the
    // five letters, which makes 14, and the cut to 12 leaves the first two of them.
    ASSERT_TRUE(driver->compose(editor->nickTextField, {"j", "ji", "jiang"}));
    ASSERT_TRUE(driver->commit(editor->nickTextField, "江山如画"));
    EXPECT_EQ(editor->nickTextField->text(), "一二三四五六七八九十江山");
}

// What a tap on "完成" added to the HUD, once every reply is in.
std::vector<std::string> hudsAfter(std::size_t before) {
    const auto all = kit::ProgressHUD::history();
    // Both ends of the range come from the one local copy. The min() keeps the start inside it:
    // with 3 counted before and only 2 in the history now, the result is empty rather than a range
    // that starts past the end.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end()};
}

enum class Answer { StandIn, Scripted, Fails };

// One refused save, used by both the nickname and the signature test. `reply` is read only for
// Answer::Scripted. `huds` is the complete list of messages the tap may add, so an empty list
// means that it must show none.
struct Refusal {
    const char* what;
    std::string typed;
    Answer answer;
    kit::Value reply;
    std::vector<std::string> huds;
};

TEST_F(ProfileEditorsTest, ARefusedNicknameIsCalledTooLongAndTheEditorStays) {
    seedUser(kit::Value{{"nickname", "老司机"}});
    auto editor = openEditor<NickViewController>("昵称");
    ASSERT_TRUE(editor);
    const std::string stored = Users::nickname();
    const std::vector<std::string> tooLong{"error:昵称过长，请您重新输入"};
    // All of these get past the editor's own checks, which is why each row expects one more
    // request. A zero-width character between the two halves of the official name is enough for
    // that, where a plain line break in the same place was stopped before sending. The scripted
    // rows carry a result status of 1 but differ in their own status, 0 or 2; both count as
    // refusals, and a message from the service is not shown.
    const Refusal rows[] = {
        {"zero-width inside the official name", "Tor\u200Bvane", Answer::StandIn, {}, tooLong},
        {"a right-to-left override", "\u202Eabc", Answer::StandIn, {}, tooLong},
        {"a line break inside", "山路\n慢行", Answer::StandIn, {}, tooLong},
        {"refused with the service's message", "车友", Answer::Scripted,
         kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 0}, {"message", "昵称已被占用"}}, tooLong},
        {"refused without a message", "车友", Answer::Scripted,
         kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 2}}, tooLong},
        // Only the transport's own message.
        {"the request fails", "车友", Answer::Fails, {}, {"error:网络异常"}},
    };
    for (const Refusal& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.answer == Answer::Scripted) backend().script(kChange, row.reply);
        if (row.answer == Answer::Fails) backend().injectFault(kChange, backend::Fault::http500(), backend::Times::Once);
        const std::size_t sent = accountRequests(1).size();
        editor->nickTextField->setText(row.typed);
        // Counting from here compares the whole list of new messages. Looking at the last one
        // alone would miss a second message shown before it.
        const std::size_t before = kit::ProgressHUD::history().size();
        ASSERT_TRUE(driver->tap("完成"));
        settle();
        EXPECT_EQ(accountRequests(1).size(), sent + 1);
        EXPECT_EQ(hudsAfter(before), row.huds);
        driver->advance(1);
        EXPECT_EQ(driver->visibleController(), editor);
        // The text stays exactly as entered, invisible characters and line break included, so it
        // can be corrected and sent again.
        EXPECT_EQ(editor->nickTextField->text(), row.typed);
        EXPECT_EQ(Users::nickname(), stored);
        // The stand-in drops its answer after the change it made.
        if (row.answer != Answer::Fails) {
            EXPECT_EQ(account(kUid)["nickname"].stringValue(), "老司机");
        }
    }
    // An emoji is no reason to refuse.
    editor->nickTextField->setText("🚗车友😀");
    // This is the same editor that has just had six saves fail. That it can still send shows that
    // neither a refusal nor a failed request leaves it waiting for a reply.
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    EXPECT_EQ(lastHud(), "success:昵称修改成功");
    EXPECT_EQ(account(kUid)["nickname"].stringValue(), "🚗车友😀");
    EXPECT_EQ(Users::nickname(), "🚗车友😀");
}

TEST_F(ProfileEditorsTest, DoneSendsOnceWhileARequestIsOut) {
    seedUser(kit::Value::dict());
    auto editor = openEditor<NickViewController>("昵称");
    ASSERT_TRUE(editor);
    editor->nickTextField->setText("新昵称");
    const std::size_t before = accountRequests(1).size();
    // Holding the reply keeps the first request open for as long as the test needs, so the later
    // taps are sure to fall within it.
    backend().injectFault(kChange, backend::Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(driver->tap("完成"));
    // Sending need not be finished when the tap returns. Waiting for the request to arrive makes
    // certain that the next two taps meet one already out.
    ASSERT_TRUE(driver->waitUntil([&] { return accountRequests(1).size() == before + 1; }));
    ASSERT_TRUE(driver->tap("完成"));
    ASSERT_TRUE(driver->tap("完成"));
    // The reply is let go only after both extra taps. Settling before the count gives a second
    // request, had one been queued, the chance to show up.
    backend().releaseHeld();
    settle();
    EXPECT_EQ(accountRequests(1).size(), before + 1);
    EXPECT_EQ(lastHud(), "success:昵称修改成功");
}

TEST_F(ProfileEditorsTest, ASignaturePasteIsCutAtSixtyUnitsSteppingBackOverAPair) {
    seedUser(kit::Value{{"comment", "开车不喝酒"}});
    auto editor = openEditor<SigViewController>("个性签名");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->textView->text(), "开车不喝酒");
    // The hint is 60 minus the length in UTF-16 units: five characters are in the field, so 55 are
    // left.
    EXPECT_EQ(editor->hintLab->text(), "您还可以输入55位");
    struct Row {
        std::string pasted;
        std::size_t kept;
        const char* left;
    };
    const Row rows[] = {
        // Unit 60 is the first half of the emoji.
        {std::string(59, 'a') + "😀", 59, "您还可以输入1位"},
        {std::string(5000, 'b'), 60, "您还可以输入0位"},
        {"短", 1, "您还可以输入59位"},
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(driver->clearText(editor->textView));
        ASSERT_TRUE(driver->paste(editor->textView, row.pasted));
        // The text is a UTF-8 string, so size() would count bytes, three of them for "短". The
        // limit and the hint go by UTF-16 units.
        EXPECT_EQ(kit::text::utf16Length(editor->textView->text()), row.kept);
        EXPECT_EQ(editor->hintLab->text(), row.left);
    }
}

TEST_F(ProfileEditorsTest, AnEmptySignatureFromThePlaceholderRowIsSavedWithoutAReload) {
    seedUser(kit::Value::dict());
    auto editor = openEditor<SigViewController>("个性签名");
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->textView->text(), "");
    EXPECT_EQ(editor->hintLab->text(), "您还可以输入60位");
    // Taken after the page has opened, so that only a load caused by the save could change it.
    const std::size_t loads = profileLoads();
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    EXPECT_EQ(lastHud(), "success:签名修改成功");
    EXPECT_EQ(accountRequests(1).back().data["userinfo"]["comment"].stringValue(), "");
    EXPECT_EQ(Users::signature(), "");
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), page);
    // The placeholder lives in the row's label alone: the editor opened empty, an empty comment
    // was sent and the local record is empty too.
    EXPECT_EQ(shown(page->signatureView->sigLabel), HomePageViewController::kSignaturePlaceholder);
    EXPECT_EQ(page->signatureView->frame().height, 50);
    EXPECT_EQ(profileLoads(), loads);
}

TEST_F(ProfileEditorsTest, ASavedSignatureReloadsTheProfile) {
    seedUser(kit::Value::dict());
    auto editor = openEditor<SigViewController>("个性签名");
    ASSERT_TRUE(editor);
    ASSERT_TRUE(driver->type(editor->textView, "风雨无阻，一路向西"));
    const std::size_t loads = profileLoads();
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    driver->advance(1);
    // The first settle takes in the reply to the save. This one, after the editor has had time to
    // close, takes in the reload that follows, without which the row could still show the old
    // text.
    settle();
    EXPECT_EQ(profileLoads(), loads + 1);
    EXPECT_EQ(account(kUid)["comment"].stringValue(), "风雨无阻，一路向西");
    EXPECT_EQ(Users::signature(), "风雨无阻，一路向西");
    EXPECT_EQ(shown(page->signatureView->sigLabel), "风雨无阻，一路向西");
}

TEST_F(ProfileEditorsTest, ARefusedSignatureSaysNothingOfItsOwnAndTheEditorStays) {
    seedUser(kit::Value{{"comment", "旧签名"}});
    auto editor = openEditor<SigViewController>("个性签名");
    ASSERT_TRUE(editor);
    // Unlike the nickname editor, this one adds no message when the service refuses, with or
    // without a text in the reply. Only a failed request shows something.
    const Refusal rows[] = {
        {"refused with the service's message", "新的", Answer::Scripted,
         kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 0}, {"message", "签名含有敏感词"}}, {}},
        {"refused without a message", "新的", Answer::Scripted,
         kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 2}}, {}},
        // Only the transport's own message.
        {"the request fails", "新的", Answer::Fails, {}, {"error:网络异常"}},
    };
    for (const Refusal& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.answer == Answer::Scripted) backend().script(kChange, row.reply);
        if (row.answer == Answer::Fails) backend().injectFault(kChange, backend::Fault::http500(), backend::Times::Once);
        const std::size_t sent = accountRequests(1).size();
        ASSERT_TRUE(driver->clearText(editor->textView));
        ASSERT_TRUE(driver->type(editor->textView, row.typed));
        const std::size_t before = kit::ProgressHUD::history().size();
        ASSERT_TRUE(driver->tap("完成"));
        settle();
        EXPECT_EQ(accountRequests(1).size(), sent + 1);
        EXPECT_EQ(hudsAfter(before), row.huds);
        driver->advance(1);
        EXPECT_EQ(driver->visibleController(), editor);
        EXPECT_EQ(editor->textView->text(), row.typed);
        EXPECT_EQ(Users::signature(), "");
        if (row.answer != Answer::Fails) {
            EXPECT_EQ(account(kUid)["comment"].stringValue(), "旧签名");
        }
    }
}

TEST_F(ProfileEditorsTest, TheQuestionCommentModeSendsTheCommentAndShowsItsReward) {
    seedUser(kit::Value::dict());
    boot();
    auto editor = std::make_shared<SigViewController>();
    // This mode is not opened from a row of the page, so the test boots and pushes the editor
    // itself. The mode and the question are set before the push, so the screen comes up with both
    // known.
    editor->type = SigViewController::kQuestionComment;
    editor->questionID = "q42";
    nav->pushViewController(editor, false);
    driver->advance(1);
    EXPECT_TRUE(driver->sees("问题评论"));
    // Spaces and a line break alone count as empty input here, unlike in the signature mode, where
    // an empty text may be saved.
    ASSERT_TRUE(driver->type(editor->textView, "  \n "));
    ASSERT_TRUE(driver->tap("完成"));
    EXPECT_EQ(lastHud(), errorText("输入框不能为空"));

    backend().script(backend::Operation("experiences_scores", 1),
                     kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 1},
                                {"awards", kit::Value{{"experiences", 5}}}});
    ASSERT_TRUE(driver->clearText(editor->textView));
    ASSERT_TRUE(driver->type(editor->textView, "建议先去4S店检查一下"));
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    EXPECT_TRUE(editor->commentSuccess);
    bool sentComment = false;
    bool sentGrowth = false;
    for (const auto& r : backend().requests()) {
        if (r.prefix == "QA_platform" && r.funid == 21) {
            // The flags are assigned, not accumulated, so the last matching request decides. Any
            // request of this kind with another question's id after the right one would turn the
            // result false.
            sentComment = r.data["ctype"].intValue() == 1 && r.data["comments"]["id"].stringValue() == "q42";
        }
        if (r.prefix == "experiences_scores" && r.funid == 1) sentGrowth = r.data["op_type"].intValue() == 3;
    }
    EXPECT_TRUE(sentComment);
    EXPECT_TRUE(sentGrowth);
    driver->advance(0.5);
    EXPECT_TRUE(driver->sees("评论精选问题，经验值+5"));
}

}  // namespace
}  // namespace client::mydatatest
