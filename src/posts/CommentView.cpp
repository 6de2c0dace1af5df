/*
 * Builds and drives a comment bar that slides up with the keyboard, optionally with a picture
 * panel beneath it. show, dismiss, keyboardWillChangeFrame and imageSelect place the bar and share
 * isKeyboard and isImageShow to decide who may move it. Text changes run through
 * textViewDidChange, which applies the length limit, updates the send button and recolours car
 * mentions. A send hands text, picture addresses and cars to the delegate, directly if each
 * picture has an address and otherwise after the uploads.
 */
#include "src/posts/CommentView.h"

#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/services/Analytics.h"
#include "kit/ui/EmojiKeyboard.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/ProgressHUD.h"
#include "src/session/LoginGate.h"

namespace client {

namespace {

const kit::Color kCommentOrange = kit::Color::rgb(255, 130, 0);
const kit::Color kCommentLine = kit::Color::rgb(230, 230, 230);
constexpr const char* kSwitchKeyboardImages[2] = {"di_ic_expression", "di_ic_keyboard"};

std::shared_ptr<kit::Button> commentBarButton(const kit::Rect& frame, const std::string& image) {
    auto b = std::make_shared<kit::Button>(frame);
    b->setImage(kit::Image::named(image, {frame.width, frame.height}));
    b->accessibilityIdentifier = image;
    return b;
}

// The image panel always lies directly under the edit bar.
void placeUnder(const kit::View& bar, kit::View* panel) {
    // The bar without image mode has no panel, hence the null pointer.
    if (!panel) return;
    kit::Rect p = panel->frame();
    p.y = bar.frame().maxY();
    panel->setFrame(p);
}

// The edit bar rides on keys whose top is at `top` (its height follows the text box).
void rideOn(const std::shared_ptr<CommentView>& bar, double top, double seconds) {
    // The 60 is the room around the text box: 12 above it and 48 below for the buttons. A box of
    // 80 gives 140, the text-only originY.
    const double height = bar->textView->frame().height + 60;
    // A top equal to viewHeight is used as it is; any other has navitionHeight taken off. With
    // viewHeight 600, navitionHeight 64 and a bar 140 high, a top of 400 puts the bar at 400 - 64
    // - 140 = 196.
    if (top != bar->viewHeight) top -= bar->navitionHeight;
    std::weak_ptr<CommentView> weak = bar;
    kit::View::animate(seconds, [weak, top, height] {
        auto s = weak.lock();
        if (!s) return;
        s->editView->setFrame({0, top - height, s->editView->frame().width, height});
        placeUnder(*s->editView, s->imageAreaView.get());
    });
}

}  // namespace

// Two steps, because build calls self(), and shared_from_this works only once a shared_ptr owns
// the object; the constructor is too early for it.
std::shared_ptr<CommentView> CommentView::make(const kit::Rect& frame, bool commentImage) {
    std::shared_ptr<CommentView> bar(new CommentView(frame, commentImage));
    bar->build();
    return bar;
}

CommentView::CommentView(const kit::Rect& frame, bool commentImage) : kit::View(frame), commentType(commentImage) {
    // Four to a row after 62 points of margins and gaps: a screen 375 wide gives 78.25.
    imageRadius = (kit::Screen::main().width - 62) / 4;
    originY = commentImage ? 283 : 140;
}

CommentView::~CommentView() = default;

std::shared_ptr<CommentView> CommentView::self() {
    return std::static_pointer_cast<CommentView>(shared_from_this());
}

void CommentView::build() {
    const double w = kit::Screen::main().width;
    viewHeight = bounds().height;
    std::weak_ptr<CommentView> weak = self();
    // Wraps a method as a button action. The bar owns its buttons and they own their actions, so a
    // strong pointer here would keep the bar alive for good.
    auto on = [weak](void (CommentView::*action)()) {
        return [weak, action] {
            if (auto s = weak.lock()) ((*s).*action)();
        };
    };

    backView = std::make_shared<kit::View>(bounds());
    backView->backgroundColor = kit::Color::clear();
    backView->accessibilityIdentifier = "commentBackdrop";
    backView->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
        [act = on(&CommentView::dismiss)](kit::GestureRecognizer&) { act(); }));
    addSubview(backView);

    // Starts right below the visible area, so nothing shows until the keys or the panel bring the
    // bar up.
    editView = std::make_shared<kit::View>(kit::Rect{0, viewHeight, w, originY});
    editView->backgroundColor = kit::Color::rgb(248, 248, 248);
    // A tap on the bar stays in the bar instead of closing it.
    editView->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([](kit::GestureRecognizer&) {}));
    addSubview(editView);

    textView = std::make_shared<PlaceholderTextView>(kit::Rect{12, 12, w - 24, 80});
    textView->backgroundColor = kit::Color::white();
    textView->layer().cornerRadius = 4;
    textView->layer().borderWidth = 0.5;
    textView->layer().borderColor = kCommentLine;
    textView->textView->font = kit::Font::system(14);
    textView->textView->returnKeyType = kit::ReturnKeyType::Default;
    textView->textView->accessibilityIdentifier = "commentText";
    textView->maxNumber = -1;
    textView->textView->setDelegate(std::static_pointer_cast<kit::TextViewDelegate>(self()));
    editView->addSubview(textView);

    // In image mode the switch begins at 45, where the 35-wide picture button that starts at 10
    // ends.
    keyboardTypeButton = commentBarButton({commentType ? 45.0 : 10.0, 93, 35, 45}, kSwitchKeyboardImages[0]);
    keyboardTypeButton->addTarget(keyboardTypeButton.get(), kit::ControlEvent::TouchUpInside,
                                  on(&CommentView::keyboardTypeButtonClicked));
    editView->addSubview(keyboardTypeButton);

    if (commentType) buildImageMode(w);

    send = std::make_shared<kit::Button>(kit::Rect{w - 72, 100, 60, 32});
    send->setTitle("发表");
    send->setTitleColor(kit::Color::white());
    send->titleLabel()->font = kit::Font::system(14);
    send->layer().cornerRadius = 4;
    send->addTarget(send.get(), kit::ControlEvent::TouchUpInside, on(&CommentView::commentQustion));
    editView->addSubview(send);
    // Needs the send button to exist, so it comes after the button is made; an empty comment
    // cannot be sent.
    sendUsable(false);

    // Observed for as long as the bar lives; keyboardWillChangeFrame itself ignores changes while
    // the bar is closed.
    keyboardObserver_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::Keyboard::willChangeFrameNotification, [weak](const kit::Notification& n) {
            if (auto s = weak.lock()) s->keyboardWillChangeFrame(n);
        });
}

