/*
 * Runs the screen where a post is written: a plain post, one under a topic, or a notice, with
 * flags set beforehand deciding which parts are built. viewDidLoad() loads the tag groups, lays
 * out the form and then fixes the tags already decided. While the person types, changes to the
 * body pass through textViewDidChange(), which cuts, colours and counts the text; a chosen car
 * comes in through carChooseData when the screen reappears and takes the same path. The bar above
 * the keys leads to emoji, speech, cars and the web editor. Closures that outlive a call hold the
 * screen weakly, and clear() brings the form back to empty.
 */
#include "src/posts/DiscussDistributeController.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/Analytics.h"
#include "kit/ui/Application.h"
#include "kit/ui/EmojiKeyboard.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/ui/Window.h"
#include "src/media/QRFirstInNoticeView.h"
#include "src/media/ZHRecordTool.h"
#include "src/net/CommonUtils.h"
#include "src/posts/NoticeView.h"
#include "src/session/PhotoSources.h"
#include "src/session/TimeRecordFile.h"
#include "src/ui/AchieveNoticeViewDelegate.h"
#include "src/ui/PlaceholderTextView.h"
#include "src/ui/PopupController.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

// Used for both the begin and the end of the page, which must carry the same name to be counted as
// one visit.
constexpr const char* kWritePage = "Forum_WritePost_Page";
const kit::Color kLine = kit::Color::rgb(230, 230, 230);
const kit::Color kPale = kit::Color::rgb(245, 245, 245);

// The image name doubles as the accessibility identifier, so changing a picture also changes the
// name the button is found by.
std::shared_ptr<kit::Button> barButton(const kit::Rect& frame, const std::string& image) {
    auto b = std::make_shared<kit::Button>(frame);
    b->setImage(kit::Image::named(image, {frame.width, frame.height}));
    b->accessibilityIdentifier = image;
    return b;
}

// The computer-editing notice answers through this, so the notice never keeps the screen.
class ScanNoticeAnswer : public AchieveNoticeViewDelegate {
public:
    explicit ScanNoticeAnswer(std::weak_ptr<DiscussDistributeController> screen) : screen_(std::move(screen)) {}
    void clickCertainBtnInView(kit::View*) override {
        if (auto s = screen_.lock()) s->gotoScanBar();
    }
    void dismissView(kit::View*) override {
        // barAction() puts the keys away before showing the notice, so closing it brings them
        // back.
        if (auto s = screen_.lock()) s->contentText->becomeFirstResponder();
    }

private:
    std::weak_ptr<DiscussDistributeController> screen_;
};

}  // namespace

DiscussDistributeController::~DiscussDistributeController() = default;

// Works only while a shared_ptr owns the screen; in a constructor shared_from_this() would throw.
// The cast is needed because the pointer comes back as the base type.
std::shared_ptr<DiscussDistributeController> DiscussDistributeController::self() {
    return std::static_pointer_cast<DiscussDistributeController>(shared_from_this());
}

// Go through this setter rather than the field, so the picture follows the value. It may be called
// before the button exists, as setAnonymousImage() then returns at once.
void DiscussDistributeController::setIsAnonymous(int value) {
    isAnonymous_ = value;
    setAnonymousImage();
}

// ---- Life cycle ----

void DiscussDistributeController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    std::weak_ptr<DiscussDistributeController> weak = self();
    resignObserver_ = kit::NotificationCenter::defaultCenter().addObserver("ResignActiveStopVoice", [weak](auto&) {
        if (auto s = weak.lock()) s->cancelRecord();
    });
    setTitle(isNoticePost ? "发布公告" : "发帖");
    // mainLayout() leaves out the tag bar when this is set, so it has to be known before the
    // layout.
    isPlatePost = platename == "版主";
    getQiNiuToken();
    // buildTagBar() makes one button for each title loaded here, so the groups must be read before
    // mainLayout().
    if (!isNoticePost) getConfigData();
    view()->backgroundColor = kit::Color::white();
    // The side of one picture, a quarter of what is left after 62 points of margins: (375 - 62) /
    // 4 = 78.25. mainLayout() and contentHeightFor() both measure with it.
    imageRadius = (kit::Screen::main().width - 62) / 4;
    topLayout();
    mainLayout();
    if (!isNoticePost) {
        // Needs the bar that mainLayout() has just built. The fetch comes last, so its answer
        // finds a finished screen to redraw.
        platePostWrite();
        askForBoardTree();
    }
}

