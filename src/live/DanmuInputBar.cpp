/*
 * Runs a single shared comment bar that rides on the keyboard and hands the typed text to a block.
 * The full-screen btnBack holds only a zero-sized field, assistView, whose accessory view is the
 * toolbar with the real text view. show focuses assistView to bring up keyboard and toolbar, and
 * once the keyboard is up the focus moves to inputView. The send button's selected state means
 * "nothing to send" and decides between cancelling and sending. Every way of closing ends in
 * close, which posts kKeyBoardHide.
 */
#include "src/live/DanmuInputBar.h"

#include "kit/foundation/Environment.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/ui/Image.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/Window.h"
#include "src/net/CommonUtils.h"
#include "src/ui/PlaceholderTextView.h"

namespace client {
namespace {

// Kept in the current Environment, so the bar is shared within that environment and built on first
// use.
struct SharedDanmuInputBar {
    std::shared_ptr<DanmuInputBar> bar;
};

const kit::Color kBarColor = kit::Color::rgb(252, 252, 252);
const kit::Color kSendYellow = kit::Color::rgb(255, 205, 52);
const kit::Color kSendText = kit::Color::rgb(51, 51, 51);

}  // namespace

std::shared_ptr<DanmuInputBar> DanmuInputBar::sharedView() {
    auto& slot = kit::Environment::current().get<SharedDanmuInputBar>();
    if (!slot.bar) {
        slot.bar = std::make_shared<DanmuInputBar>();
        // A separate step after make_shared, because weak_from_this yields an empty pointer inside
        // a constructor and the handlers and the text view's delegate need it.
        slot.bar->build();
    }
    return slot.bar;
}

void DanmuInputBar::showKeyboardConfige(const std::function<void(DanmuInputOptions&)>& configure, InputBlock block) {
    DanmuInputOptions options;
    // The callback edits the default options in place; without one the defaults apply.
    if (configure) configure(options);
    sharedView()->show(std::move(block), options);
}

void DanmuInputBar::build() {
    const double width = kit::Screen::main().width;
    const double height = kit::Screen::main().height;
    std::weak_ptr<DanmuInputBar> weak = weak_from_this();

    btnBack = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    btnBack->setFrame({0, 0, width, height});
    btnBack->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->dismissSaveContent();
    });

    toolbar = std::make_shared<kit::View>(kit::Rect{0, 0, width, kBarHeight});
    toolbar->backgroundColor = kBarColor;

    // On a screen 375 wide it spans 65 to 305, between the barrage switch on the left and the send
    // button, which starts at 317.
    inputView = std::make_shared<kit::TextView>(kit::Rect{65, 8, width - 135, 34});
    inputView->placeholder = "输入评论(弹幕消耗2个托凡币)";
    inputView->returnKeyType = kit::ReturnKeyType::Send;
    inputView->setDelegate(weak);
    inputView->font = kit::Font::system(13);
    inputView->layer().cornerRadius = 3;
    inputView->layer().borderColor = kit::Color::rgb(230, 230, 230);
    inputView->layer().borderWidth = 0.5;
    toolbar->addSubview(inputView);

    assistView = std::make_shared<kit::TextField>(kit::Rect{0, 0, 0, 0});
    assistView->returnKeyType = kit::ReturnKeyType::Send;
    assistView->enablesReturnKeyAutomatically = true;
    // The toolbar is added to no view directly; being the accessory of assistView is what puts it
    // on screen together with the keyboard.
    assistView->inputAccessoryView = toolbar;
    btnBack->addSubview(assistView);

    BtnSave = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    BtnSave->setFrame({width - 58, 8, 50, 32});
    BtnSave->titleLabel()->font = kit::Font::system(14);
    BtnSave->layer().cornerRadius = 3;
    BtnSave->setClipsToBounds(true);
    BtnSave->setTitle("取消");
    BtnSave->setTitleColor(kit::Color::white());
    BtnSave->setBackgroundImage(CommonUtils::createImageWithColor(kit::Color::lightGray()));
    BtnSave->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->btnClick();
    });
    toolbar->addSubview(BtnSave);

    stateImg = std::make_shared<kit::ImageView>(kit::Rect{12, 18, 46, 14});
    stateImg->image = kit::Image::named("di_barrage_unselected");
    toolbar->addSubview(stateImg);
    // A clear button laid over the small picture, so the whole left 65 points of the bar take the
    // tap. Its selected state is the barrage choice; stateImg only mirrors it.
    stateBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    stateBtn->setFrame({0, 0, 65, kBarHeight});
    stateBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->setImgClicked();
    });
    toolbar->addSubview(stateBtn);
}

bool DanmuInputBar::isOpen() const { return btnBack->superview() != nullptr; }