// Runs after editView is in place, since it adds buttons to it and takes the panel's position and
// colour from it. Without this call the grid, the panel and these buttons stay null, which is why
// other methods test for them.
void CommentView::buildImageMode(double w) {
    std::weak_ptr<CommentView> weak = self();
    auto on = [weak](void (CommentView::*action)()) {
        return [weak, action] {
            if (auto s = weak.lock()) ((*s).*action)();
        };
    };
    imageChooseBtn = commentBarButton({10, 93, 35, 45}, "di_discussion_ic_pic");
    imageChooseBtn->addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>(
        [act = on(&CommentView::imageSelect)](kit::GestureRecognizer&) { act(); }));
    editView->addSubview(imageChooseBtn);
    speechBtn = commentBarButton({80, 95, 35, 40}, "di_discussion_ic_speech");
    speechBtn->addTarget(speechBtn.get(), kit::ControlEvent::TouchUpInside, on(&CommentView::showRecorder));
    editView->addSubview(speechBtn);
    carBtn = commentBarButton({120, 103, 53.5, 24}, "di_discussion_ic_car");
    carBtn->addTarget(carBtn.get(), kit::ControlEvent::TouchUpInside, on(&CommentView::chooseCar));
    editView->addSubview(carBtn);
    anonymousBtn = std::make_shared<ZanButton>(kit::Rect{w - 147, 100, 65, 32}, 1, false);
    anonymousBtn->zanImage->setFrame({20, 9, 45, 14});
    anonymousBtn->accessibilityIdentifier = "anonymous";
    anonymousBtn->addTarget(anonymousBtn.get(), kit::ControlEvent::TouchUpInside, on(&CommentView::anonymousAction));
    editView->addSubview(anonymousBtn);
    // Sets the same value again so that the new button gets its picture.
    setIsAnonymous(isAnonymous_);

    imageAreaView = std::make_shared<kit::View>(kit::Rect{0, editView->frame().maxY(), w, kImagePanelHeight});
    imageAreaView->backgroundColor = editView->backgroundColor;
    auto line = std::make_shared<kit::View>(kit::Rect{0, 0, w, 0.5});
    line->backgroundColor = kCommentLine;
    imageAreaView->addSubview(line);
    // The grid is imageRadius + 40 high and stands in the middle of the panel's height.
    collectionView = DistributeCollectionView::make(
        {0, (kImagePanelHeight - imageRadius - 40) / 2, w, imageRadius + 40});
    collectionView->delegate = std::static_pointer_cast<AddImageDelegate>(self());
    // Passes the limit on to the grid, which did not exist when the member got its value.
    setMaxImageCount(MaxImageCount);
    imageAreaView->addSubview(collectionView);
    addSubview(imageAreaView);
}