void DiscussDistributeController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    collectionView->collection()->reloadData();
    kit::Application::shared().setStatusBarStyle(kit::StatusBarStyle::LightContent, true);
    if (carChooseData.isDict()) {
        // Copied and then emptied before use, so a choice is put into the text once and not again
        // each time the screen reappears.
        const kit::Value car = carChooseData;
        carChooseData = kit::Value();
        // A record without a name has nothing to show as a mention.
        const std::string name = car["name"].stringValue();
        if (!name.empty()) setCarChooseName(name, car["type"].integerValue(), car["id"].integerValue());
    }
}

void DiscussDistributeController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    contentText->becomeFirstResponder();
    kit::Analytics::pageBegin(kWritePage);
}

void DiscussDistributeController::viewWillDisappear(bool animated) {
    // Goes back to the ordinary keys before leaving, so the emoji keyboard and the button lying
    // over the body are not left behind.
    if (keyboardType_ == 1) keyboardTypeButtonClicked();
    BaseViewController::viewWillDisappear(animated);
}

void DiscussDistributeController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    auto tool = ZHRecordTool::shareZHRecordTool();
    // Playback belongs to a shared tool and not to this screen, so it would go on after leaving if
    // it were not stopped here.
    if (tool->isPlaying) tool->stopPlayAudio();
    kit::ProgressHUD::dismiss();
    kit::Analytics::pageEnd(kWritePage);
}

void DiscussDistributeController::cancel() {
    // Acts only when the screen was presented; one that was pushed is left as it is.
    if (presentingViewController()) dismissViewController(true);
}

// ---- Layout ----

void DiscussDistributeController::topLayout() {
    const double w = kit::Screen::main().width;
    rightButton = std::make_shared<kit::Button>(kit::Rect{w - 53, 20, 53, 44});
    rightButton->setTitle(isNoticePost ? "发送" : "发表");
    rightButton->titleLabel()->font = kit::Font::system(14);
    rightButton->setTitleColor(kit::Color::rgb(255, 205, 52));
    std::weak_ptr<DiscussDistributeController> weak = self();
    rightButton->addTarget(rightButton.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto s = weak.lock()) s->distribute();
    });
    navigationView->addSubview(rightButton);
}

