#include "src/posts/DiscussDistributeController.h"

#include <gtest/gtest.h>

#include <utility>

#include "kit/foundation/Digest.h"
#include "kit/foundation/Json.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/AmrCodec.h"
#include "kit/ui/Application.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/KeyboardAvoidance.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/EmojiKeyboard.h"
#include "src/media/MediaScreens.h"
#include "src/media/QRFirstInNoticeView.h"
#include "src/posts/CarPlateDistributeController.h"
#include "src/posts/PlayVoiceBubble.h"
#include "src/session/TimeRecordFile.h"
#include "src/ui/CoclumnCollectionViewCell.h"
#include "src/ui/DUBubbleView.h"
#include "tests/src/posts/ComposerTest.h"
#include "tests/src/posts/WindowPicture.h"

namespace client {
namespace {

using kit::testing::Query;

// Adds to the composer fixture what these tests read back: the latest HUD entry, tag ids as text
// and the toast. It can also choose a tag the way a person does.
class DiscussDistributeControllerTest : public testsupport::ComposerTest {
protected:
    // Entries carry their kind in front, as in "error:内容不能为空"; an empty history reads as "".
    std::string lastHud() {
        auto h = kit::ProgressHUD::history();
        return h.empty() ? "" : h.back();
    }
    // Compact JSON such as "[11,25]", so a list compares as one string with its order included. A
    // value that cannot be written becomes "?", which matches no expected list.
    static std::string ids(const kit::Value& list) { return kit::json::write(list, false).value_or("?"); }
    // n counts copies of s, not characters or bytes; 0 gives an empty string.
    static std::string repeat(const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }
    // Opens the panel of a group (0 to 2, buttons tagged from 200) and taps the first cell with
    // exactly this text. It toggles: called for the tag already chosen in that group, it takes the
    // choice back. A failed ASSERT ends this helper only, and the calling test goes on.
    void chooseTag(int group, const std::string& name) {
        ASSERT_TRUE(driver->tap(Query::tag(200 + group))) << driver->lastError();
        driver->advance(0.5);
        auto cells = driver->findIf([&](kit::View& v) {
            auto* cell = dynamic_cast<CoclumnCollectionViewCell*>(&v);
            return cell && cell->contentLabel->text() == name;
        });
        ASSERT_FALSE(cells.empty()) << name;
        ASSERT_TRUE(driver->tap(cells[0])) << driver->lastError();
        driver->advance(0.5);
    }
    // The toast's words once it has grown.
    std::string toast() {
        driver->advance(0.8);
        auto labels = driver->findIf(
            [](kit::View& v) {
                auto* l = dynamic_cast<kit::Label*>(&v);
                // The toast is recognised by the class name of the label's parent view.
                return l && l->superview() && l->superview()->className() == "KexToast";
            },
            true);
        // No toast reads as "", which the tests for a silent success compare with.
        return labels.empty() ? "" : static_cast<kit::Label&>(*labels[0]).text();
    }
};

// Walks through the openers and compares title, send button, title field, tag bar and anonymous
// toggle. The last three are present or absent depending on the properties set before the screen
// opens.
TEST_F(DiscussDistributeControllerTest, EachOpenerLeavesItsMode) {
    struct Case {
        const char* name;
        Setup setup;
        const char* title;
        const char* send;
        bool titleField;
        bool tagBar;
        bool anonymous;
    };
    // The two topic rows differ only in the second field of the model: with 1 the toggle appears
    // and the tag bar goes, with 0 it is the other way round. The discover row has no setup at
    // all.
    const Case cases[] = {
        {"discover", {}, "发帖", "发表", false, true, false},
        {"board", [](auto& c) { c.tagID = 22, c.platename = "车系2"; }, "发帖", "发表", false, true, false},
        {"anonymous topic", [](auto& c) { c.isTopicPost = true, c.topicModel = TopicModel{"#自驾#", 1}; },
         "发帖", "发表", true, false, true},
        {"open topic", [](auto& c) { c.isTopicPost = true, c.topicModel = TopicModel{"#自驾#", 0}; },
         "发帖", "发表", true, true, false},
        {"notice", [](auto& c) { c.isNoticePost = true, c.tagID = 22, c.platename = "车系2"; },
         "发布公告", "发送", true, false, false},
        {"moderator", [](auto& c) { c.platename = "版主"; }, "发帖", "发表", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto composer = open(c.setup);
        EXPECT_TRUE(driver->sees(c.title));
        EXPECT_EQ(composer->rightButton->currentTitle(), c.send);
        EXPECT_EQ(composer->topicText != nullptr, c.titleField);
        // A bar that was not made and one that is hidden both count as no bar.
        EXPECT_EQ(composer->topTagView && !composer->topTagView->hidden, c.tagBar);
        EXPECT_EQ(composer->anonymousBtn != nullptr, c.anonymous);
        // An anonymous topic starts with the toggle on, so the first tap turns it off.
        if (c.anonymous) {
            EXPECT_EQ(composer->isAnonymous(), 1);
            EXPECT_EQ(composer->anonymousBtn->zanImage->image->name(), "di_anonymous_selected");
            driver->tap(composer->anonymousBtn);
            EXPECT_EQ(composer->isAnonymous(), 0);
        }
        // A notice also has a title field, but only a topic's is filled in beforehand.
        if (composer->topicText && c.setup && composer->isTopicPost) {
            EXPECT_EQ(composer->topicText->text(), "#自驾#");
        }
        // No tag bar: the content starts at the top.
        if (!c.tagBar && !composer->isTopicPost) {
            EXPECT_EQ(composer->contentBgView->frame().y, 0);
        }
        // Popping and settling puts the next case back at the same starting screen.
        nav->popViewController(false);
        driver->settle();
    }
}

// The limit of 50 applies to the title as it would read after the edit, not to the typed text or
// the old title alone.
TEST_F(DiscussDistributeControllerTest, TheTitleCountsWhatItWouldBeAfterTheChange) {
    struct Case {
        std::string before;
        kit::TextRange range;
        std::string typed;
        std::string after;
    };
    const std::string fifty = repeat("标", 50);
    // In the third row 50 characters are there and 10 are typed over 10 selected ones: 50 - 10 +
    // 10 = 50, so it all fits, though 50 + 10 would not. In the fourth, 49 plus a two-unit emoji
    // makes 51; the emoji is dropped whole instead of being split, and the "x" behind it goes too.
    const Case cases[] = {
        {fifty, {50, 0}, "题", fifty},                                  // a 51st character
        {"", {0, 0}, repeat("字", 60), repeat("字", 50)},               // a long paste
        {fifty, {40, 10}, repeat("新", 10), repeat("标", 40) + repeat("新", 10)},  // over a selection
        {repeat("标", 49), {49, 0}, "😀x", repeat("标", 49)},           // an emoji at the cut
    };
    auto composer = open([](auto& c) { c.isNoticePost = true, c.tagID = 22; });
    for (const Case& c : cases) {
        composer->topicText->setText(c.before);
        composer->topicText->becomeFirstResponder();
        // The replacement goes in as the person's own edit; setText above merely prepares the
        // starting title.
        composer->topicText->userReplace(c.range, c.typed);
        EXPECT_EQ(composer->topicText->text(), c.after) << c.typed;
    }
}

TEST_F(DiscussDistributeControllerTest, TheBodyIsCutAtFiveHundredUnitsAndCounted) {
    auto composer = open();
    // 499 letters and an emoji of two UTF-16 units make 501. Cutting at 500 would leave half an
    // emoji, so the body stops at 499.
    body(composer, repeat("a", 499) + "😀");
    EXPECT_EQ(composer->contentText->text(), repeat("a", 499));
    EXPECT_EQ(composer->editNumberLabel->text(), "499/500");
    EXPECT_TRUE(composer->placeholder->hidden);
    composer->contentText->setText("");
    // Three blank units count in the label, yet the placeholder stays: it goes by whether there is
    // anything but blanks, not by length.
    body(composer, " \n ");
    EXPECT_FALSE(composer->placeholder->hidden);
    EXPECT_EQ(composer->editNumberLabel->text(), "3/500");
}

// On the smallest phone the body's lower lines lie under the keys' bar:
// the form moves itself to keep the line being typed above it, and goes on
// taking keys; the person's own scroll of the form still puts the keys away.
TEST_F(DiscussDistributeControllerTest, TheFormKeepsTheLineBeingTypedInSightAndOnlyThePersonsScrollEndsTyping) {
    // The window is replaced before the composer opens, so the form is laid out for 320 by 480
    // from the start.
    driver = std::make_unique<kit::testing::Driver>(nav, kit::Size{320, 480});
    auto composer = open();
    ASSERT_TRUE(driver->type(composer->contentText, "第一行\n第二行\n第三行\n第四行"));
    EXPECT_EQ(driver->editingView(), composer->contentText);
    EXPECT_EQ(composer->contentText->text(), "第一行\n第二行\n第三行\n第四行");
    // Converted to window coordinates (no target view), so that it compares with the keyboard's
    // frame; the 0.01 allows for rounding.
    const kit::Rect caret =
        composer->contentText->convertRect(kit::KeyboardAvoidance::caretArea(*composer->contentText), nullptr);
    EXPECT_LE(caret.maxY(), kit::Keyboard::shownFrame().y + 0.01);
    // An offset above 0 shows that the form did scroll, and the field above was still being
    // edited. This scroll must not be taken for the person's drag that follows.
    EXPECT_GT(composer->scrollView->contentOffset().y, 0);

    ASSERT_TRUE(driver->drag(composer->scrollView, {0, 20})) << driver->lastError();
    driver->advance(0.5);
    EXPECT_EQ(driver->editingView(), nullptr);
    EXPECT_FALSE(kit::Keyboard::isVisible());
}

// While an input method is composing, the body keeps its text without mention colours; they come
// with the commit.
TEST_F(DiscussDistributeControllerTest, ComposingTextIsColouredOnlyOnceCommitted) {
    kit::Keyboard::setInputModeLanguage("zh-Hans");
    auto composer = open([](auto& c) { c.carChooseData = kit::Value{{"name", "巡峰"}, {"type", 1}, {"id", 201}}; });
    ASSERT_EQ(composer->contentText->text(), "@巡峰  ");
    ASSERT_TRUE(driver->compose(composer->contentText, {"b", "ba", "bao"}));
    EXPECT_EQ(composer->contentText->text(), "@巡峰  bao");
    // Even the mention that was there before has no colour while "bao" is pending.
    EXPECT_FALSE(composer->contentText->attributedText().attributesAt(0).color.has_value());
    ASSERT_TRUE(driver->commit(composer->contentText, "宝"));
    EXPECT_EQ(composer->contentText->text(), "@巡峰  宝");
    EXPECT_EQ(composer->contentText->attributedText().attributesAt(0).color, kit::Color::rgb(255, 130, 0));
    // "@巡峰" and its two blanks fill 0 to 4, so 5 is the committed "宝", which lies outside the
    // mention.
    EXPECT_FALSE(composer->contentText->attributedText().attributesAt(5).color.has_value());
}

TEST_F(DiscussDistributeControllerTest, ARepeatedMentionIsRefusedUntilItLeavesTheBody) {
    auto composer = open();
    // The second call with the same car is refused and leaves the body alone. The wording follows
    // the second argument: 1 is a series (车系), 2 a model (车型).
    composer->setCarChooseName("巡峰", 1, 201);
    composer->setCarChooseName("巡峰", 1, 201);
    EXPECT_EQ(lastHud(), "error:您已@过该车系");
    EXPECT_EQ(composer->contentText->text(), "@巡峰  ");
    composer->setCarChooseName("巡峰 2016款", 2, 30011);
    composer->setCarChooseName("巡峰 2016款", 2, 30011);
    EXPECT_EQ(lastHud(), "error:您已@过该车型");
    // Replacing the body removes both mentions from it, which makes the series free to be
    // mentioned again.
    composer->contentText->setText("全新的");
    composer->setCarChooseName("巡峰", 1, 201);
    EXPECT_EQ(composer->contentText->text(), "全新的@巡峰  ");
    // Three calls were accepted: the series, the model, and the series once more. Refused ones add
    // no entry, and the entries of mentions no longer in the body stay in the list.
    EXPECT_EQ(composer->mentions.carStringArray.size(), 3u);
}

// "@A" is also the beginning of "@A B", so a plain search would find both mentions at the same
// place. The longer one has to win, or the post would name a car that was not mentioned.
TEST_F(DiscussDistributeControllerTest, OnlyTheLongerMentionIsSentWhenItHoldsTheShorter) {
    auto composer = open([](auto& c) { c.tagID = 22, c.platename = "车系2"; });
    composer->setCarChooseName("A", 1, 7);
    composer->setCarChooseName("A B", 2, 8);
    // Only the mention of "A B" stays in the body.
    composer->contentText->setText("");
    body(composer, "周末试驾了@A B 感觉很好，推荐大家去看看");
    // The parts are type, id, start and length. Five characters stand before the "@", and the
    // length of 5 takes in "@A B" and the blank after it.
    EXPECT_EQ(composer->mentions.carAsoArray[1], "2#8#5#5");
    const auto& text = composer->contentText->attributedText();
    EXPECT_EQ(text.attributesAt(5).color, kit::Color::rgb(255, 130, 0));
    // Position 9 is that blank, the last coloured character of the mention.
    EXPECT_EQ(text.attributesAt(9).color, kit::Color::rgb(255, 130, 0));
    ASSERT_TRUE(driver->tap("发表"));
    ASSERT_TRUE(waitForPost());
    const kit::Value sent = posted()[0];
    ASSERT_EQ(sent["cars"].size(), 1u);
    EXPECT_EQ(sent["cars"].get(0).stringValue(), "2#8#5#5");
}

// Follows the slots of the three groups, where 0 means nothing chosen, together with the buttons
// that show the choice.
TEST_F(DiscussDistributeControllerTest, TagsAreChosenOnePerGroupAndUnchosenByATapAgain) {
    storeTree(boardTree(3, 11));
    auto composer = open();
    // The first tap on a group's button opens its panel, the second closes it without a choice.
    ASSERT_TRUE(driver->tap(Query::tag(201)));
    driver->advance(0.5);
    EXPECT_FALSE(composer->tagCollection->hidden);
    EXPECT_EQ(composer->tagCollection->frame().height, 130);
    ASSERT_TRUE(driver->tap(Query::tag(201)));
    driver->advance(0.5);
    EXPECT_TRUE(composer->tagCollection->hidden);

    chooseTag(1, "车系3");
    // The second choice in a group takes the slot of the first: 车系5 (25) replaces 车系3.
    chooseTag(1, "车系5");
    EXPECT_EQ(composer->selectTags, (std::vector<std::int64_t>{0, 25, 0}));
    EXPECT_TRUE(driver->sees("车系5"));
    chooseTag(0, "话题1");
    // The slots are now 11, 25, 0; the empty one is left out of the ids.
    EXPECT_EQ(ids(composer->handleExtraPlates()), "[11,25]");
    chooseTag(1, "车系5");
    EXPECT_EQ(composer->selectTags, (std::vector<std::int64_t>{11, 0, 0}));
    EXPECT_TRUE(driver->sees("选车系"));
}

TEST_F(DiscussDistributeControllerTest, ATagAlreadyChosenInAnotherGroupMovesTheChipButNotTheSlots) {
    // One board listed in two groups.
    kit::Value tree = boardTree(3);
    // Board 11 already belongs to group 0; here group 1 lists it too, under another name.
    tree.arr()[1]["tags"].push(kit::Value{{"tag", "车友话题"}, {"id", 11}});
    storeTree(tree);
    auto composer = open();
    chooseTag(0, "话题1");
    chooseTag(1, "车友话题");
    // Since 11 is held by slot 0, slot 1 stays empty, and the post carries the id once.
    EXPECT_EQ(composer->selectTags, (std::vector<std::int64_t>{11, 0, 0}));
    EXPECT_EQ(ids(composer->handleExtraPlates()), "[11]");
    // The group's button shows the choice all the same.
    EXPECT_TRUE(driver->sees("车友话题"));
    EXPECT_FALSE(driver->sees("选车系"));
    EXPECT_TRUE(driver->sees("话题1"));
}

// The ids for the request are put together from the board the composer was opened for, its club
// model and the chosen slots; nothing is chosen here, so the opener alone decides.
TEST_F(DiscussDistributeControllerTest, TheTagIdsFollowTheOpener) {
    struct Case {
        const char* name;
        Setup setup;
        bool fixedButtonGone;  // group 1's button gave way to a fixed label
        const char* ids;
    };
    // For a club the order is its own id, then the two ids of the model. 99 is not in the stored
    // tree and is left out, and so is a second id of 0. That 0 also leaves group 1's button in
    // place, as does a board opened without a name.
    const Case cases[] = {
        {"discover", {}, false, "[]"},
        {"board of group 1", [](auto& c) { c.tagID = 22, c.platename = "车系2"; }, true, "[22]"},
        {"car club", [](auto& c) { c.tagID = 500, c.tagModel = TagDetailModel{33, 21}; }, true, "[500,33,21]"},
        {"club outside the tree", [](auto& c) { c.tagID = 500, c.tagModel = TagDetailModel{99, 21}; }, true,
         "[500,21]"},
        {"club of no series", [](auto& c) { c.tagID = 500, c.tagModel = TagDetailModel{33, 0}; }, false, "[500,33]"},
        {"car information page", [](auto& c) { c.tagID = 21; }, false, "[21]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto composer = open(c.setup);
        EXPECT_EQ(driver->find(Query::tag(201)) == nullptr, c.fixedButtonGone);
        EXPECT_EQ(ids(composer->handleExtraPlates()), c.ids);
        nav->popViewController(false);
        driver->settle();
    }
}

// The cases with several things missing show which check answers first: a notice with neither
// title nor text is told about the title, and a blank short body is told it is empty, not that it
// is short. A picture lifts the length rule but not the rule against a blank body; a clip lifts
// both. Topics need no tag.
TEST_F(DiscussDistributeControllerTest, TheSendChecksRunInOrder) {
    // `tag` chooses a board, `pictures` and `clip` attach media, and `shown` is the refusal that
    // the composer gives without sending.
    struct Case {
        const char* name;
        Setup setup;
        std::string title;
        bool tag;
        int pictures;
        bool clip;
        std::string text;
        std::string shown;  // "" when the post goes out
        std::string refused = {};  // the stand-in's refusal of a post that went out
    };
    const std::string fifteen = repeat("字", 15);
    const Case cases[] = {
        {"notice without title", [](auto& c) { c.isNoticePost = true, c.tagID = 22; }, " ", false, 0, false, "",
         "error:公告标题不能为空"},
        {"no tag", {}, "", false, 0, false, fifteen, "error:您至少需要选择一个标签"},
        {"only the car page's board", [](auto& c) { c.tagID = 21; }, "", false, 0, false, fifteen,
         "error:您至少需要选择一个标签"},
        {"blank with a picture", {}, "", true, 1, false, "  ", "error:内容不能为空"},
        {"blank", {}, "", true, 0, false, " \n", "error:内容不能为空"},
        {"short", {}, "", true, 0, false, repeat("字", 14), "error:15个字以上才能成功发帖哦"},
        // The client sends fifteen blanks; the service takes no post with nothing in it.
        {"fifteen blanks", {}, "", true, 0, false, repeat(" ", 15), "", "内容不能为空"},
        {"short with a picture", {}, "", true, 1, false, "好车", ""},
        {"blank with a clip", {}, "", true, 0, true, "", ""},
        {"topic without tags", [](auto& c) { c.isTopicPost = true, c.topicModel = TopicModel{"#自驾#", 1}; }, "",
         false, 0, false, fifteen, ""},
    };
    // Counts the posts that reached the back end over all cases, as the request log is not emptied
    // between them.
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::ProgressHUD::dismiss();
        auto composer = open(c.setup);
        // Only the notice gets its title here; a topic brings its own.
        if (composer->topicText && !composer->isTopicPost) composer->topicText->setText(c.title);
        if (c.tag) chooseTag(0, "话题2");
        if (c.pictures) pickFromAlbum(c.pictures);
        if (c.clip) composer->recordFinishPlayWithPath(recordClip("c.caf", 2), 2);
        if (!c.text.empty()) body(composer, c.text);
        ASSERT_TRUE(driver->tap(composer->rightButton));
        // A post turned down by the service still counts as sent, but the composer stays on top,
        // so the test has to pop it itself.
        if (!c.refused.empty()) {
            ASSERT_TRUE(waitForPost(++sent));
            EXPECT_TRUE(driver->waitUntil([&] { return lastHud() == "error:" + c.refused; })) << lastHud();
            EXPECT_EQ(nav->topViewController(), composer);
            nav->popViewController(false);
        } else if (c.shown.empty()) {
            // After a success the composer leaves by itself, and one controller remains on the
            // stack.
            ASSERT_TRUE(waitForPost(++sent));
            EXPECT_TRUE(driver->waitUntil([&] { return nav->viewControllers().size() == 1; }));
        } else {
            EXPECT_EQ(lastHud(), c.shown);
            // The unchanged count shows that the composer's own check stopped the post before any
            // request.
            EXPECT_EQ(posted().size(), sent);
            nav->popViewController(false);
        }
        driver->settle();
    }
}

TEST_F(DiscussDistributeControllerTest, OnlyTheBuiltInTreeStoredTheComposerAsksForTheServersAndPostsItsIds) {
    // As on a device whose discover tab has not yet stored the server's tree.
    CommunityFile::writeCommunityPlate(CommunityFile::returnNormalData());
    auto composer = open();
    // The built-in tree was written just above, so a stored tree that differs from it means that
    // the server's has arrived.
    ASSERT_TRUE(driver->waitUntil([&] { return CommunityFile::getCommunityPlate() != CommunityFile::returnNormalData(); }));
    driver->settle();
    const kit::Value stored = CommunityFile::getCommunityPlate();
    const kit::Value& firstTag = stored.at(0)["tags"].at(0);
    // The group buttons on screen have to follow the new tree, not just the file.
    ASSERT_TRUE(driver->sees(composer->plateTitleArray[0]));
    chooseTag(0, firstTag["tag"].stringValue());
    body(composer, "刚提的车，来报个到，周末一起去千岛湖跑山吧");
    ASSERT_TRUE(driver->tap(composer->rightButton));
    ASSERT_TRUE(waitForPost());
    EXPECT_EQ(ids(posted()[0]["tags"]), "[" + std::to_string(firstTag["id"].integerValue()) + "]");
    EXPECT_NE(firstTag["id"].integerValue(), 1);

    // A server tree already stored: nothing is asked for.
    backend().clearRequests();
    auto again = open();
    driver->advance(1);
    for (const auto& r : backend().requests()) EXPECT_FALSE(r.funid == 24 && r.opType() == 11);
}

// One post with a tag, two pictures, a clip and text, followed from the form through the request
// to the cleared composer.
TEST_F(DiscussDistributeControllerTest, APostCarriesItsPicturesTagsAndClipAndComesBackToast) {
    auto composer = open();
    chooseTag(2, "地区1");
    pickFromAlbum(2);
    // The file holds 4.01 s of sound while the composer is told 4; the told length is what the
    // request carries as its flag.
    composer->recordFinishPlayWithPath(recordClip("v.caf", 4.01), 4);
    ASSERT_TRUE(composer->playView);
    EXPECT_EQ(composer->playView->frame().width, 78);
    body(composer, "两张图一段话");
    ASSERT_TRUE(driver->tap("发表"));
    ASSERT_TRUE(driver->waitUntil([&] { return posted().size() == 1; }));
    const kit::Value sent = posted()[0];
    EXPECT_EQ(sent["urls"].size(), 2u);
    EXPECT_EQ(sent["urls"].get(0).stringValue().find("/storage/files/post/"), sent["urls"].get(0).stringValue().find("/storage"));
    EXPECT_EQ(ids(sent["tags"]), "[31]");
    EXPECT_EQ(decoded(sent["content"]), "两张图一段话");
    EXPECT_EQ(sent["topic"].stringValue(), "");
    // Outside a notice tag_id stays 0, and the chosen board travels in the tags.
    EXPECT_EQ(sent["tag_id"].integerValue(), 0);
    EXPECT_EQ(sent["flag"].integerValue(), 4);
    const std::string amr = kit::digest::base64Decode(sent["voice_data"].stringValue());
    // The six characters are the header that opens an AMR file, so the recording was converted
    // from CAF before it was encoded.
    EXPECT_EQ(amr.substr(0, 6), "#!AMR\n");
    // 4.01 s of samples: 200 whole frames of 20 ms, the tail dropped.
    EXPECT_EQ(kit::AmrCodec::frames(amr)->size(), 200u);
    ASSERT_TRUE(driver->waitUntil([&] { return nav->viewControllers().size() == 1; }));
    EXPECT_EQ(toast(), "发帖成功,托凡币+5,经验值+2");
    // Cleared for the next post: no clip left, its file gone.
    EXPECT_EQ(composer->playView, nullptr);
    // The composer is still held by the test after it has been popped, which lets its cleared
    // state be read.
    EXPECT_EQ(composer->voiceFlag, 0);
    EXPECT_FALSE(kit::file::exists(kit::Sandbox::caches() + "/v.caf"));
    EXPECT_TRUE(composer->collectionView->dataArray.empty());
}

// The line ends become single "\n" on the way into the body, so the text box, the request and the
// stored post agree. The empty line in the middle has to survive as two of them.
TEST_F(DiscussDistributeControllerTest, ABodyPastedWithWindowsLineEndsIsPostedAsShown) {
    auto composer = open();
    chooseTag(0, "话题2");
    body(composer, "周末去千岛湖自驾，路线如下：\r\n杭州出发走杭千高速\r\n\r\n全程油耗6.8L");
    const std::string shown = "周末去千岛湖自驾，路线如下：\n杭州出发走杭千高速\n\n全程油耗6.8L";
    EXPECT_EQ(composer->contentText->text(), shown);
    ASSERT_TRUE(driver->tap("发表"));
    ASSERT_TRUE(waitForPost());
    EXPECT_EQ(decoded(posted()[0]["content"]), shown);
    kit::Value newest;
    // The stored list has the latest post in front.
    backend().withStore([&](backend::Store& store) { newest = std::as_const(store.at("forum_posts"))["posts"].at(0); });
    EXPECT_EQ(newest["uid"].stringValue(), "10086");
    EXPECT_EQ(newest["content"].stringValue(), shown);
    ASSERT_TRUE(driver->waitUntil([&] { return nav->viewControllers().size() == 1; }));
    EXPECT_EQ(toast(), "发帖成功,托凡币+5,经验值+2");
}

TEST_F(DiscussDistributeControllerTest, NoToastForNoCoinsOrANotice) {
    // A scripted success that awards 0 coins: the composer closes as usual, but there is no toast.
    backend().script({"QA_platform", 24, 3},
                     kit::Value{{"result", {{"status", 1}}}, {"status", 1}, {"awards", {{"assets", 0}}}});
    auto composer = open();
    chooseTag(0, "话题1");
    body(composer, repeat("字", 20));
    ASSERT_TRUE(driver->tap("发表"));
    ASSERT_TRUE(driver->waitUntil([&] { return nav->viewControllers().size() == 1; }));
    EXPECT_EQ(toast(), "");

    auto notice = open([](auto& c) { c.isNoticePost = true, c.tagID = 22, c.platename = "车系2"; });
    notice->topicText->setText("本周活动");
    body(notice, "周六上午九点在湖滨停车场集合，一起去千岛湖");
    ASSERT_TRUE(driver->tap("发送"));
    ASSERT_TRUE(driver->waitUntil([&] { return nav->viewControllers().size() == 1; }));
    EXPECT_EQ(toast(), "");
    const kit::Value sent = posted().back();
    // A notice names its board in tag_id, where an ordinary post sends 0.
    EXPECT_EQ(sent["tag_id"].integerValue(), 22);
    EXPECT_EQ(decoded(sent["topic"]), "本周活动");
}

TEST_F(DiscussDistributeControllerTest, AFailedPictureStopsThePostAndOnlyItIsUploadedAgain) {
    int uploads = 0;
    // Takes over the upload address: the second upload fails with 500 and the others get a key.
    // The key is the same for all of them, so the check at the end is on the number of pictures,
    // not on their addresses.
    backend().addRoute("POST", "/storage/upload", [&](backend::RouteCall&) {
        ++uploads;
        return uploads == 2 ? backend::HttpReply::text("no", 500) : backend::HttpReply::json(kit::Value{{"key", "k"}});
    });
    auto composer = open();
    chooseTag(0, "话题1");
    pickFromAlbum(3);
    body(composer, "三张");
    ASSERT_TRUE(driver->tap("发表"));
    ASSERT_TRUE(driver->waitUntil([&] { return lastHud() == "error:网络异常"; }));
    // One failed picture holds the whole post back, and send must work again for another try.
    EXPECT_TRUE(posted().empty());
    EXPECT_TRUE(composer->rightButton->userInteractionEnabled);
    ASSERT_TRUE(driver->tap("发表"));
    ASSERT_TRUE(driver->waitUntil([&] { return posted().size() == 1; }));
    // Three pictures plus one repeat make four. Uploading the finished ones again would give more.
    EXPECT_EQ(uploads, 4);
    EXPECT_EQ(posted()[0]["urls"].size(), 3u);
}

TEST_F(DiscussDistributeControllerTest, AnUploadWithoutATokenWaitsForTheOneAskedFor) {
    auto composer = open();
    // Waits until the token asked for at opening is stored; if it were removed earlier, the late
    // answer could put it back and the case would not arise.
    ASSERT_TRUE(driver->waitUntil([] { return !kit::UserDefaults::standard().stringForKey("QiNiuToken").empty(); }));
    kit::UserDefaults::standard().remove("QiNiuToken");
    chooseTag(0, "话题1");
    pickFromAlbum(1);
    body(composer, "一张");
    // Send now finds no token, so the picture can go up only after a new one has come; the post
    // follows with its picture.
    ASSERT_TRUE(driver->tap("发表"));
    ASSERT_TRUE(driver->waitUntil([&] { return posted().size() == 1; }));
    EXPECT_EQ(posted()[0]["urls"].size(), 1u);
}

// Three ways for a post to fail: a refusal with a message, a reply of the wrong shape, and a
// failed transport. The first shows the service's own words, the others the general network
// message.
TEST_F(DiscussDistributeControllerTest, EveryOutcomeGivesTheSendButtonBack) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string shown;
    };
    const Case cases[] = {
        {"refused", [&] { backend().script({"QA_platform", 24, 3}, kit::Value{{"result", {{"status", 1}}}, {"status", 0}, {"message", "内容含有敏感词"}}); },
         "error:内容含有敏感词"},
        {"not a dictionary", [&] { backend().script({"QA_platform", 24, 3}, kit::Value::array()); }, "error:网络异常"},
        {"transport", [&] { backend().injectFault({"QA_platform", 24, 3}, backend::Fault::http500(), backend::Times::Once); },
         "error:网络异常"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up before the composer opens, for the post request alone, so tags and the rest of
        // the screen work as usual.
        c.arrange();
        auto composer = open();
        chooseTag(0, "话题1");
        body(composer, repeat("字", 20));
        ASSERT_TRUE(driver->tap("发表"));
        ASSERT_TRUE(driver->waitUntil([&] { return lastHud() == c.shown; }));
        // Without the button back, the text on the still open composer could not be sent again.
        EXPECT_TRUE(composer->rightButton->userInteractionEnabled);
        EXPECT_EQ(nav->topViewController(), composer);
        nav->popViewController(false);
        driver->settle();
    }
}

// Feeds the composer odd trees, car data and recordings, which should leave it usable with
// defaults or nothing in place of the bad part.
TEST_F(DiscussDistributeControllerTest, BadInputNeverBreaksTheComposer) {
    for (int groups : {0, 2, 5}) {
        storeTree(boardTree(groups));
        auto composer = open([](auto& c) { c.carChooseData = kit::Value{{"name", "澜岳"}, {"type", "x"}, {"id", "abc"}}; });
        // At most three groups are shown: five in the tree give three titles, two give two, none
        // gives none.
        EXPECT_EQ(composer->plateTitleArray.size(), static_cast<std::size_t>(std::min(groups, 3)));
        // The type "x" and the id "abc" are not numbers and count as 0 each, while the mention
        // itself is kept.
        EXPECT_EQ(composer->mentions.carOriginArray.at(0), "0#0");
        nav->popViewController(false);
        driver->settle();
    }
    // The first entry has no list of tags and the second is not a dictionary, so neither makes a
    // group.
    kit::Value odd = kit::Value::array();
    odd.push(kit::Value{{"tag", "话题"}, {"id", 1}});
    odd.push(kit::Value("plain"));
    storeTree(odd);
    // Car data without a name puts no mention in the body.
    auto composer = open([](auto& c) { c.carChooseData = kit::Value{{"type", 1}}; });
    EXPECT_TRUE(composer->topicArray.empty());
    EXPECT_EQ(composer->contentText->text(), "");
    // A recording that is missing, or not a recording, is refused.
    composer->recordFinishPlayWithPath("missing.caf", 3);
    EXPECT_EQ(composer->playView, nullptr);
    // The content starts with the four letters that open a CAF file, so it takes more than a look
    // at the start to refuse it.
    kit::file::writeAtomically(kit::Sandbox::caches() + "/noise.caf", "caff and nothing else");
    composer->recordFinishPlayWithPath("noise.caf", 3);
    EXPECT_EQ(composer->playView, nullptr);
    EXPECT_EQ(composer->voiceFlag, 0);
}

TEST_F(DiscussDistributeControllerTest, ADeletedClipLeavesWithItsBubble) {
    auto composer = open();
    composer->recordFinishPlayWithPath(recordClip("d.caf", 2), 2);
    ASSERT_TRUE(composer->playView);
    // Measured with the bubble in place: the deletion has to give back the 30 that the clip took
    // in the form.
    const double withClip = composer->contentBgView->frame().height;
    // The file is already gone: the clip and its bubble go all the same.
    kit::file::remove(kit::Sandbox::caches() + "/d.caf");
    // Sends the bubble's own delete event, as its button would.
    composer->playView->eventType(PlayVoiceBubble::kDelete);
    EXPECT_EQ(composer->playView, nullptr);
    EXPECT_TRUE(composer->voiceBase64.empty());
    EXPECT_EQ(composer->contentBgView->frame().height, withClip - 30);
}

TEST_F(DiscussDistributeControllerTest, TheNotificationPromptShowsOncePerVersion) {
    CommonUtils::setNotificationPermission(false);
    auto composer = open();
    // 暂不开启 only closes the card; 立即开启 also opens the app's settings.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"暂不开启", {}}, {"立即开启", {kit::Application::openSettingsURL}}};
    for (const auto& [button, opened] : cases) {
        SCOPED_TRACE(button);
        // The key holds the version, so removing it makes the card due again for the second case.
        kit::UserDefaults::standard().remove("notice_1.0");
        // The list of opened addresses goes on growing over both cases; only what is added from
        // here on is compared.
        const std::size_t openedBefore = kit::Application::shared().openedURLs().size();
        composer->checkNoticeSet();
        EXPECT_TRUE(driver->sees("开启评论提醒"));
        // Noted as soon as the card comes up, before a button is tapped.
        EXPECT_EQ(kit::UserDefaults::standard().stringForKey("notice_1.0"), "YES");
        // The dimmed area around the card does not close it: only its buttons do.
        ASSERT_TRUE(driver->tapAt({20, 620})) << driver->lastError();
        driver->advance(1);
        EXPECT_TRUE(driver->sees("开启评论提醒"));
        ASSERT_TRUE(driver->tap(button));
        driver->advance(1);
        EXPECT_FALSE(driver->sees("开启评论提醒"));
        const auto& all = kit::Application::shared().openedURLs();
        EXPECT_EQ(std::vector<std::string>(all.begin() + std::ptrdiff_t(openedBefore), all.end()), opened);
        // The mark set above is enough to stop a second card, whichever button closed the first.
        composer->checkNoticeSet();
        EXPECT_FALSE(driver->sees("开启评论提醒"));
    }
}

}  // namespace
}  // namespace client

