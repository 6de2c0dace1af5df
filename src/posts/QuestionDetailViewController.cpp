/*
 * Runs the question screen: it builds the conversation, the three-button bar and the hidden
 * comment input, then loads the question and, once that has arrived, its comments. commentArray
 * gathers the comments and feeds both the table and the bullets, while page holds the page to ask
 * for. Sending a comment sets page back to 1 and loads the list afresh. isKeyboard decides whether
 * keyboard notifications may move the input bar. Network replies reach the screen through weak
 * references, so a late one changes nothing once the screen is gone.
 */
#include "src/posts/QuestionDetailViewController.h"

#include <algorithm>
#include <utility>

#include "kit/foundation/Log.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/TextMetrics.h"
#include "src/net/GrowthRequest.h"
#include "src/net/WebService.h"
#include "src/session/BlockModel.h"
#include "src/session/RankingFile.h"
#include "src/session/LoginGate.h"
#include "src/ui/KexToast.h"
#include "src/ui/PlaceholderTextView.h"
#include "src/ui/RovoLoadingView.h"
#include "src/ui/ScreenRouter.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kBarHeight = 44;
constexpr double kInputHeight = 48;
constexpr double kTextTop = 8;
constexpr double kTextHeight = 32;
// A measured text height above this is replaced by kCappedText, which stops the input bar from
// growing further.
constexpr double kTallestText = 85;
constexpr double kCappedText = 82.828125;
// The text container's inset at each end of a line, as the platform lays text out.
constexpr double kLineFragmentPadding = 5;
const kit::Color kQuestionLine = kit::Color::rgb(230, 230, 230);
const kit::Color kSendOrange = kit::Color::rgb(255, 130, 0);


}  // namespace

// Takes the pending bullet launch off the run loop along with the screen.
QuestionDetailViewController::~QuestionDetailViewController() { cancelNextLaunch(); }

void QuestionDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle("问答精选详情");
    const kit::Screen& screen = kit::Screen::main();
    // The same form of the id that blockedID produces for the stored list, so the two can be
    // compared as text.
    const std::string blockKey = std::to_string(int(kit::leadingInteger(questionID)));
    const kit::Value blocked = BlockModel::getBlockingSelection();
    isBlocked = false;
    for (const kit::Value& id : blocked.arr()) isBlocked = isBlocked || id.stringValue() == blockKey;
    isKeyboard = false;
    page = 1;

    conversation = ConversationView::initWithFrame({0, kNavigationHeight, screen.width, screen.height - 108});
    // The count handed in by the opener is shown until the first comment reply replaces it.
    conversation->comments = comments;
    conversation->delegate = std::static_pointer_cast<UserInfoDelegate>(
        std::static_pointer_cast<QuestionDetailViewController>(shared_from_this()));
    view()->addSubview(conversation);
    auto self = std::static_pointer_cast<QuestionDetailViewController>(shared_from_this());
    footer_ = TugloadFooter::footerWithRefreshingTarget<TugloadBackFooter>(self,
                                                                          &QuestionDetailViewController::loadMoreData);
    conversation->scroll->setRefreshFooter(footer_);
    auto weak = weakSelf<QuestionDetailViewController>(this);
    conversation->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
        if (auto s = weak.lock()) s->tapView();
    }));

    // The bar has to exist before the request goes out, because updateInfo and noNetwork use it
    // without a check.
    bottomLayout();
    clickFresh();
    initDanmuData();

    moreBtn = std::make_shared<kit::Button>(kit::Rect{screen.width - 53, 20, 53, 44});
    moreBtn->setImage(kit::Image::named("im_conversation_more"));
    moreBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { moreClicked(); });
    navigationView->addSubview(moreBtn);

    // Added last, so that it lies over the conversation and the bar. It starts below the
    // navigation bar, which leaves the more button free for unblocking.
    if (isBlocked) showBlockCover();
}

void QuestionDetailViewController::showBlockCover() {
    const kit::Screen& screen = kit::Screen::main();
    blockView = std::make_shared<kit::View>(
        kit::Rect{0, kNavigationHeight, screen.width, screen.height - kNavigationHeight});
    blockView->backgroundColor = kit::Color::rgb(245, 245, 245);
    auto label = std::make_shared<kit::Label>(kit::Rect{0, (blockView->frame().height - 50) / 2, screen.width, 50});
    label->setText("该帖子内容已被你屏蔽");
    label->textColor = kit::Color::rgb(0xa8, 0xa8, 0xa8);
    label->font = kit::Font::boldSystem(15);
    label->textAlignment = kit::TextAlignment::Center;
    blockView->addSubview(label);
    view()->addSubview(blockView);
}