// Builds from back to front: scroll view, tag bar, form, and last the tag list that drops over the
// form. Later steps use the frames of earlier ones, so the order matters.
void DiscussDistributeController::mainLayout() {
    const double w = kit::Screen::main().width, h = kit::Screen::main().height;
    scrollView = std::make_shared<kit::ScrollView>(kit::Rect{0, kNavigationHeight, w, h - kNavigationHeight});
    scrollView->backgroundColor = kPale;
    scrollView->setContentSize({w, h - 63});
    scrollView->setDelegate(std::weak_ptr<kit::ScrollViewDelegate>(self()));
    view()->addSubview(scrollView);

    // Without a bar topTagView and tagCollection stay null, and the tag methods test for that and
    // do nothing.
    const bool hasTagBar = !isNoticePost && !isPlatePost;
    if (hasTagBar) buildTagBar();
    const bool titled = isNoticePost || isTopicPost;
    double top = hasTagBar ? 80 : 0;
    // A topic post builds the bar but hides it and moves the form up to 0. keyboardInputView() may
    // show it again.
    if (isTopicPost && hasTagBar) topTagView->hidden = true, top = 0;

    // The height of 0 stands until contentHeightFor() runs below.
    contentBgView = std::make_shared<kit::View>(kit::Rect{0, top, w, 0});
    contentBgView->backgroundColor = kit::Color::white();
    contentBgView->layer().borderColor = kLine;
    contentBgView->layer().borderWidth = 0.5;
    scrollView->addSubview(contentBgView);

    if (titled) {
        topicText = std::make_shared<kit::TextField>(kit::Rect{15, 0, w - 30, 45});
        topicText->placeholder = "公告标题...(限50字)";
        topicText->setDelegate(std::weak_ptr<kit::TextFieldDelegate>(self()));
        if (isTopicPost) {
            topicText->setText(topicModel ? topicModel->topicTitle : "");
            // Under a topic the field shows the topic's own title, which the person can't change.
            topicText->setEnabled(false);
        }
        contentBgView->addSubview(topicText);
    }
    auto divider = std::make_shared<kit::View>(kit::Rect{0, titled ? 45.0 : 0.0, w, isTopicPost ? 0.5 : 10});
    divider->backgroundColor = kPale;
    divider->layer().borderColor = kLine;
    divider->layer().borderWidth = 0.5;
    contentBgView->addSubview(divider);

    // The room kept for the title row. The counter sits at b + 12, the body at b + 25 and the
    // pictures at b + 110, so a notice with b = 45 has them at 57, 70 and 155.
    const double b = isNoticePost ? 45 : isTopicPost ? 35 : 0;
    placeholder = std::make_shared<kit::Label>(kit::Rect{15, b + 25, w - 30, 35});
    placeholder->setText("请输入内容...");
    placeholder->font = kit::Font::system(16);
    placeholder->textColor = kit::Color::rgb(199, 199, 205);
    contentBgView->addSubview(placeholder);

    contentText = std::make_shared<kit::TextView>(kit::Rect{10, b + 25, w - 20, 85});
    // The body lies over the placeholder label, so it has to be clear for the hint to show
    // through.
    contentText->backgroundColor = kit::Color::clear();
    contentText->font = kit::Font::system(16);
    contentText->returnKeyType = kit::ReturnKeyType::Default;
    contentText->accessibilityIdentifier = "postBody";
    contentText->setDelegate(std::weak_ptr<kit::TextViewDelegate>(self()));
    contentBgView->addSubview(contentText);

    editNumberLabel = std::make_shared<kit::Label>(kit::Rect{w - 65, b + 12, 50, 15});
    editNumberLabel->backgroundColor = kit::Color::white();
    editNumberLabel->textAlignment = kit::TextAlignment::Center;
    editNumberLabel->layer().cornerRadius = 7.5;
    editNumberLabel->layer().borderWidth = 0.5;
    editNumberLabel->layer().borderColor = kLine;
    editNumberLabel->textColor = kit::Color::lightGray();
    editNumberLabel->font = kit::Font::system(10);
    editNumberLabel->setText("0/500");
    contentBgView->addSubview(editNumberLabel);
    // Despite its name this is a y position: the top of the pictures, where the body ends (25 + 85
    // below b).
    imageHeight = b + 110;

    // Tall enough for two rows from the start: with a side of 78.25 that is 98.25 * 2 + 20 =
    // 216.5. Only the white panel around it changes height, in contentHeightFor().
    collectionView = DistributeCollectionView::make({0, imageHeight, w, (imageRadius + 20) * 2 + 20});
    collectionView->delegate = std::weak_ptr<AddImageDelegate>(self());
    collectionView->MaxImageCount = maxImageNumber;
    // The outer scroll view moves the whole form, so the grid must not scroll inside it.
    collectionView->collection()->scrollEnabled = false;
    contentBgView->addSubview(collectionView);
    contentHeightFor(0);
    if (!originContent.empty()) {
        placeholder->hidden = true;
        contentText->setText(originContent);
    }
    if (hasTagBar) buildTagList();
    // Comes after the form and the bar because building the input bar may show the tag bar and
    // move the form down.
    contentText->inputAccessoryView = keyboardInputView();
}

