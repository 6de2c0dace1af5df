// The nickname and signature editors opened from the personal data page:
// the length limits while typing, the nickname checks, what is sent and
// stored, the stand-in's refusals shown with its message, one request at a
// time, and the question-comment mode.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Text.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationController.h"
#include "src/ui/KexToast.h"
#include "src/user/NickViewController.h"
#include "src/user/SigViewController.h"
#include "tests/src/user/MyDataFixture.h"

namespace client::mydatatest {
namespace {

const backend::Operation kChange("vantrel_account", 1);

class ProfileEditorsTest : public MyDataTest {
protected:
    template <class Editor>
    std::shared_ptr<Editor> openEditor(const char* row) {
        page = openMyData();
        EXPECT_TRUE(page);
        EXPECT_TRUE(driver->tap(row)) << driver->lastError();
        driver->advance(1);
        return driver->visibleController<Editor>();
    }
    std::size_t profileLoads() {
        std::size_t n = 0;
        for (const auto& r : backend().requests()) n += r.prefix == "QA_platform" && r.funid == 4;
        return n;
    }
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
    const std::size_t before = accountRequests(1).size();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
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
    ASSERT_TRUE(driver->clearText(editor->nickTextField));
    ASSERT_TRUE(driver->type(editor->nickTextField, "  山路 慢行  "));
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    EXPECT_EQ(lastHud(), "success:昵称修改成功");
    EXPECT_EQ(kit::text::urlDecode(accountRequests(1).back().data["userinfo"]["nickname"].stringValue()), "山路 慢行");
    EXPECT_EQ(account(kUid)["nickname"].stringValue(), "山路 慢行");
    EXPECT_EQ(Users::nickname(), "山路 慢行");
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
    const Row rows[] = {
        {"一二三四五六七八九十壹贰叁", "一二三四五六七八九十壹贰"},
        {"一二三四五六七八九十壹😀", "一二三四五六七八九十壹"},
        {"ab😀cdefghij", "ab😀cdefghij"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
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
    const Row rows[] = {{"zh-Hans", {"j", "ji", "jia", "jian", "jiang"}, "一二三四五六七八九十jiang"},
                        {"en-US", {"j", "ji", "jia"}, "一二三四五六七八九十ji"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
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
    ASSERT_TRUE(driver->compose(editor->nickTextField, {"j", "ji", "jiang"}));
    ASSERT_TRUE(driver->commit(editor->nickTextField, "江山如画"));
    EXPECT_EQ(editor->nickTextField->text(), "一二三四五六七八九十江山");
}

TEST_F(ProfileEditorsTest, TheStandInRefusesHiddenReservedNamesAndOddCharactersWithItsMessage) {
    seedUser(kit::Value{{"nickname", "老司机"}});
    auto editor = openEditor<NickViewController>("昵称");
    ASSERT_TRUE(editor);
    struct Row {
        const char* what;
        std::string typed;
        const char* hud;  // nullptr: accepted
    };
    const Row rows[] = {
        {"zero-width inside the official name", "Tor\u200Bvane", "error:该昵称为保留名称，请换一个"},
        {"a right-to-left override", "\u202Eabc", "error:昵称含有不支持的字符（U+202E）"},
        {"a line break inside", "山路\n慢行", "error:昵称含有不支持的字符（U+000A）"},
        {"emoji", "🚗车友😀", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        editor->nickTextField->setText(row.typed);
        ASSERT_TRUE(driver->tap("完成"));
        settle();
        if (row.hud) {
            EXPECT_EQ(lastHud(), row.hud);
            EXPECT_EQ(driver->visibleController(), editor);
            EXPECT_EQ(account(kUid)["nickname"].stringValue(), "老司机");
        } else {
            EXPECT_EQ(lastHud(), "success:昵称修改成功");
            EXPECT_EQ(account(kUid)["nickname"].stringValue(), row.typed);
        }
    }
    EXPECT_EQ(Users::nickname(), "🚗车友😀");
}

TEST_F(ProfileEditorsTest, DoneSendsOnceWhileARequestIsOut) {
    seedUser(kit::Value::dict());
    auto editor = openEditor<NickViewController>("昵称");
    ASSERT_TRUE(editor);
    editor->nickTextField->setText("新昵称");
    const std::size_t before = accountRequests(1).size();
    backend().injectFault(kChange, backend::Fault::hold(), backend::Times::Once);
    ASSERT_TRUE(driver->tap("完成"));
    ASSERT_TRUE(driver->waitUntil([&] { return accountRequests(1).size() == before + 1; }));
    ASSERT_TRUE(driver->tap("完成"));
    ASSERT_TRUE(driver->tap("完成"));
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
    const std::size_t loads = profileLoads();
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    EXPECT_EQ(lastHud(), "success:签名修改成功");
    EXPECT_EQ(accountRequests(1).back().data["userinfo"]["comment"].stringValue(), "");
    EXPECT_EQ(Users::signature(), "");
    driver->advance(1);
    EXPECT_EQ(driver->visibleController(), page);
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
    settle();
    EXPECT_EQ(profileLoads(), loads + 1);
    EXPECT_EQ(account(kUid)["comment"].stringValue(), "风雨无阻，一路向西");
    EXPECT_EQ(Users::signature(), "风雨无阻，一路向西");
    EXPECT_EQ(shown(page->signatureView->sigLabel), "风雨无阻，一路向西");
}

TEST_F(ProfileEditorsTest, ARefusedSignatureShowsTheMessageAndStays) {
    seedUser(kit::Value{{"comment", "旧签名"}});
    auto editor = openEditor<SigViewController>("个性签名");
    ASSERT_TRUE(editor);
    backend().script(kChange, kit::Value{{"result", kit::Value{{"status", 1}}}, {"status", 0}, {"message", "签名含有敏感词"}});
    ASSERT_TRUE(driver->type(editor->textView, "新的"));
    ASSERT_TRUE(driver->tap("完成"));
    settle();
    EXPECT_EQ(lastHud(), "error:签名含有敏感词");
    EXPECT_EQ(driver->visibleController(), editor);
    EXPECT_EQ(Users::signature(), "");
}

TEST_F(ProfileEditorsTest, TheQuestionCommentModeSendsTheCommentAndShowsItsReward) {
    seedUser(kit::Value::dict());
    boot();
    auto editor = std::make_shared<SigViewController>();
    editor->type = SigViewController::kQuestionComment;
    editor->questionID = "q42";
    nav->pushViewController(editor, false);
    driver->advance(1);
    EXPECT_TRUE(driver->sees("问题评论"));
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
