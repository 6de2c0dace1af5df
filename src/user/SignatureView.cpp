/*
 * Builds a row from a button that fills it and a grey text label on top, both stretched to the
 * row's bounds at each layout. A tap on the button leaves the row as a "signatureClicked" signal,
 * so the row knows nothing of who handles it.
 */
#include "src/user/SignatureView.h"

#include "kit/foundation/Screen.h"
#include "kit/ui/Image.h"
#include "src/ui/ViewSignals.h"
#include "src/ui/WeakSelf.h"

namespace client {

std::shared_ptr<SignatureView> SignatureView::instanceSignatureCustomView() {
    const double width = kit::Screen::main().width;
    auto row = std::make_shared<SignatureView>();
    row->setFrame({0, 0, width, kMinimumHeight});
    row->backgroundColor = kit::Color::white();

    auto button = std::make_shared<SignatureButton>();
    button->setTitle("个性签名");
    button->setImage(kit::Image::named("us_common_more", {14, 14}));
    // The row holds the button, so a strong pointer in the handler would keep the row alive.
    std::weak_ptr<SignatureView> weak = row;
    button->addTarget(row.get(), kit::ControlEvent::TouchUpInside, [weak] {
        if (auto self = weak.lock()) self->signatureClicked();
    });
    row->addSubview(button);
    // Only a weak handle; the subview list keeps the button alive, and the label likewise.
    row->sigBtn = button;

    auto label = std::make_shared<kit::Label>();
    label->font = kit::Font::system(kFontSize);
    label->textColor = kit::Color::rgb(153, 153, 153);
    label->numberOfLines = 0;
    label->lineBreakMode = kit::LineBreakMode::ByWordWrapping;
    // The label covers part of the button and must let taps through.
    label->userInteractionEnabled = false;
    row->addSubview(label);
    row->sigLabel = label;
    row->setNeedsLayout();
    return row;
}

void SignatureView::layoutSubviews() {
    kit::View::layoutSubviews();
    const double w = bounds().width;
    const double h = bounds().height;
    if (auto button = sigBtn.lock()) button->setFrame({0, 0, w, h});
    if (auto label = sigLabel.lock()) label->setFrame({kTextLeft, 0, w - 130, h});
}

void SignatureView::signatureClicked() { sendYRUISignalForKey(*this, "signatureClicked"); }

}  // namespace client