// Null before bottomLayout has run, or when no ZanButton carries the tag.
std::shared_ptr<ZanButton> QuestionDetailViewController::bottomButton(int tag) const {
    if (!bottomView) return nullptr;
    return std::dynamic_pointer_cast<ZanButton>(bottomView->viewWithTag(tag));
}

void QuestionDetailViewController::bottomLayout() {
    const kit::Screen& screen = kit::Screen::main();
    const double w = screen.width;
    bottomView = std::make_shared<kit::View>(kit::Rect{0, screen.height - kBarHeight, w, kBarHeight});
    bottomView->backgroundColor = kit::Color::white();
    bottomView->layer().borderWidth = 0.5;
    bottomView->layer().borderColor = kQuestionLine;
    // The empty middle entry stands for the like button, which shows the number of likes instead
    // of a word.
    const char* texts[] = {"弹幕", nullptr, "评论"};
    const char* icons[] = {"di_barrage_off", "di_favourite_normal", "di_commet_normal"};
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<ZanButton>(kit::Rect{i * w / 3, 0, w / 3, kBarHeight}, 2, i == 1);
        button->number->setText(texts[i] ? texts[i] : std::to_string(int(favourites.intValue())));
        button->number->textColor = kit::Color::lightGray();
        button->zanImage->image = kit::Image::named(icons[i]);
        if (i == 2) {
            kit::Rect f = button->zanImage->frame();
            f.y = 15;
            button->zanImage->setFrame(f);
        }
        // Tags count up from kDanmuTag in the order of the arrays above, so kZanTag and
        // kCommentTag must match positions 1 and 2 for bottomBtn to tell the buttons apart.
        button->tag = kDanmuTag + i;
        const int tag = button->tag;
        button->addTarget(this, kit::ControlEvent::TouchUpInside, [this, tag] { bottomBtn(tag); });
        bottomView->addSubview(button);
        if (i > 0) {
            auto line = std::make_shared<kit::View>(kit::Rect{i * w / 3, 10, 1, 24});
            line->backgroundColor = kQuestionLine;
            bottomView->addSubview(line);
        }
    }
    // A question liked earlier opens with the button lit and switched off, the same state that
    // like leaves behind.
    if (isZan) {
        auto zan = bottomButton(kZanTag);
        zan->zanImage->image = kit::Image::named("di_favourite_select");
        zan->number->textColor = kit::Color::red();
        zan->userInteractionEnabled = false;
    }
    view()->addSubview(bottomView);

    // Starts just below the screen's lower edge; the keyboard notification brings it into view.
    editView = std::make_shared<kit::View>(kit::Rect{0, screen.height, w, kInputHeight});
    editView->backgroundColor = kit::Color::rgb(248, 248, 248);
    // On a 375-point screen the text runs from 5 to 319 and the send button from 324 to 370, which
    // leaves 5 points at the right.
    textView = std::make_shared<kit::TextView>(kit::Rect{5, kTextTop, w - 61, kTextHeight});
    textView->backgroundColor = kit::Color::white();
    textView->layer().cornerRadius = 4;
    textView->layer().borderWidth = 0.5;
    textView->layer().borderColor = kQuestionLine;
    textView->font = kit::Font::system(14);
    textView->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(
        std::static_pointer_cast<QuestionDetailViewController>(shared_from_this())));
    textView->scrollsToTop = false;
    textView->returnKeyType = kit::ReturnKeyType::Send;
    editView->addSubview(textView);
    send = std::make_shared<kit::Button>(kit::Rect{textView->frame().maxX() + 5, kTextTop, 46, kTextHeight});
    // Grey and off while the text is blank, as textViewDidChange keeps it.
    send->backgroundColor = kit::Color::lightGray();
    send->userInteractionEnabled = false;
    send->setTitle("发送");
    send->titleLabel()->font = kit::Font::system(14);
    send->layer().cornerRadius = 4;
    send->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { commentQustion(); });
    editView->addSubview(send);
    view()->addSubview(editView);

    auto weak = weakSelf<QuestionDetailViewController>(this);
    keyboardToken_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::Keyboard::willChangeFrameNotification, [weak](const kit::Notification& note) {
            if (auto s = weak.lock()) s->keyboardWillChangeFrame(note);
        });
}

