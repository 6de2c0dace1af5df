/*
 * Drives the comment bar through real taps, typing and a test clock, and checks its layout, send
 * button, car mentions and picture uploads. Every test first calls host(), which pushes a new
 * screen and replaces the fixture's bar, and then shows the bar. What the bar reports goes to one
 * sink that all bars of a test share, so tests that loop over cases must empty it and pop the
 * screen between cases. Positions are compared with the simulated keyboard's frame, so the clock
 * has to be advanced past an animation before an end position is read.
 */
#include "src/posts/CommentView.h"

#include <gtest/gtest.h>

#include "kit/foundation/Json.h"
#include "kit/foundation/Screen.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/ProgressHUD.h"
#include "tests/src/posts/ComposerTest.h"

namespace client {
namespace {

using kit::testing::Query;

// What the host hears from the bar.
class CommentSink : public CommentViewDelegate {
public:
    // One send as the host received it. Text and addresses are copied, because the callback only
    // lends references and the test compares them later.
    struct Sent {
        std::string text;
        std::vector<std::string> urls;
        kit::Value cars;
    };
    void didCommentContent(const std::string& text, const std::vector<std::string>& urls,
                           const kit::Value& cars) override {
        // One entry per call, in order, so the size counts the sends and a repeated send can be
        // compared with the first.
        sent.push_back({text, urls, cars});
    }
    void didSelectedCarChoose() override { ++carAsks; }
    std::vector<Sent> sent;
    int carAsks = 0;
};

class CommentViewTest : public testsupport::ComposerTest {
protected:
    // A host screen with the bar over its whole view, hidden, as the hosts make it.
    std::shared_ptr<CommentView> host(bool images, const std::function<void(CommentView&)>& settings = {}) {
        // The screen is pushed and settled before its bounds are read, so the bar gets the size
        // the screen has on the stack.
        auto screen = std::make_shared<kit::ViewController>();
        nav->pushViewController(screen, false);
        driver->settle();
        bar = CommentView::make(screen->view()->bounds(), images);
        bar->delegate = sink;
        // Four is the limit that the album test counts down from.
        if (images) bar->setMaxImageCount(4);
        // The host's settings go in before the bar is added and shown, so offsets and text limit
        // already hold at the first show. An empty function tests false and is skipped.
        if (settings) settings(*bar);
        bar->hidden = true;
        screen->view()->addSubview(bar);
        return bar;
    }
    void open() {
        bar->show();
        // Long enough for the bar to come to rest on the keys; the first test finds it there after
        // 0.3 s.
        driver->advance(0.5);
    }
    std::shared_ptr<kit::TextView> text() const { return bar->textView->textView; }
    // The newest message in the form "error:text" or "success:text", or an empty string when none
    // was shown yet.
    std::string lastHud() {
        auto h = kit::ProgressHUD::history();
        return h.empty() ? "" : h.back();
    }
    // A list that cannot be written turns into "?", so the comparison fails with a readable text
    // instead of reading an empty optional.
    static std::string cars(const kit::Value& list) { return kit::json::write(list, false).value_or("?"); }
    double keyboardTop() const { return kit::Keyboard::shownFrame().y; }

