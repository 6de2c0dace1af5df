/*
 * Builds its labels and close button in the constructor, after which the owner fills in the texts
 * through setTitleLab. Closing is only reported to the delegate, which has to take the card away.
 */
#include "src/compare/PurchaseTaxView.h"

#include "src/compare/TaxCardFrame.h"
#include "src/ui/ColorExtensions.h"

namespace client {

PurchaseTaxView::PurchaseTaxView(const kit::Rect& frame, unsigned type) : kit::View(frame) {
    initView();
    if (type == 1) updateLayout();
}

void PurchaseTaxView::initView() {
    const double w = frame().width;
    const double h = frame().height;
    TaxCardFrame::styleCard(*this);
    titleLab = TaxCardFrame::makeTitle(w);
    // The title ends at y = 40, so the hint covers 65 to 115. The close button takes the lowest 50
    // points, so a card needs a height of at least 165 to keep them apart.
    hintLab = std::make_shared<kit::Label>(kit::Rect{0, titleLab->frame().maxY() + 25, w, 50});
    hintLab->numberOfLines = 0;
    hintLab->textAlignment = kit::TextAlignment::Center;
    hintLab->font = kit::Font::system(14);
    hintLab->textColor = colorWithHexString("#666666", 1);
    closeBtn = TaxCardFrame::makeCloseButton(w, h);
    closeBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { closeClicked(); });
    addSubview(titleLab);
    addSubview(hintLab);
    addSubview(closeBtn);
    // Added last so that the line is drawn over the button's top edge.
    addSubview(TaxCardFrame::makeSeparator(w, h));
}

void PurchaseTaxView::updateLayout() {
    hintLab->setFrame({20, titleLab->frame().maxY() + 25, frame().width - 40, 50});
}

void PurchaseTaxView::setTitleLab(const std::string& title, const std::string& hint) {
    titleLab->setText(title);
    hintLab->setText(hint);
}

void PurchaseTaxView::closeClicked() {
    if (auto d = delegate.lock()) d->carTaxViewDismiss();
}

}  // namespace client
