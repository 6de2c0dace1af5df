/*
 * Builds a title dialog and runs its input. initWithTitle creates the view and calls build, which
 * makes the controls and connects them; a view from the constructor alone has none, so setContent
 * needs that step first. setContent chooses between typing and read-only, valueChange limits the
 * text and updates the hint, and finish hands the title to the delegate without closing the dialog
 * itself. show and dismiss fade the whole view, and the keyboard notifications shift it.
 */
#include "src/ui/AddToTopView.h"

#include "kit/foundation/Text.h"
#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/ProgressHUD.h"
#include "kit/foundation/Screen.h"
#include "src/ui/WeakSelf.h"

namespace client {

namespace {

constexpr double kPinFade = 0.25;
constexpr double kKeyboardMove = 0.3;
// The rows in build add up to this: title 60, field 40, hint 40 and button 50. Changing one means
// changing this too.
constexpr double kCardHeight = 190;
constexpr double kRaise = 50;
const kit::Color kLineGrey = kit::Color::rgb(230, 230, 230);
const kit::Color kHintOrange = kit::Color::rgb(255, 130, 0);

// The first n characters: an emoji or any letter beyond the basic plane is
// never cut in half.
std::string firstCharacters(const std::string& s, std::size_t n) {
    // Cuts by code point rather than by byte, since one Chinese character takes three bytes in
    // UTF-8.
    const std::vector<char32_t> points = kit::text::codePoints(s);
    if (points.size() <= n) return s;
    return kit::text::fromCodePoints(std::u32string(points.begin(), points.begin() + long(n)));
}

}  // namespace

AddToTopView::AddToTopView(const kit::Rect&) : kit::View(kit::Rect(0, 0, kit::Screen::main().width, kit::Screen::main().height)) {
    backgroundColor = kit::Color::black().withAlpha(0.3);
    // Starts transparent, so that show has something to fade in from.
    alpha = 0;
}

std::shared_ptr<AddToTopView> AddToTopView::initWithTitle(const std::string& title, std::weak_ptr<PostAddToTop> delegate,
                                                          const std::string& finishButtonTitle) {
    auto view = std::make_shared<AddToTopView>();
    view->delegate = std::move(delegate);
    // build takes a weak pointer to the view, which needs a shared_ptr as owner; that is why it
    // runs here and not in the constructor.
    view->build(title, finishButtonTitle);
    return view;
}

void AddToTopView::build(const std::string& title, const std::string& finishButtonTitle) {
    const double w = kit::Screen::main().width;
    const double h = kit::Screen::main().height;
    // The recognizers and controls belong to views this dialog holds, so `this` outlives them.
    auto outside = std::make_shared<kit::TapGestureRecognizer>();
    outside->addTarget(this, [this](kit::GestureRecognizer&) { dismiss(); });
    addGestureRecognizer(outside);

    // Centred, then moved up by 64: on a screen 800 high the card starts at (800 - 190) / 2 - 64 =
    // 241.
    card = std::make_shared<kit::View>(kit::Rect(16, (h - kCardHeight) / 2 - 64, w - 32, kCardHeight));
    card->backgroundColor = kit::Color::white();
    card->layer().cornerRadius = 4;
    card->userInteractionEnabled = true;
    // Taps on the card are its own, not the dimmed area's.
    auto inside = std::make_shared<kit::TapGestureRecognizer>();
    inside->addTarget(this, [](kit::GestureRecognizer&) {});
    card->addGestureRecognizer(inside);
    addSubview(card);
    const double cw = card->frame().width;

    auto titleLabel = std::make_shared<kit::Label>(kit::Rect(0, 0, cw, 60));
    titleLabel->setText(title);
    titleLabel->font = kit::Font::system(15);
    titleLabel->textAlignment = kit::TextAlignment::Center;
    card->addSubview(titleLabel);

    textField = std::make_shared<kit::TextField>(kit::Rect(10, 60, cw - 20, 40));
    textField->layer().cornerRadius = 4;
    textField->layer().borderWidth = 0.5;
    textField->layer().borderColor = kLineGrey;
    textField->font = kit::Font::system(14);
    textField->clearButtonMode = kit::TextFieldViewMode::WhileEditing;
    textField->placeholder = "请为该帖子添加标题...";
    // The field gets a weak pointer, so the dialog and its own field do not keep each other alive.
    textField->setDelegate(weakSelf<AddToTopView>(this));
    textField->addTarget(this, kit::ControlEvent::EditingChanged, [this] { valueChange(); });
    card->addSubview(textField);

    introLabel = std::make_shared<kit::Label>(kit::Rect(10, 100, cw - 20, 40));
    // Stands only until setContent, which puts its own hint here in both modes.
    introLabel->setText(title);
    introLabel->font = kit::Font::system(13);
    card->addSubview(introLabel);

    auto line = std::make_shared<kit::View>(kit::Rect(0, 140, cw, 0.5));
    line->backgroundColor = kLineGrey;
    card->addSubview(line);

    finishButton = std::make_shared<kit::Button>(kit::Rect(0, 140, cw, 50));
    finishButton->setTitle(finishButtonTitle);
    finishButton->setTitleColor(kit::Color::black());
    finishButton->titleLabel()->font = kit::Font::system(15);
    finishButton->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { finish(); });
    card->addSubview(finishButton);