// ---- Host settings ----

void CommentView::setMaxImageCount(std::int64_t count) {
    // Kept even without a grid, so buildImageMode can hand it over later.
    MaxImageCount = count;
    if (!collectionView) return;
    collectionView->MaxImageCount = count;
    collectionView->setAddBtnFrame();
}

// Any value other than 0 counts as anonymous, and anonymousAction turns such a value back to 0.
void CommentView::setIsAnonymous(int value) {
    isAnonymous_ = value;
    if (!anonymousBtn) return;
    anonymousBtn->zanImage->image =
        kit::Image::named(isAnonymous_ != 0 ? "di_anonymous_selected" : "di_anonymous_unselected", {45, 14});
}

void CommentView::anonymousAction() { setIsAnonymous(isAnonymous_ == 0 ? 1 : 0); }

void CommentView::showAnonymous() {
    if (anonymousBtn) anonymousBtn->hidden = false;
}

void CommentView::hideAnonymous() {
    if (anonymousBtn) anonymousBtn->hidden = true;
}

// ---- States ----

kit::Rect CommentView::restFrame() const {
    // The closed position: originOffsetY is how much of the bar stays in view. With viewHeight 600
    // and an offset of 50 the bar rests at y 550; with 0 it is just out of sight. The height
    // returns to originY, whatever the text box had made of it.
    kit::Rect f = editView->frame();
    return {f.x, viewHeight - originOffsetY, f.width, originY};
}

void CommentView::placePanel() { placeUnder(*editView, imageAreaView.get()); }

void CommentView::show() {
    // When the login check answers true the bar stays as it was.
    if (LoginGate::checkLoginToRegisterPageView(*this)) return;
    hidden = false;
    userInteractionEnabled = true;
    // Keys already up (reopened within the closing animation, before they
    // went down, or taken over from another field) announce no change: the
    // bar rides on them at once.
    const bool keysUp = kit::Keyboard::isVisible();
    // Set before the text box takes the keys, because keyboardWillChangeFrame ignores changes
    // while this is false and the bar would stay down.
    isKeyboard = true;
    isImageShow = 0;
    std::weak_ptr<CommentView> weak = self();
    kit::View::animate(0.25, [weak] {
        if (auto s = weak.lock()) s->backView->backgroundColor = kit::Color::black().withAlpha(0.3);
    });
    textView->textView->becomeFirstResponder();
    // Asked again because taking over the keys may have changed whether they are up.
    if (keysUp && kit::Keyboard::isVisible()) {
        rideOn(self(), kit::Keyboard::shownFrame().y, kit::Keyboard::animationDuration);
    }
}

// Slides the bar out but keeps its text, pictures and mentions; clear is what empties them.
// isKeyboard goes false first, so key changes during the slide cannot pull the bar back up.
void CommentView::dismiss() {
    isKeyboard = false;
    // On its way out the composer takes no touches: a tap (or back) meets
    // what it uncovers, as it does under any cover that goes.
    userInteractionEnabled = false;
    std::weak_ptr<CommentView> weak = self();
    kit::View::animate(
        0.25,
        [weak] {
            auto s = weak.lock();
            if (!s) return;
            s->editView->setFrame(s->restFrame());
            s->placePanel();
            s->backView->backgroundColor = kit::Color::clear();
        },
        [weak](bool) {
            auto s = weak.lock();
            // A show within the quarter second has set isKeyboard again, and then the bar must not
            // be hidden.
            if (!s || s->isKeyboard) return;
            s->hidden = true;
            s->textView->textView->resignFirstResponder();
        });
}