void DanmuInputBar::show(InputBlock block, const DanmuInputOptions& options) {
    if (auto window = kit::Window::keyWindow()) window->addSubview(btnBack);
    // Cleared before the observer is added, since the last close left it true and the focus would
    // then never move to inputView.
    shouldDismiss = false;
    inputBlock_ = std::move(block);
    // Replaces whatever the bar still held. Text saved by dismissSaveContent comes back only if
    // the caller passes it in as content.
    inputView->setText(options.content);
    assistView->setText(options.content);
    inputView->keyboardType = static_cast<kit::KeyboardType>(options.keyboardType);
    assistView->keyboardType = static_cast<kit::KeyboardType>(options.keyboardType);
    // Title and colours keep the look of the text the bar held when it last closed.
    BtnSave->setSelected(options.content.empty());
    // When this is off, a tap beside the bar no longer closes it.
    btnBack->userInteractionEnabled = options.backgroundUserInterface;
    btnBack->backgroundColor = options.backgroundColor.value_or(kit::Color::clear());
    std::weak_ptr<DanmuInputBar> weak = weak_from_this();
    keyboardShown_ = kit::NotificationCenter::defaultCenter().addObserver(
        kit::Keyboard::didShowNotification, [weak](const kit::Notification&) {
            auto self = weak.lock();
            // The focus moves only while the bar is open, and once: later keyboard notifications
            // find inputView already focused.
            if (self && !self->shouldDismiss && !self->inputView->isFirstResponder()) {
                self->inputView->becomeFirstResponder();
            }
        });
    assistView->becomeFirstResponder();
}

bool DanmuInputBar::shouldChangeTextInRange(kit::TextView&, kit::TextRange, const std::string& replacement) {
    // The return key arrives as a lone line break and acts as the send button. Pasted text that
    // merely contains a line break goes in unchanged.
    if (replacement == "\n") {
        btnClick();
        return false;
    }
    return true;
}

void DanmuInputBar::textViewDidChange(kit::TextView& view) {
    // Selected stands for blank text; restyleSendButton and btnClick both read this flag, so it
    // has to be set first.
    BtnSave->setSelected(PlaceholderTextView::isBlank(view.text()));
    restyleSendButton();
    // The cut never leaves half of a surrogate pair (it could not be sent as UTF-8).
    if (kit::text::utf16Length(view.text()) > kMaxLength) {
        view.setText(kit::text::utf16Prefix(view.text(), kMaxLength));
    }
}

void DanmuInputBar::textViewDidEndEditing(kit::TextView&) { restyleSendButton(); }

void DanmuInputBar::restyleSendButton() {
    if (BtnSave->isSelected()) {
        BtnSave->setTitle("取消");
        BtnSave->setTitleColor(kit::Color::white());
        BtnSave->setBackgroundImage(CommonUtils::createImageWithColor(kit::Color::lightGray()));
    } else {
        BtnSave->setTitle("发送");
        BtnSave->setTitleColor(kSendText);
        BtnSave->setBackgroundImage(CommonUtils::createImageWithColor(kSendYellow));
    }
}

void DanmuInputBar::btnClick() {
    // Not selected means there is text to send; otherwise the button, or the return key, just
    // closes the bar.
    if (!BtnSave->isSelected()) {
        // Taken before the close: the block may open the bar again.
        const std::string text = inputView->text();
        // Read before dismiss, which switches the barrage choice off; read later it would be false
        // every time.
        const bool barrage = stateBtn->isSelected();
        InputBlock block = inputBlock_;
        inputView->setText("");
        BtnSave->setSelected(true);
        dismiss();
        if (block) block(text, barrage);
        return;
    }
    dismiss();
}

void DanmuInputBar::setImgClicked() {
    stateBtn->setSelected(!stateBtn->isSelected());
    stateImg->image = kit::Image::named(stateBtn->isSelected() ? "di_barrage_selected" : "di_barrage_unselected");
}

// Closes without keeping anything: the barrage choice goes back to off and the notification
// carries an empty value in place of the text.
void DanmuInputBar::dismiss() {
    stateBtn->setSelected(false);
    stateImg->image = kit::Image::named("di_barrage_unselected");
    close({});
}

// The way out by tapping the background: the unsent text travels with the notification so a
// listener can keep it, and the barrage choice stays as it was.
void DanmuInputBar::dismissSaveContent() { close(kit::Value(inputView->text())); }

void DanmuInputBar::close(kit::Value object) {
    kit::NotificationCenter::defaultCenter().post(kKeyBoardHide, std::move(object));
    // Set before the focus is given up, so that a keyboard notification arriving during the close
    // does not focus inputView again.
    shouldDismiss = true;
    inputView->resignFirstResponder();
    assistView->resignFirstResponder();
    btnBack->removeFromSuperview();
    // Lets go of this opening's observer; show registers a new one each time.
    keyboardShown_ = kit::ObserverToken();
}

}  // namespace client