// Up to three pictures keep one row, four or more take two. For a plain post on a 375 screen that
// is 110 + 78.25 + 30 = 218.25, or 296.5 with the second row. Call it after imageHeight and
// imageRadius are set.
void DiscussDistributeController::contentHeightFor(std::size_t pictures) {
    kit::Rect f = contentBgView->frame();
    f.height = imageHeight + (pictures < 4 ? imageRadius : 2 * imageRadius) + 30;
    contentBgView->setFrame(f);
}

// Builds the 40-point bar that rides on top of the keys, and also settles whether a topic post
// gets the anonymous button or the tag bar.
std::shared_ptr<kit::View> DiscussDistributeController::keyboardInputView() {
    const double w = kit::Screen::main().width;
    inputBar = std::make_shared<kit::View>(kit::Rect{0, 0, w, 40});
    inputBar->backgroundColor = kit::Color::white();
    auto line = std::make_shared<kit::View>(kit::Rect{0, 0, w, 0.5});
    line->backgroundColor = kLine;
    inputBar->addSubview(line);
    std::weak_ptr<DiscussDistributeController> weak = self();
    // Turns a method into a closure that does nothing once the screen is gone. The 7-second timer
    // below uses it too, where that can easily happen.
    auto on = [weak](void (DiscussDistributeController::*action)()) {
        return [weak, action] {
            if (auto s = weak.lock()) ((*s).*action)();
        };
    };
    keyboardTypeButton = barButton({13, 5, 30, 30}, "di_ic_expression");
    keyboardTypeButton->addTarget(keyboardTypeButton.get(), kit::ControlEvent::TouchUpInside,
                                  on(&DiscussDistributeController::keyboardTypeButtonClicked));
    inputBar->addSubview(keyboardTypeButton);
    auto speech = barButton({49, 5, 30, 30}, "di_discussion_ic_speech");
    speech->addTarget(speech.get(), kit::ControlEvent::TouchUpInside, on(&DiscussDistributeController::showRecorder));
    inputBar->addSubview(speech);
    auto car = barButton({89, 8, 53.5, 24}, "di_discussion_ic_car");
    car->addTarget(car.get(), kit::ControlEvent::TouchUpInside, on(&DiscussDistributeController::chooseCar));
    inputBar->addSubview(car);
    auto bar = barButton({153, 0, 64, 40}, "di_discussion_ic_bar");
    bar->addTarget(bar.get(), kit::ControlEvent::TouchUpInside, on(&DiscussDistributeController::barAction));
    inputBar->addSubview(bar);

    if (isTopicPost && topicModel && topicModel->isAnonymous == 1) {
        anonymousBtn = std::make_shared<ZanButton>(kit::Rect{w - 85, 0, 85, 40}, 0, false);
        anonymousBtn->zanImage->setFrame({20, 13, 45, 14});
        anonymousBtn->accessibilityIdentifier = "anonymous";
        anonymousBtn->addTarget(anonymousBtn.get(), kit::ControlEvent::TouchUpInside,
                                on(&DiscussDistributeController::anonymousAction));
        inputBar->addSubview(anonymousBtn);
        // Called after the button is stored, since the setter draws the picture only on a button
        // that exists. The switch therefore starts switched on.
        setIsAnonymous(topicModel->isAnonymous);
    } else if (isTopicPost && topTagView) {
        // A topic that keeps its author shown offers tags after all.
        topTagView->hidden = false;
        // Undoes the move to 0 made in mainLayout(): the bar's 80 points and a gap of 10.
        kit::Rect f = contentBgView->frame();
        f.y = 90;
        contentBgView->setFrame(f);
    }
    if (TimeRecordFile::showLongPostNotice()) {
        bubbleView = std::make_shared<DUBubbleView>("电脑编辑代替手机输入", 250, kit::Point{110, 5}, 1);
        inputBar->addSubview(bubbleView);
        kit::RunLoop::main().schedule(7, on(&DiscussDistributeController::dismissLongPostNotice));
    }
    return inputBar;
}