    auto& centre = kit::NotificationCenter::defaultCenter();
    // Both closures capture a bare `this`, so the registrations must not outlive the dialog; their
    // tokens are members for that reason.
    showToken_ = centre.addObserver(kit::Keyboard::willShowNotification, [this](const kit::Notification&) { keyboardWillShow(); });
    hideToken_ = centre.addObserver(kit::Keyboard::willHideNotification, [this](const kit::Notification&) { keyboardWillHide(); });
}

void AddToTopView::setContent(const std::string& content) {
    content_ = content;
    // A post that already has a title: the field shows it in grey and is disabled.
    if (!content.empty()) {
        introLabel->setText("该帖子已被添加过标题,不可更改");
        introLabel->textColor = kHintOrange;
        textField->setText(content);
        textField->textColor = kit::Color::lightGray();
        textField->setEnabled(false);
        return;
    }
    // This branch sets every property the read-only branch changes, so one dialog can go from
    // read-only back to typing.
    introLabel->setText(kit::text::format("您还可以输入%zu字", kMaxCharacters));
    introLabel->textColor = kit::Color::lightGray();
    textField->setText("");
    textField->textColor = kit::Color::black();
    textField->setEnabled(true);
    textField->becomeFirstResponder();
}

void AddToTopView::valueChange() {
    std::string text = textField->text();
    // The cut has to come before the hint, because the subtraction there is unsigned and would
    // wrap to a huge number for a longer text. With 23 plain letters the field keeps 20 and the
    // hint says 0; with 5 it says 15.
    if (kit::text::characterCount(text) > kMaxCharacters) {
        text = firstCharacters(text, kMaxCharacters);
        textField->setText(text);
    }
    introLabel->setText(kit::text::format("您还可以输入%zu字", kMaxCharacters - kit::text::characterCount(text)));
}

void AddToTopView::finish() {
    const std::string text = textField->text();
    // Trimming serves only this test: a title of blanks is refused, but an accepted one goes to
    // the delegate as typed, outer spaces included.
    if (kit::text::trimWhiteSpace(text).empty()) {
        kit::ProgressHUD::showErrorWithStatus("标题不能为空");
        return;
    }
    if (auto d = delegate.lock()) d->finishTopic(text);
}

void AddToTopView::keyboardWillShow() {
    // Sets the shift rather than adding to it, so a second notification while the keyboard is up
    // leaves the dialog 50 points up, not 100.
    kit::View::animate(kKeyboardMove, [this] { setTransform(kit::AffineTransform::translation(0, -kRaise)); });
}

void AddToTopView::keyboardWillHide() {
    kit::View::animate(kKeyboardMove, [this] { setTransform(kit::AffineTransform::identity()); });
}

void AddToTopView::show() {
    // dismiss leaves the view hidden, so a dialog added again would stay unseen without this.
    hidden = false;
    kit::View::animate(kPinFade, [this] { alpha = 1; });
}

void AddToTopView::dismiss() {
    // Ends the typing first, so the field does not keep the focus while the dialog fades.
    endEditing(true);
    // Leaving the superview can drop the last other owner, so the closures hold the dialog
    // themselves until the fade and the removal are done.
    auto self = std::static_pointer_cast<AddToTopView>(shared_from_this());
    kit::View::animate(kPinFade, [self] { self->alpha = 0; }, [self](bool) {
        self->hidden = true;
        self->removeFromSuperview();
    });
}

}  // namespace client
