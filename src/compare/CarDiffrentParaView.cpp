/*
 * Builds a dimmed overlay with a card on it, fades both in and out, and passes a confirmed report
 * to the delegate. The constructor builds the views once; each opening then goes through
 * showCarName, which fills in the texts and makes the view visible. The owner sets reportCarID
 * separately, since showCarName receives only names. Confirming does not close the card: the flag
 * reportPending holds back further reports until it is cleared from outside.
 */
#include "src/compare/CarDiffrentParaView.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/GestureRecognizer.h"

namespace client {

namespace {

const kit::Color kLine = kit::Color::rgb(230, 230, 230);

std::shared_ptr<kit::Button> cardButton(const kit::Rect& frame, const std::string& title) {
    auto button = std::make_shared<kit::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(kit::Color::black());
    button->titleLabel()->font = kit::Font::system(15);
    return button;
}

}  // namespace

CarDiffrentParaView::CarDiffrentParaView(const kit::Rect& frame) : kit::View(frame) { build(); }

void CarDiffrentParaView::build() {
    backgroundColor = kit::Color::black().withAlpha(0.3);
    // Taps on the buttons go to the buttons; anywhere else closes.
    addGestureRecognizer(std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer&) { dismiss(); }));

    // Centred on the screen rather than on this view's frame: a 375-point wide screen puts the
    // card at x = (375 - 300) / 2 = 37.5.
    const auto& screen = kit::Screen::main();
    backView = std::make_shared<kit::View>(kit::Rect((screen.width - kCardWidth) / 2,
                                                     (screen.height - kCardHeight) / 2, kCardWidth, kCardHeight));
    backView->backgroundColor = kit::Color::white();
    backView->layer().cornerRadius = 4;
    backView->userInteractionEnabled = true;
    addSubview(backView);

    auto heading = std::make_shared<kit::Label>(kit::Rect(0, 15, 300, 30));
    heading->setText("我发现以下信息不准确");
    heading->textAlignment = kit::TextAlignment::Center;
    heading->font = kit::Font::system(16);
    backView->addSubview(heading);

    carLabel = std::make_shared<kit::Label>(kit::Rect(10, 50, 280, 40));
    carLabel->numberOfLines = 2;
    carLabel->textAlignment = kit::TextAlignment::Center;
    carLabel->font = kit::Font::system(14);
    carLabel->textColor = kit::Color::lightGray();
    backView->addSubview(carLabel);

    paraLabel = std::make_shared<kit::Label>(kit::Rect(16, 95, 268, 40));
    paraLabel->textAlignment = kit::TextAlignment::Center;
    paraLabel->font = kit::Font::system(15);
    paraLabel->backgroundColor = kit::Color::rgb(245, 245, 245);
    paraLabel->layer().cornerRadius = 4;
    paraLabel->layer().borderWidth = 0.5;
    paraLabel->layer().borderColor = kLine;
    backView->addSubview(paraLabel);

    cancelBtn = cardButton({0, 150, 150, 50}, "取消");
    cancelBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { dismiss(); });
    backView->addSubview(cancelBtn);
    certainBtn = cardButton({150, 150, 150, 50}, "确定");
    certainBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { certain(); });
    backView->addSubview(certainBtn);

    auto horizontal = std::make_shared<kit::View>(kit::Rect(0, 150, 300, 0.5));
    horizontal->backgroundColor = kLine;
    backView->addSubview(horizontal);
    auto vertical = std::make_shared<kit::View>(kit::Rect(150, 160, 0.5, 30));
    vertical->backgroundColor = kLine;
    backView->addSubview(vertical);
}

// Works back from the centre to the top left corner: a centre of (200, 300) gives the card an
// origin of (50, 200).
void CarDiffrentParaView::centerCard(kit::Point center) {
    backView->setFrame({center.x - kCardWidth / 2, center.y - kCardHeight / 2, kCardWidth, kCardHeight});
}

// The view is unhidden before the fade because dismiss leaves it hidden with the card at alpha 0.
// Animating a view that is still hidden would show nothing.
void CarDiffrentParaView::showCarName(const std::string& carName, const std::string& paraName) {
    carLabel->setText(carName);
    paraLabel->setText(paraName);
    hidden = false;
    kit::View::animate(kAnimation, [this] {
        backView->alpha = 1;
        backgroundColor = kit::Color::black().withAlpha(0.3);
    });
}

// Hiding waits for the end of the fade, or the card would vanish at once. The completion holds
// only a weak pointer, so it neither keeps a removed view alive nor touches a destroyed one. The
// view must be owned by a shared_ptr, which shared_from_this requires.
void CarDiffrentParaView::dismiss() {
    kit::View::animate(
        kAnimation,
        [this] {
            backView->alpha = 0;
            backgroundColor = kit::Color::black().withAlpha(0);
        },
        [weak = std::weak_ptr<kit::View>(shared_from_this())](bool) {
            if (auto self = weak.lock()) self->hidden = true;
        });
}

// Without a delegate the flag stays false, so a later tap can still report. The flag is set before
// the call, so a delegate that answers at once and clears it is not overwritten afterwards. The
// parameter name is read back from the label, which makes the displayed text part of the report.
void CarDiffrentParaView::certain() {
    if (reportPending) return;
    auto d = delegate.lock();
    if (!d) return;
    reportPending = true;
    d->reportCarID(reportCarID, paraLabel->text());
}

}  // namespace client