// Reached from the timer, 7 seconds after the bar was built. barAction() may have closed the
// bubble by then, but highLongPostNotice() is still called; if the screen is gone, neither
// happens.
void DiscussDistributeController::dismissLongPostNotice() {
    if (bubbleView) bubbleView->dismiss();
    TimeRecordFile::highLongPostNotice();
}

// ---- Text ----

std::string DiscussDistributeController::cutToLimit(const std::string& text, std::size_t limit) {
    // A prefix never splits a surrogate pair: a pair at the cut is left out whole.
    return kit::text::utf16Length(text) > limit ? kit::text::utf16Prefix(text, limit) : text;
}

bool DiscussDistributeController::shouldChangeCharactersInRange(kit::TextField& field, kit::TextRange range,
                                                                const std::string& text) {
    // The title as it would be after the change, not the title with the text added at its end.
    const std::string after = kit::text::fromUtf16(
        kit::text::toUtf16(field.text()).replace(range.location, range.length, kit::text::toUtf16(text)));
    if (kit::text::utf16Length(after) <= kTitleLimit) return true;
    // The field is given the cut text by hand and the change is refused, since accepting it would
    // apply the same edit a second time. Pasting too much thus keeps the part that fits.
    field.setText(cutToLimit(after, kTitleLimit));
    return false;
}

// Runs in a fixed order: hint, cut, colour, count. The cut comes before the others so that colour
// and number belong to the text that stays.
void DiscussDistributeController::textViewDidChange(kit::TextView& view) {
    placeholder->hidden = !PlaceholderTextView::isBlank(view.text());
    if (kit::text::utf16Length(view.text()) > kBodyLimit) view.setText(cutToLimit(view.text(), kBodyLimit));
    // Marked text is still being composed by an input method, and replacing the view's text would
    // break that off. Colouring waits until the composition ends.
    if (kit::Keyboard::inputModeLanguage() == "en-US" || !view.markedTextRange()) setAttributeString(view.text());
    // The 500 here is plain text, as it is in mainLayout() and clear(); a change to kBodyLimit has
    // to reach all three.
    editNumberLabel->setText(std::to_string(kit::text::utf16Length(view.text())) + "/500");
}

// The tag list lies over the form, so it closes when typing begins.
void DiscussDistributeController::textViewDidBeginEditing(kit::TextView&) { tagCollectionDismiss(); }

void DiscussDistributeController::scrollViewDidScroll(kit::ScrollView& view) {
    // Only the person's scrolling: the form moving the body's caret above the keys keeps them.
    if (&view != scrollView.get() || (!view.isDragging() && !view.isDecelerating())) return;
    contentText->resignFirstResponder();
}

void DiscussDistributeController::setAttributeString(const std::string& body) {
    // Setting the whole text again can move the caret, so the selection is kept and put back;
    // without it, typing in the middle would jump.
    const kit::TextRange selection = contentText->selectedRange();
    contentText->setAttributedText(mentions.colour(body));
    contentText->setSelectedRange(selection);
}