// Empties the comment and puts the bar back at rest, without hiding it. The anonymous setting,
// voicePending and voice_Base64 are left as they are.
void CommentView::clear() {
    textView->textView->resignFirstResponder();
    textView->textView->setText("");
    kit::Rect inner = textView->textView->frame();
    inner.height = 80;
    textView->textView->setFrame(inner);
    urlArray.clear();
    // Its keys are bare pointers, which a later picture could be given again once the grid lets
    // the old ones go, so it is emptied together with the grid.
    addressOf_.clear();
    // Makes token and upload answers still on their way count as outdated, so they cannot send the
    // cleared comment.
    ++batchGeneration_;
    mentions.clear();
    uploadedCount = 0;
    if (collectionView) {
        collectionView->dataArray.clear();
        collectionView->collection()->reloadData();
        collectionView->setAddBtnFrame();
    }
    isKeyboard = false;
    kit::Rect box = textView->frame();
    textView->setFrame({box.x, 12, box.width, 80});
    // restFrame sets the full height again, and placePanel must follow because the panel takes its
    // place from the bar.
    editView->setFrame(restFrame());
    placePanel();
    checkSendStatus();
}

// isImageShow is 0 while the keys carry the bar, 1 while the picture panel is open, and -1 once
// the panel has been left for the keys; the next change then settles it to 0.
void CommentView::keyboardWillChangeFrame(const kit::Notification& n) {
    if (!isKeyboard) return;
    if (isImageShow == 1) {
        // Keys that move while the panel is open are taken as coming back, so the panel is left
        // before the bar rides on them.
        imageSelect();
    } else if (isImageShow == -1) {
        isImageShow = 0;
    }
    rideOn(self(), kit::Keyboard::frameEnd(n).y, kit::Keyboard::duration(n));
}

void CommentView::imageSelect() {
    if (!imageAreaView) return;
    if (isImageShow == 0) {
        // The keys go first: the change they announce must not close the panel again.
        textView->textView->resignFirstResponder();
        isImageShow = 1;
        std::weak_ptr<CommentView> weak = self();
        kit::View::animate(0.3, [weak] {
            auto s = weak.lock();
            if (!s) return;
            kit::Rect f = s->editView->frame();
            // Lifts the bar by originY from the screen's foot: on a screen 667 high, with originY
            // 283 and no offset, its top is at 384.
            f.y = kit::Screen::main().height - s->originY - s->originOffsetY;
            s->editView->setFrame(f);
            s->placePanel();
        });
        return;
    }
    placePanel();
    // From 1 the state passes through -1, so the key change that follows is not read as the panel
    // still being open.
    isImageShow = isImageShow == 1 ? -1 : 0;
    textView->textView->becomeFirstResponder();
}

// ---- Text ----

void CommentView::keyboardTypeButtonClicked() {
    auto& inner = *textView->textView;
    // Tag 1 means the emoji keys are in use, and a null inputView brings the system's own back.
    // The emoji keyboard is made at first use and then kept.
    if (keyboardTag_ == 1) {
        inner.inputView = nullptr;
    } else {
        if (!keyboard) keyboard = std::make_shared<kit::EmojiKeyboard>();
        inner.inputView = keyboard;
    }
    // A text view that already has the keys goes on showing the old ones until its input views are
    // reloaded.
    inner.reloadInputViews();
    keyboardTag_ = (keyboardTag_ + 1) % 2;
    keyboardTypeButton->tag = keyboardTag_;
    keyboardTypeButton->setImage(kit::Image::named(kSwitchKeyboardImages[keyboardTag_], {35, 45}));
    keyboardTypeButton->accessibilityIdentifier = kSwitchKeyboardImages[keyboardTag_];
    inner.becomeFirstResponder();
}

void CommentView::sendUsable(bool on) {
    send->backgroundColor = on ? kCommentOrange : kit::Color::lightGray();
    send->userInteractionEnabled = on;
}