// ---- The question and its comments ----

void QuestionDetailViewController::clickFresh() { httpRequest(); }

// Type 2 asks for the question and type 3, in commentRequestWithType, for its comments. The
// comments are requested only after the question has arrived, so a failure here leaves the list as
// it was.
void QuestionDetailViewController::httpRequest() {
    kit::ProgressHUD::showWithStatus("加载中");
    auto weak = weakSelf<QuestionDetailViewController>(this);
    WebService::getQuestionListWithType(
        2, kit::leadingInteger(questionID), page, 0,
        [weak](kit::Value reply, kit::Value) {
            kit::ProgressHUD::dismiss();
            auto s = weak.lock();
            if (!s) return;
            s->commentRequestWithType(0, false);
            const kit::Value& turns = reply.get("clist");
            // A reply without a list of turns becomes an empty conversation.
            s->dataSource = turns.isArray() ? turns : kit::Value::array();
            s->updateInfo(QuestionDetailPost(s->dataSource));
        },
        [weak](const kit::HttpError&) {
            if (auto s = weak.lock()) s->noNetwork();
            kit::ProgressHUD::dismiss();
        });
}

// Also undoes what noNetwork did to the bar, which may have been hidden and recoloured by an
// earlier failure.
void QuestionDetailViewController::updateInfo(QuestionDetailPost post) {
    bottomView->hidden = false;
    bottomView->backgroundColor = kit::Color::white();
    conversation->setPost(std::move(post));
}

void QuestionDetailViewController::noNetwork() {
    // Built at the first failure and shown again at later ones, so its tap handler is added only
    // once.
    if (!noNetoworkVew) {
        noNetoworkVew = NoDataView::initWithFrame(view()->bounds(), conversation, "当前网络不可用，请检查~");
        auto weak = weakSelf<QuestionDetailViewController>(this);
        noNetoworkVew->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([weak](kit::GestureRecognizer&) {
            if (auto s = weak.lock()) s->clickFresh();
        }));
    }
    bottomView->hidden = true;
    bottomView->backgroundColor = noNetoworkVew->backgroundColor;
    noNetoworkVew->hidden = false;
    noNetoworkVew->clickToRefresh();
}

void QuestionDetailViewController::commentRequestWithType(int, bool fresh) {
    auto weak = weakSelf<QuestionDetailViewController>(this);
    // The page is fixed at the time of asking, since page may have changed by the time the answer
    // comes.
    const std::int32_t asked = page;
    WebService::getQuestionListWithType(
        3, kit::leadingInteger(questionID), asked, 0,
        [weak, fresh, asked](kit::Value reply, kit::Value) {
            auto s = weak.lock();
            if (!s) return;
            const std::int64_t count = reply.get("count").integerValue();
            s->conversation->comments = std::to_string(int(count));
            if (s->noNetoworkVew) s->noNetoworkVew->hidden = true;
            const kit::Value& rows = reply.get("clist");
            // The first page replaces the list and later pages are appended to it.
            if (asked == 1) s->commentArray = kit::Value::array();
            if (rows.isArray()) {
                for (const kit::Value& row : rows.arr()) s->commentArray.push(row);
            }
            s->conversation->dataArray = s->commentArray;
            // The list is complete once it holds as many rows as the server counts: with 20 of 45
            // loaded the footer stays ready, with 45 it reports the end.
            if (std::int64_t(s->commentArray.size()) == count) {
                s->footer_->endRefreshingWithNoMoreData();
            } else {
                s->footer_->endRefreshing();
            }
            s->conversation->table->reloadData();
            s->conversation->overallUIWithComments(fresh);
        },
        [weak, asked](const kit::HttpError&) {
            auto s = weak.lock();
            if (!s) return;
            // The failed page is asked for again at the next pull.
            if (s->page == asked && asked > 1) s->page = asked - 1;
            s->footer_->endRefreshing();
        });
}

void QuestionDetailViewController::loadMoreData() {
    // Raised before asking; the error handler of the request takes it back.
    page += 1;
    commentRequestWithType(1, false);
}

// ---- Commenting ----