// Puts the mention and a space in place of the selection, or at the caret if nothing is selected.
// A mention still in the text is refused, with wording that depends on the type.
void DiscussDistributeController::setCarChooseName(const std::string& name, std::int64_t type, std::int64_t carID) {
    const std::string mention = CarMentions::mentionText(name);
    if (mentions.isRepeat(mention, contentText->text())) {
        kit::ProgressHUD::showErrorWithStatus(std::string("您已@过该") + (type == 1 ? "车系" : "车型"));
        return;
    }
    // Recorded before the text changes, so the colouring at the end already knows the new mention.
    mentions.add(mention, type, carID);
    const kit::TextRange at = contentText->selectedRange();
    std::u16string units = kit::text::toUtf16(contentText->text());
    const std::u16string inserted = kit::text::toUtf16(mention + " ");
    // Ranges count UTF-16 units, hence the conversion. Both ends are held inside the text because
    // replace() throws on a start past the end: a selection of 4 at 8 in a text of 10 becomes 2.
    const std::size_t from = std::min(at.location, units.size());
    units.replace(from, std::min(at.length, units.size() - from), inserted);
    contentText->setText(kit::text::fromUtf16(units));
    // The caret goes behind the space. A mention of 5 units put in at 2 inserts 6, so typing goes
    // on at 8.
    contentText->setSelectedRange({from + inserted.size(), 0});
    // Called directly so the inserted text also gets the limit, the colours, the hidden hint and
    // the new count.
    textViewDidChange(*contentText);
}

// ---- Input bar ----

void DiscussDistributeController::keyboardTypeButtonClicked() {
    // Switches between the ordinary keys (0) and emoji (1). This branch enters emoji, the other
    // leaves it, and the lines after both refresh what is on screen.
    if (keyboardType_ == 0) {
        if (!emojiKeyboard) emojiKeyboard = std::make_shared<kit::EmojiKeyboard>();
        contentText->inputView = emojiKeyboard;
        // A button without a picture covers the body while emoji are up, so a tap on the text
        // brings the ordinary keys back.
        visualContentBtn = std::make_shared<kit::Button>(contentText->frame());
        visualContentBtn->accessibilityIdentifier = "backToKeys";
        std::weak_ptr<DiscussDistributeController> weak = self();
        visualContentBtn->addTarget(visualContentBtn.get(), kit::ControlEvent::TouchUpInside, [weak] {
            if (auto s = weak.lock()) s->changeEmojiToKeyboard();
        });
        contentBgView->addSubview(visualContentBtn);
    } else {
        // With no input view of its own, the text view falls back to the system keyboard.
        contentText->inputView = nullptr;
        if (visualContentBtn) visualContentBtn->removeFromSuperview();
        visualContentBtn = nullptr;
    }
    // A new inputView is not picked up by a field already being edited until its input views are
    // reloaded.
    contentText->reloadInputViews();
    keyboardType_ = (keyboardType_ + 1) % 2;
    // Indexed by the new state, so the picture shows what the next tap brings: the keyboard icon
    // while emoji are up.
    const char* images[] = {"di_ic_expression", "di_ic_keyboard"};
    keyboardTypeButton->setImage(kit::Image::named(images[keyboardType_], {30, 30}));
    keyboardTypeButton->accessibilityIdentifier = images[keyboardType_];
    contentText->becomeFirstResponder();
}

void DiscussDistributeController::changeEmojiToKeyboard() {
    // The check matters because the method it calls is a toggle: from the ordinary keys it would
    // open emoji instead.
    if (keyboardType_ == 1) keyboardTypeButtonClicked();
}

void DiscussDistributeController::anonymousAction() { setIsAnonymous(isAnonymous_ == 1 ? 0 : 1); }

void DiscussDistributeController::setAnonymousImage() {
    if (!anonymousBtn) return;
    anonymousBtn->zanImage->image =
        kit::Image::named(isAnonymous_ == 1 ? "di_anonymous_selected" : "di_anonymous_unselected", {45, 14});
}

// Returns nothing itself: viewWillAppear() picks up the choice from carChooseData. Without a
// navigation controller there is nowhere to push, so the tap does nothing.
void DiscussDistributeController::chooseCar() {
    auto nav = navigationController();
    if (!nav) return;
    contentText->resignFirstResponder();
    ScreenRouter::push(*nav, "carChoose", "选择车型", kit::Value{{"chooseStyle", CarChooseStyle::postCompose}});
}