    std::shared_ptr<CommentSink> sink = std::make_shared<CommentSink>();
    std::shared_ptr<CommentView> bar;
};

TEST_F(CommentViewTest, ImageModeGoesThroughEveryStateOnTheClock) {
    host(true);
    const double screenH = kit::Screen::main().height;
    // A closed bar waits just below the visible area: its top edge is at the view's height. Its
    // 283 points are also what bar and panel together take from the bottom once the pictures are
    // open.
    EXPECT_EQ(bar->editView->frame().y, bar->viewHeight);
    EXPECT_EQ(bar->editView->frame().height, 283);

    bar->show();
    EXPECT_FALSE(bar->hidden);
    EXPECT_TRUE(bar->isKeyboard);
    driver->advance(0.3);
    EXPECT_EQ(bar->backView->backgroundColor, kit::Color::black().withAlpha(0.3));
    EXPECT_EQ(driver->editingView(), text());
    // The bar rides on the keys, 140 high, the panel right under it.
    EXPECT_DOUBLE_EQ(bar->editView->frame().maxY(), keyboardTop());
    EXPECT_EQ(bar->editView->frame().height, 140);
    EXPECT_EQ(bar->imageAreaView->frame().y, bar->editView->frame().maxY());

    // The image button: keys down, bar and panel fill the bottom.
    ASSERT_TRUE(driver->tap(bar->imageChooseBtn)) << driver->lastError();
    driver->advance(0.4);
    // isImageShow is 1 while the panel is open and -1 once the keys have come back over it.
    EXPECT_EQ(bar->isImageShow, 1);
    EXPECT_EQ(driver->editingView(), nullptr);
    EXPECT_DOUBLE_EQ(bar->editView->frame().y, screenH - 283);
    EXPECT_DOUBLE_EQ(bar->imageAreaView->frame().maxY(), screenH);

    // Tapping into the text brings the keys back over the panel; the next change keeps it closed.
    ASSERT_TRUE(driver->tap(text())) << driver->lastError();
    driver->advance(0.4);
    EXPECT_EQ(bar->isImageShow, -1);
    EXPECT_DOUBLE_EQ(bar->editView->frame().maxY(), keyboardTop());
    EXPECT_EQ(bar->imageAreaView->frame().y, bar->editView->frame().maxY());

    // A tap on the bar itself keeps it; one on the dimmed layer closes it in 0.25 s.
    ASSERT_TRUE(driver->tapAt({300, bar->editView->frame().y + 2}));
    EXPECT_FALSE(bar->hidden);
    ASSERT_TRUE(driver->tapAt({100, 200})) << driver->lastError();
    // isKeyboard falls at the tap itself, but hidden waits for the animation. The checks at 0.2 s
    // and 0.3 s enclose the 0.25 s it takes.
    EXPECT_FALSE(bar->isKeyboard);
    driver->advance(0.2);
    EXPECT_FALSE(bar->hidden);
    driver->advance(0.1);
    EXPECT_TRUE(bar->hidden);
    // Closing has to restore the starting position and the clear backdrop, or the next show would
    // begin from a half-open state.
    EXPECT_EQ(bar->editView->frame().y, bar->viewHeight);
    EXPECT_EQ(bar->backView->backgroundColor, kit::Color::clear());
    EXPECT_EQ(driver->editingView(), nullptr);
}

TEST_F(CommentViewTest, TextModeHasOnlyTextToggleAndSend) {
    host(false);
    EXPECT_EQ(bar->editView->frame().height, 140);
    // Without pictures these two views are never made, so code shared by both modes must expect
    // null pointers here.
    EXPECT_EQ(bar->imageAreaView, nullptr);
    EXPECT_EQ(bar->anonymousBtn, nullptr);
    EXPECT_EQ(bar->keyboardTypeButton->frame().x, 10);
    open();
    // The emoji keys and back.
    ASSERT_TRUE(driver->tap(bar->keyboardTypeButton));
    EXPECT_EQ(bar->keyboardTypeButton->tag, 1);
    // The toggle swaps the text view's inputView and leaves the text view editing; null means the
    // ordinary keys.
    EXPECT_EQ(text()->inputView, bar->keyboard);
    EXPECT_EQ(driver->editingView(), text());
    ASSERT_TRUE(driver->tap(bar->keyboardTypeButton));
    EXPECT_EQ(bar->keyboardTypeButton->tag, 0);
    EXPECT_EQ(text()->inputView, nullptr);
}

TEST_F(CommentViewTest, ArticleHostOffsetsPlaceTheBar) {
    host(false, [](CommentView& b) {
        b.originOffsetY = 20;
        b.navitionHeight = 44;
    });
    open();
    // navitionHeight lifts the open bar by 44 above the keys' top edge, while originOffsetY moves
    // the closed position up by 20.
    EXPECT_DOUBLE_EQ(bar->editView->frame().maxY(), keyboardTop() - 44);
    bar->dismiss();
    driver->advance(0.3);
    EXPECT_DOUBLE_EQ(bar->editView->frame().y, bar->viewHeight - 20);
}

TEST_F(CommentViewTest, TextIsCutToTheHostsLimitNeverInsideAnEmoji) {
    struct Case {
        std::int64_t limit;
        std::string pasted;
        // Counted in UTF-16 units, as the limit is. 49 letters and an emoji of two units make 51,
        // and a cut at 50 would split the emoji, so 49 remain and the "yy" behind it goes too.
        std::size_t kept;
    };
    const std::string fifty(50, 'a');
    for (const Case& c : {Case{50, std::string(60, 'x'), 50}, Case{50, std::string(49, 'x') + "😀yy", 49},
                          Case{500, std::string(10000, 'z'), 500}, Case{50, fifty, 50}}) {
        host(false, [&](CommentView& b) { b.maxTextCount = c.limit; });
        open();
        ASSERT_TRUE(driver->paste(text(), c.pasted)) << driver->lastError();
        EXPECT_EQ(kit::text::utf16Length(text()->text()), c.kept) << c.limit << " " << c.pasted.size();
        // Takes the screen with the old bar off the stack, so the next case starts with a bar of
        // its own.
        nav->popViewController(false);
        driver->settle();
    }
}

// One of three things makes send usable: text that is not blank, a picture or a voice clip. Spaces
// and line breaks alone do not count.
TEST_F(CommentViewTest, SendButtonFollowsTextPicturesAndClip) {
    putInAlbum(1);
    struct Case {
        const char* name;
        std::string text;
        bool picture;
        bool clip;
        bool usable;
    };
    for (const Case& c : {Case{"nothing", "", false, false, false}, Case{"blanks", "  \n \n ", false, false, false},
                          Case{"text", "好帖", false, false, true}, Case{"picture", "", true, false, true},
                          Case{"clip", " ", false, true, true}}) {
        host(true);
        open();
        if (!c.text.empty()) {
            ASSERT_TRUE(driver->paste(text(), c.text));
        }
        if (c.picture) {
            bar->addPicture(kit::Image::filled(kit::Color::rgb(9, 9, 9), {20, 20}));
            bar->checkSendStatus();
        }
        if (c.clip) {
            bar->voice_Base64 = "IyFBTVIK";
            // The clip is assigned directly and not recorded, so the test itself asks for the
            // button's state to be worked out again.
            bar->checkSendStatus();
        }
        EXPECT_EQ(bar->send->userInteractionEnabled, c.usable) << c.name;
        EXPECT_EQ(bar->send->backgroundColor, c.usable ? kit::Color::rgb(255, 130, 0) : kit::Color::lightGray())
            << c.name;
        // The placeholder depends on the text alone: it stays over blanks, and a picture or a clip
        // does not hide it.
        EXPECT_EQ(bar->textView->placeholder->hidden, !PlaceholderTextView::isBlank(c.text)) << c.name;
        // The picture case is left out because a picture is uploaded before the comment reaches
        // the sink, so nothing would be there right after the tap.
        if (c.usable && !c.picture) {
            ASSERT_TRUE(driver->tap(bar->send));
            ASSERT_EQ(sink->sent.size(), 1U) << c.name;
            // The text goes out as typed, blanks included.
            EXPECT_EQ(sink->sent[0].text, c.text) << c.name;
            sink->sent.clear();
        }
        nav->popViewController(false);
        driver->settle();
    }
}

TEST_F(CommentViewTest, TwoQuickTapsSendOnceAndClearKeepsClipAndAnonymity) {
    host(true);
    open();
    ASSERT_TRUE(driver->paste(text(), "同款车主路过"));
    ASSERT_TRUE(driver->tap(bar->anonymousBtn));
    EXPECT_EQ(bar->isAnonymous(), 1);
    EXPECT_EQ(bar->anonymousBtn->zanImage->image->name(), "di_anonymous_selected");
    bar->voice_Base64 = "IyFBTVIK";
    ASSERT_TRUE(driver->tap(bar->send));
    // The result is not asserted, since the tap may be refused by a disabled button. What matters
    // is that the sink still holds one comment.
    driver->tap(bar->send);
    EXPECT_EQ(sink->sent.size(), 1U);

    bar->setCarChooseName("澄远", 1, 7);
    // clear() empties the text and the mentions and puts the bar away, but keeps the clip and the
    // anonymous choice.
    bar->clear();
    EXPECT_EQ(text()->text(), "");
    EXPECT_TRUE(bar->mentions.carStringArray.empty());
    EXPECT_EQ(bar->voice_Base64, "IyFBTVIK");
    EXPECT_EQ(bar->isAnonymous(), 1);
    EXPECT_EQ(bar->editView->frame().y, bar->viewHeight);
    // The clip alone keeps send usable.
    EXPECT_TRUE(bar->send->userInteractionEnabled);
}

TEST_F(CommentViewTest, CarMentionsAreColouredRefusedOnceAndSentWhileInTheText) {
    host(true);
    open();
    ASSERT_TRUE(driver->tap(bar->carBtn));
    EXPECT_EQ(sink->carAsks, 1);

    bar->setCarChooseName("澄远", 1, 7);
    // The insertion is "@", the name and two spaces, five units here, so the next mention starts
    // at 5.
    EXPECT_EQ(text()->text(), "@澄远  ");
    bar->setCarChooseName("澄远", 1, 7);
    EXPECT_EQ(lastHud(), "error:您已@过该车系");
    bar->setCarChooseName("澄远 Plus", 2, 70);
    bar->setCarChooseName("澄远 Plus", 2, 70);
    EXPECT_EQ(lastHud(), "error:您已@过该车型");
    EXPECT_EQ(bar->mentions.carStringArray.size(), 2U);
    // The longer name is matched first: each is reported once.
    ASSERT_TRUE(driver->tap(bar->send));
    ASSERT_EQ(sink->sent.size(), 1U);
    // Each entry reads kind#id#start#length, and the length includes one space after the name.
    // "@澄远 Plus " is 9 long from 5, "@澄远 " is 4 long from 0. The short mention is also the
    // beginning of the long one, hence the order of matching.
    EXPECT_EQ(cars(sink->sent[0].cars), R"(["2#70#5#9","1#7#0#4"])");

    // A mention typed by hand is coloured like an inserted one.
    ASSERT_TRUE(driver->clearText(text()));
    ASSERT_TRUE(driver->type(text(), "看看@澄远 "));
    const auto runs = text()->attributedText().runs();
    bool orange = false;
    for (const auto& run : runs) orange = orange || run.attributes.color == std::optional<kit::Color>(kit::Color::rgb(255, 130, 0));
    EXPECT_TRUE(orange);
    // Once deleted from the text the same car can be added again.
    ASSERT_TRUE(driver->clearText(text()));
    bar->setCarChooseName("澄远", 1, 7);
    // Clearing the text does not shrink the array: the two old entries stay and the new one makes
    // three. Whether a car is refused therefore depends on the text, not on the array.
    EXPECT_EQ(bar->mentions.carStringArray.size(), 3U);
}

TEST_F(CommentViewTest, AlbumPicturesUploadBeforeTheCommentAndAreNotUploadedTwice) {
    int uploads = 0;
    bool failNext = true;
    backend().addRoute("POST", "/storage/upload", [&](backend::RouteCall&) {
        ++uploads;
        // Only the first upload request is answered with 500; all later ones succeed.
        if (failNext) {
            failNext = false;
            return backend::HttpReply::text("no", 500);
        }
        return backend::HttpReply::json(kit::Value{{"key", "k"}});
    });
    host(true);
    open();
    ASSERT_TRUE(driver->tap(bar->imageChooseBtn));
    driver->advance(0.4);
    pickFromAlbum(2);
    ASSERT_EQ(bar->collectionView->dataArray.size(), 2U);
    EXPECT_TRUE(bar->send->userInteractionEnabled);
    bar->setCarChooseName("朔风L", 1, 9);
    bar->setCarChooseName("帕萨特", 1, 3);
    // Both cars stay in the mention list, but only one name is typed back, so only that one may be
    // sent.
    ASSERT_TRUE(driver->clearText(text()));
    ASSERT_TRUE(driver->type(text(), "@帕萨特 真香"));
    // The bar settles to its text before send is tapped.
    driver->advance(0.5);

    // One upload fails: nothing goes out, send comes back.
    ASSERT_TRUE(driver->tap(bar->send));
    ASSERT_TRUE(driver->waitUntil([&] { return lastHud() == "error:图片上传失败"; })) << lastHud();
    EXPECT_TRUE(sink->sent.empty());
    EXPECT_TRUE(bar->send->userInteractionEnabled);
    // Again: only the missing picture goes up, and the mentions are those still in the text.
    ASSERT_TRUE(driver->tap(bar->send));
    ASSERT_TRUE(driver->waitUntil([&] { return !sink->sent.empty(); }));
    // Two uploads for the first send and one for the second.
    EXPECT_EQ(uploads, 3);
    EXPECT_EQ(lastHud(), "success:图片上传完毕");
    ASSERT_EQ(sink->sent[0].urls.size(), 2U);
    // "@帕萨特" and one space make five units from 0.
    EXPECT_EQ(cars(sink->sent[0].cars), R"(["1#3#0#5"])");
    // The host's request failed: a repeated send hands the same addresses on without uploading.
    bar->send->userInteractionEnabled = true;
    // A send leaves the button disabled, so it had to be enabled again above, as a host does after
    // a failed request.
    ASSERT_TRUE(driver->tap(bar->send));
    ASSERT_EQ(sink->sent.size(), 2U);
    EXPECT_EQ(sink->sent[1].urls, sink->sent[0].urls);
    EXPECT_EQ(uploads, 3);
}

TEST_F(CommentViewTest, TheAlbumOffersOnlyWhatIsLeftOfFour) {
    host(true);
    for (int i = 0; i < 3; ++i) bar->addPicture(kit::Image::filled(kit::Color::rgb(i, 2, 3), {20, 20}));
    open();
    ASSERT_TRUE(driver->tap(bar->imageChooseBtn));
    driver->advance(0.4);
    putInAlbum(2);
    ASSERT_TRUE(driver->tap(Query::identifier("addPicture"))) << driver->lastError();
    ASSERT_TRUE(driver->answerAlert("从相册中选取"));
    driver->advance(0.5);
    auto picker = driver->visibleController<kit::AssetPickerController>();
    ASSERT_NE(picker, nullptr);
    // Four allowed less three already in the bar leaves one, although the album holds two
    // pictures.
    EXPECT_EQ(picker->maximumNumberOfSelection, 1);
}

TEST_F(CommentViewTest, AVisitorIsSentToSignIn) {
    // Undoes the sign-in made by the fixture. It has to come before show(), which is where the bar
    // turns a visitor away.
    Users::logout();
    host(true);
    bar->show();
    driver->advance(0.5);
    EXPECT_TRUE(bar->hidden);
    EXPECT_FALSE(bar->isKeyboard);
}

}  // namespace
}  // namespace client