void QuestionDetailViewController::keyboardWillChangeFrame(const kit::Notification& note) {
    // Ignores the keyboard unless the comment button has opened it.
    if (!isKeyboard) return;
    const double duration = note.userInfo[kit::Keyboard::durationKey].doubleValue();
    const kit::Rect end = kit::Keyboard::frameEnd(note);
    const double screenHeight = kit::Screen::main().height;
    double y = end.y;
    // A keyboard ending at the screen's lower edge is leaving, and the bar goes down with it.
    // Otherwise the bar sits on top: a keyboard at y 451 and a bar 48 high give 403.
    if (y != screenHeight) y -= editView->frame().height;
    auto bar = editView;
    kit::View::animate(duration, [bar, y] {
        kit::Rect f = bar->frame();
        f.y = y;
        bar->setFrame(f);
    });
}

void QuestionDetailViewController::textViewDidChange(kit::TextView& view) {
    const bool blank = PlaceholderTextView::isBlank(view.text());
    send->backgroundColor = blank ? kit::Color::lightGray() : kSendOrange;
    send->userInteractionEnabled = !blank;
    if (kit::text::utf16Length(view.text()) > kCommentLimit) {
        // Never half an emoji: a cut inside a pair keeps 149 units.
        view.setText(kit::text::utf16Prefix(view.text(), kCommentLimit));
    }
    // Measured after the cut, so the height fits the text that was kept.
    layoutInputHeight();
}

void QuestionDetailViewController::layoutInputHeight() {
    const kit::EdgeInsets content = textView->contentInset();
    const kit::EdgeInsets container = textView->textContainerInset;
    // Takes off everything that narrows a line, so that the measured text wraps where the shown
    // text does.
    const double width = textView->frame().width - content.left - content.right - container.left - container.right -
                         2 * kLineFragmentPadding;
    double height = kit::TextMetrics::boundingSize(textView->text(), textView->font, {width, kit::TextMetrics::unlimited})
                        .height +
                    content.top + content.bottom + container.top + container.bottom;
    if (height > kTallestText) height = kCappedText;
    auto text = textView;
    auto bar = editView;
    auto button = send;
    kit::View::animate(0.3, [text, bar, button, height] {
        kit::Rect tf = text->frame();
        // The bar rises by what the text gains, so its lower edge stays on the keyboard. Going
        // from 32 to 49 moves it up 17 and makes it 65 high, with the 32-point button centred at
        // 16.5.
        const double gained = height - tf.height;
        tf.height = height;
        text->setFrame(tf);
        kit::Rect bf = bar->frame();
        bf.y -= gained;
        bf.height = height + 16;
        bar->setFrame(bf);
        kit::Rect sf = button->frame();
        sf.y = (bf.height - sf.height) / 2;
        button->setFrame(sf);
    });
}

bool QuestionDetailViewController::shouldChangeTextInRange(kit::TextView& view, kit::TextRange,
                                                           const std::string& replacement) {
    // The return key sends. Only a lone line break is caught, so pasted text may still contain
    // some.
    if (replacement != "\n") return true;
    if (PlaceholderTextView::isBlank(view.text())) {
        kit::ProgressHUD::showErrorWithStatus("评论不能为空");
    } else {
        commentQustion();
    }
    return false;
}

// Undoes the growth made by layoutInputHeight and parks the bar below the screen; the button
// returns to y (48 - 32) / 2 = 8.
void QuestionDetailViewController::resetInputBar() {
    const kit::Screen& screen = kit::Screen::main();
    textView->setFrame({textView->frame().x, kTextTop, textView->frame().width, kTextHeight});
    editView->setFrame({0, screen.height, screen.width, kInputHeight});
    kit::Rect sf = send->frame();
    sf.y = (kInputHeight - sf.height) / 2;
    send->setFrame(sf);
}

// Does not check for blank text itself: the send button is off and the return key refused while
// the text is blank.
void QuestionDetailViewController::commentQustion() {
    RovoLoadingView::sharedSingleton()->startAnimatingSuperview(conversation, "评论中...");
    auto weak = weakSelf<QuestionDetailViewController>(this);
    WebService::questionCommentWithID(
        std::to_string(kit::leadingInteger(questionID)), textView->text(), 1,
        [weak](kit::Value, kit::Value status) {
            RovoLoadingView::sharedSingleton()->stopAnimating();
            auto s = weak.lock();
            // Any other status leaves the typed text and the open bar in place, so the comment can
            // be sent again.
            if (!s || status.intValue() != 1) return;
            s->textView->resignFirstResponder();
            s->textView->setText("");
            s->isKeyboard = false;
            s->resetInputBar();
            s->send->backgroundColor = kit::Color::lightGray();
            s->send->userInteractionEnabled = false;
            // Asking for page 1 replaces the whole list, so pages loaded earlier do not remain
            // beside the fresh one.
            s->page = 1;
            s->commentRequestWithType(0, true);
            s->userHonourIncrease();
        },
        [](const kit::HttpError&) { RovoLoadingView::sharedSingleton()->stopAnimating(); });
}