// Goes straight to the scanner unless the explaining notice is still due. In that case the notice
// comes first, and its answer calls gotoScanBar() or gives the keys back.
void DiscussDistributeController::barAction() {
    if (bubbleView) bubbleView->dismiss();
    if (!TimeRecordFile::showHighEditPostNotice()) {
        gotoScanBar();
        return;
    }
    contentText->resignFirstResponder();
    auto notice = QRFirstInNoticeView::make(view()->bounds());
    notice->delegate = std::make_shared<ScanNoticeAnswer>(self());
    notice->showinView(kit::Window::keyWindow());
    TimeRecordFile::highEditPostWrite();
}

void DiscussDistributeController::gotoScanBar() {
    // A true result means the camera was refused, so the scanner is not opened and the keys stay
    // up.
    if (PhotoSources::refuseDeniedCamera()) return;
    contentText->resignFirstResponder();
    ScreenRouter::present(*this, "webEditorScan", "", kit::Value());
}

// ---- After a post ----

void DiscussDistributeController::checkNoticeSet() {
    // The card is kept so dismiss() can close it later. When no reminder is due, alert keeps
    // whatever it had.
    if (auto card = showCommentReminderOnce(*view())) alert = card;
}

// Shows the card at most once for each app version, and not at all if notices are already set.
// Version 2.1 would be remembered under "notice_2.1", so an update may ask again. Returns null
// when nothing was shown.
std::shared_ptr<PopupController> DiscussDistributeController::showCommentReminderOnce(kit::View& over) {
    if (CommonUtils::getNoticeSet()) return nullptr;
    const std::string key = "notice_" + kit::Bundle::main().shortVersion;
    auto& defaults = kit::UserDefaults::standard();
    if (!defaults.get(key).isNull()) return nullptr;
    auto card = NoticeView::initWithFrame({0, 0, 268, 240}, NoticeView::kCommentNotice);
    auto popup = std::make_shared<PopupController>(card);
    // The card has to be answered with one of its own buttons; a tap beside it does not close it.
    popup->closesOnBackgroundTap = false;
    // The popup holds the card and the card holds this closure, so a strong pointer here would
    // close a ring and neither would be freed.
    std::weak_ptr<PopupController> weakPopup = popup;
    card->setEventType([weakPopup](int event) {
        if (event == NoticeView::kRight) {
            // The platform refuses addresses into its own settings; the app's page is where
            // its notifications are switched on.
            kit::Application::shared().openURL(kit::Application::openSettingsURL);
        }
        if (auto p = weakPopup.lock()) p->dismiss();
    });
    popup->showOver(over);
    // Remembered as soon as the card is shown, whatever the answer, so closing it also counts as
    // having been asked.
    defaults.set(key, "YES");
    return popup;
}

void DiscussDistributeController::dismiss() {
    if (alert) alert->dismiss();
    alert = nullptr;
}

void DiscussDistributeController::clear() {
    contentHeightFor(collectionView->dataArray.size());
    placeholder->hidden = false;
    // The upload records belong to the pictures removed just below, so they are emptied together;
    // the next post must not carry addresses from this one.
    urlArray.clear();
    addressOf_.clear();
    uploadedCount = 0;
    collectionView->dataArray.clear();
    collectionView->collection()->reloadData();
    // Forgotten along with the text, so a car mentioned in the last post is not kept for the next.
    mentions.clear();
    contentText->setText("");
    editNumberLabel->setText("0/500");
    // Goes back to the topic's own setting, not to the person's last choice.
    if (isTopicPost && topicModel) setIsAnonymous(topicModel->isAnonymous);
    // The path is empty when nothing was recorded, and then there is nothing to delete.
    if (!voicePath.empty()) deleteVoiceWithPath(voicePath);
    // Works for a notice too: without chips, list or titles it just resets the slots.
    clearSelected();
    // A plain post has no title field. A topic's title is put back, while a notice starts again
    // with an empty one.
    if (topicText) topicText->setText(isTopicPost && topicModel ? topicModel->topicTitle : "");
}

}  // namespace client