namespace client {
namespace {

TEST_F(DiscussDistributeControllerTest, TheEmojiKeysTakeTheKeyboardsPlaceAndType) {
    auto composer = open();
    ASSERT_TRUE(driver->tap(Query::identifier("di_ic_expression")));
    // The emoji keys stand in for the system keyboard as the body's input view, so the body stays
    // the field being edited.
    auto keys = std::dynamic_pointer_cast<kit::EmojiKeyboard>(composer->contentText->inputView);
    ASSERT_TRUE(keys);
    ASSERT_TRUE(driver->tap(keys->keyFor("🔥"))) << driver->lastError();
    ASSERT_TRUE(driver->tap(keys->keyFor("👍")));
    EXPECT_EQ(composer->contentText->text(), "🔥👍");
    // The limit counts UTF-16 units: two emoji of two units each give 4.
    EXPECT_EQ(composer->editNumberLabel->text(), "4/500");
    // Delete takes the whole emoji; removing one unit would leave half a character behind.
    ASSERT_TRUE(driver->tap(keys->keyFor(kit::EmojiKeyboard::kDeleteKey)));
    EXPECT_EQ(composer->contentText->text(), "🔥");
    // A tap on the body brings the keys back.
    ASSERT_TRUE(driver->tap(Query::identifier("backToKeys")));
    // With no input view of its own the body uses the system keyboard again, and the emoji button
    // is back.
    EXPECT_EQ(composer->contentText->inputView, nullptr);
    EXPECT_TRUE(driver->find(Query::identifier("di_ic_expression")));
}

TEST_F(DiscussDistributeControllerTest, ATapOnThePlaceholderStartsTheBody) {
    auto composer = open();
    // Moving the page puts the keyboard away.
    ASSERT_TRUE(driver->drag(composer->scrollView, {0, -30}));
    ASSERT_FALSE(composer->contentText->isFirstResponder());
    // The placeholder lies over the body, so the tap on it has to reach the text view underneath.
    ASSERT_TRUE(driver->tap("请输入内容...")) << driver->lastError();
    EXPECT_TRUE(composer->contentText->isFirstResponder());
    // No view is named, so the text goes to whichever field is being edited.
    ASSERT_TRUE(driver->type("周末去自驾"));
    EXPECT_EQ(composer->contentText->text(), "周末去自驾");
    EXPECT_FALSE(driver->sees("请输入内容..."));
}

// Finds the bubble's tip in the drawn picture rather than from frames, since the tip is part of
// the drawing.
TEST_F(DiscussDistributeControllerTest, TheComputerEditHintPointsAtTheComputerEditButton) {
    auto composer = open();
    ASSERT_TRUE(composer->bubbleView);
    auto picture = testsupport::drawWindow(*driver, "composer-computer-hint.png");
    ASSERT_TRUE(picture);
    // A row just above the bubble's bottom edge crosses only its tip.
    const kit::Rect bubble = composer->bubbleView->frameInWindow();
    const int row = int(bubble.maxY()) - 3;
    double sum = 0;
    int count = 0;
    for (int x = int(bubble.x); x < int(bubble.maxX()); ++x) {
        // Adds up the x of the pixels in the bubble's colour; their mean is the middle of the tip.
        // Pixels at 100, 101 and 102 would give 101.
        if (testsupport::near(picture->pixel(x, row), kit::Color::rgb(255, 205, 52), 0.1)) sum += x, ++count;
    }
    // Without a match there is no tip to judge, and the division below would be by zero.
    ASSERT_GT(count, 0);
    const double tip = sum / count;
    const kit::Rect computer = driver->find(Query::identifier("di_discussion_ic_bar"))->frameInWindow();
    const kit::Rect car = driver->find(Query::identifier("di_discussion_ic_car"))->frameInWindow();
    EXPECT_GT(tip, computer.x);
    EXPECT_LT(tip, computer.maxX());
    // The car button is checked by itself, so that a tip reaching the wrong button is named as
    // such.
    EXPECT_FALSE(tip >= car.x && tip <= car.maxX());
}

TEST_F(DiscussDistributeControllerTest, TheComputerEditButtonShowsItsNoticeOverTheWindowOnce) {
    // Registers the media screens, so that the scanner can be presented at the end of the test.
    registerMediaScreens();
    useAssets();
    TimeRecordFile::showGuide();  // the launch's version check makes the first-run file
    auto composer = open();
    ASSERT_TRUE(TimeRecordFile::showHighEditPostNotice());
    ASSERT_TRUE(driver->tap(Query::identifier("di_discussion_ic_bar"))) << driver->lastError();
    // Recorded as it comes up, so it is not shown again even if the app ends now.
    EXPECT_FALSE(TimeRecordFile::showHighEditPostNotice());
    auto notice = driver->first<QRFirstInNoticeView>();
    ASSERT_TRUE(notice);
    // The notice hangs on the window, not on the composer's view, so it covers the navigation bar
    // as well.
    EXPECT_EQ(notice->superview(), driver->window());
    EXPECT_FALSE(composer->contentText->isFirstResponder());
    auto picture = testsupport::drawWindow(*driver, "composer-web-editor-notice.png");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(driver->sees("首次进入高级编辑模式?"));
    EXPECT_TRUE(driver->sees("请用电脑登陆以下网址"));
    // The white card over the dimmed composer.
    EXPECT_TRUE(testsupport::near(picture->pixel(60, 300), kit::Color::white()));
    const kit::Color dimmed = picture->pixel(20, 620);
    // The page behind is light; a red value under 0.55 shows that the dimming layer lies over it.
    EXPECT_LT(dimmed.r, 0.55);

    // A tap on the dimmed area closes it and gives the body its keyboard back.
    ASSERT_TRUE(driver->tapAt({20, 620}));
    driver->advance(0.3);
    EXPECT_FALSE(driver->first<QRFirstInNoticeView>());
    EXPECT_TRUE(composer->contentText->isFirstResponder());
    // Closing the notice by the dimmed area leads back to writing and does not go on to the
    // scanner.
    EXPECT_EQ(composer->presentedViewController(), nullptr);

    // From then on the button opens the scanner at once.
    ASSERT_TRUE(driver->tap(Query::identifier("di_discussion_ic_bar")));
    driver->advance(0.5);
    EXPECT_FALSE(driver->first<QRFirstInNoticeView>());
    ASSERT_TRUE(composer->presentedViewController());
    EXPECT_EQ(driver->visibleController()->className(), "BarScanController");
}

// Pushes one and the same composer twice. The post in between clears the body, and the club's
// series has to be mentioned afresh when the screen is shown again.
TEST_F(DiscussDistributeControllerTest, ACarClubComposerMentionsItsSeriesAgainAfterAPost) {
    auto composer = std::make_shared<CarPlateDistributeController>();
    // Set before the push, as the screen reads them while it comes up.
    composer->tagID = 500;
    composer->tagModel = TagDetailModel{31, 21};
    composer->carChooseData = kit::Value{{"name", "巡峰"}, {"type", 1}, {"id", 201}};
    nav->pushViewController(composer, false);
    driver->settle();
    EXPECT_EQ(composer->contentText->text(), "@巡峰  ");
    body(composer, "车友会周末活动报名，欢迎大家参加，地点在湖边");
    ASSERT_TRUE(driver->tap("发表"));
    ASSERT_TRUE(driver->waitUntil([&] { return nav->viewControllers().size() == 1; }));
    // The club's id comes first, then the two ids of its model, without a tag chosen by hand.
    EXPECT_EQ(ids(posted()[0]["tags"]), "[500,31,21]");
    driver->advance(1);
    nav->pushViewController(composer, false);
    driver->settle();
    EXPECT_EQ(composer->contentText->text(), "@巡峰  ");
}

}  // namespace
}  // namespace client