void CommentView::checkSendStatus() {
    const std::string& text = textView->textView->text();
    const bool blank = PlaceholderTextView::isBlank(text);
    const bool pictures = collectionView && !collectionView->dataArray.empty();
    // Text, a picture or a recording is enough to send, but a pending recording blocks even a
    // comment that has text. The placeholder depends on the text alone, so it stays visible over
    // pictures without words.
    sendUsable(!voicePending && (!blank || pictures || !voice_Base64.empty()));
    textView->placeholder->hidden = !blank;
}

void CommentView::textViewDidChange(kit::TextView& view) {
    // A negative maxTextCount means no limit. With a limit of 5, four letters and an emoji of two
    // units make 6, and the cut leaves the four letters.
    if (maxTextCount >= 0 && kit::text::utf16Length(view.text()) > static_cast<std::size_t>(maxTextCount)) {
        // The prefix leaves a surrogate pair at the cut out whole.
        view.setText(kit::text::utf16Prefix(view.text(), static_cast<std::size_t>(maxTextCount)));
    }
    checkSendStatus();
    // Text an input method is still composing is marked, and replacing the attributed text would
    // break off the composition, so colouring waits.
    if (kit::Keyboard::inputModeLanguage() == "en-US" || !view.markedTextRange()) setAttributeString(view.text());
}

void CommentView::setAttributeString(const std::string& text) {
    auto& inner = *textView->textView;
    // Replacing the text moves the caret, so the selection is taken before and put back after;
    // colour leaves the characters unchanged, so the range still fits.
    const kit::TextRange selection = inner.selectedRange();
    inner.setAttributedText(mentions.colour(text));
    inner.setSelectedRange(selection);
}

void CommentView::setCarChooseName(const std::string& name, std::int64_t type, std::int64_t carID) {
    const std::string mention = CarMentions::mentionText(name);
    auto& inner = *textView->textView;
    // A mention deleted from the body is no repeat and may be added again.
    if (mentions.isRepeat(mention, inner.text())) {
        kit::ProgressHUD::showErrorWithStatus(std::string("您已@过该") + (type == 1 ? "车系" : "车型"));
        return;
    }
    mentions.add(mention, type, carID);
    const kit::TextRange selection = inner.selectedRange();
    const std::u16string units = kit::text::toUtf16(inner.text());
    // One more space follows the one that ends the mention. In "ab" with the caret after "a", the
    // name "X" gives "a@X  b": four units go in at 1 and the caret moves to 5.
    const std::u16string inserted = kit::text::toUtf16(mention + " ");
    const std::size_t at = std::min(selection.location, units.size());
    std::u16string after = units;
    after.insert(at, inserted);
    inner.setText(kit::text::fromUtf16(after));
    inner.setSelectedRange({at + inserted.size(), selection.length});
    // Called by hand so that the length limit, the send button and the colours follow the inserted
    // words; colouring also records the new mention's position.
    textViewDidChange(inner);
}

void CommentView::addVoiceView() {
    auto& inner = *textView->textView;
    kit::Rect f = inner.frame();
    // Shortens only the inner text view, leaving 38 points of the 80-high box free; clear sets it
    // back to 80.
    f.height = 42;
    inner.setFrame(f);
    inner.becomeFirstResponder();
}

// ---- Buttons ----

void CommentView::showRecorder() {
    if (showRecorderView) showRecorderView();
}

void CommentView::chooseCar() {
    kit::Analytics::event("Forum_WritePost", "Car@");
    if (auto d = delegate.lock()) d->didSelectedCarChoose();
}

void CommentView::commentQustion() {
    // Off until this send ends: a second quick tap sends nothing.
    send->userInteractionEnabled = false;
    const std::string text = textView->textView->text();
    // Without pictures, or with all of them stored by an earlier try, the comment goes out at
    // once. The button then stays off until something such as clear runs checkSendStatus.
    if (auto urls = pictureAddresses()) {
        urlArray = *urls;
        if (auto d = delegate.lock()) d->didCommentContent(text, urlArray, mentions.carsForBody(text));
        return;
    }
    // Some picture has no address yet: the old list is dropped, and finishBatch fills it and calls
    // the delegate once the uploads have answered.
    urlArray.clear();
    uploadedCount = 0;
    getQiNiuToken();
}

}  // namespace client