void QuestionDetailViewController::tapView() {
    // Cleared before the keyboard is dismissed, so the notification this causes does not move the
    // bar a second time. The typed text is kept.
    isKeyboard = false;
    auto bar = editView;
    kit::View::animate(0.3, [bar] {
        const kit::Screen& screen = kit::Screen::main();
        bar->setFrame({0, screen.height, screen.width, kInputHeight});
    });
    textView->resignFirstResponder();
}

// Credits the user for the comment. A failure is at most logged, since the comment itself has
// already been accepted.
void QuestionDetailViewController::userHonourIncrease() {
    GrowthRequest::userHonourIncreaseWithop_type(
        3, "",
        [](kit::Value reply, kit::Value status) {
            if (status.intValue() != 1) {
                kit::log::line("评论问题精选成长失败");
                return;
            }
            const kit::Value& experiences = reply.get("awards").get("experiences");
            // No toast for a missing, empty or zero award.
            if (experiences.isNull() || experiences.stringValue() == "0" || experiences.stringValue().empty()) return;
            KexToast::showToastWithText("评论精选问题，经验值+" + experiences.stringValue(), 55, 2);
        },
        [](const kit::HttpError&) {});
}

// ---- The bottom bar ----

void QuestionDetailViewController::bottomBtn(int tag) {
    if (tag == kCommentTag) {
        // A true result means the login check has taken over, so the input must not open.
        if (LoginGate::checkLoginToRegisterPage(*this)) return;
        // Set before the text view takes focus, or the keyboard notification would be ignored and
        // the bar stay out of sight.
        isKeyboard = true;
        textView->becomeFirstResponder();
    } else if (tag == kZanTag) {
        like();
    } else if (tag == kDanmuTag) {
        // Without comments no bullet would fly, and since the switch turns itself off only when a
        // flight ends, it would stay on.
        if (commentArray.empty()) {
            kit::ProgressHUD::showInfoWithStatus("暂时还没有评论噢～");
            return;
        }
        kit::log::line("弹幕开关:" + std::to_string(int(isClosed)));
        if (auto toggle = bottomButton(kDanmuTag)) changeDanmuStatus(*toggle);
    }
}

void QuestionDetailViewController::like() {
    auto zan = bottomButton(kZanTag);
    if (!zan) return;
    // The count is read back from the label, so a label showing 12 becomes 13.
    const std::int64_t count = kit::leadingInteger(zan->number->text());
    zan->dianzan();
    zan->number->textColor = kit::Color::red();
    zan->number->setText(std::to_string(count + 1));
    // The like stays shown and the button off whatever the answer; only an
    // accepted one is kept in the likes store.
    zan->userInteractionEnabled = false;
    const std::string id = std::to_string(kit::leadingInteger(questionID));
    WebService::clickZanWithType(
        1, kit::Value::array({id}),
        [id](kit::Value, kit::Value status) {
            if (status.intValue() == 1) RankingFile::zanQuestionRankingWithUID(id);
        },
        [](const kit::HttpError&) {});
}

// Called by the conversation through its delegate. Nothing happens without a navigation controller
// or a registered user screen.
void QuestionDetailViewController::clickUserHead(const kit::Value& uid) {
    auto nav = navigationController();
    if (!nav || !ScreenRouter::hasScreen("userInfo")) return;
    ScreenRouter::push(*nav, "userInfo", "", kit::Value{{"userID", uid}});
}

// ---- Lifecycle ----

void QuestionDetailViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    // Paired with pageEnd in viewDidDisappear, which has to use the same page name.
    kit::Analytics::pageBegin(kPageName);
}

void QuestionDetailViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // Progress text from an unfinished request would otherwise remain over the next screen.
    kit::ProgressHUD::dismiss();
    // Leaving switches the bullets off, so no launch runs while the screen is hidden.
    if (!isClosed) {
        if (auto toggle = bottomButton(kDanmuTag)) changeDanmuStatus(*toggle);
    }
    // These also run when the switch was already off, which covers a leftover timer and bullets
    // that are still fading.
    cancelNextLaunch();
    closeDanmu();
}

void QuestionDetailViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    kit::Analytics::pageEnd(kPageName);
}

}  // namespace client
