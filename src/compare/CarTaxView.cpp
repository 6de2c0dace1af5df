/*
 * Lays out a static two-column table once, in the constructor, from the width and height of the
 * frame it is given. The two text arrays are paired by position, and the loops place equal indexes
 * on the same line. The title, close button and separator come from TaxCardFrame, and closing is
 * left to the delegate.
 */
#include "src/compare/CarTaxView.h"

#include <array>

#include "src/compare/TaxCardFrame.h"
#include "src/ui/ColorExtensions.h"

namespace client {
namespace {

constexpr std::array<const char*, 8> kLeft = {"1.0L(含)以下", "1.0-1.6L(含)", "1.6-2.0L(含)", "2.0-2.5L(含)",
                                              "2.5-3.0L(含)", "3.0-4.0L(含)", "4.0L 以上",   "不足一年按当年剩余月算"};
// One entry fewer than kLeft, whose last line is a note without an amount. Inserting a band means
// adding to both arrays at the same index.
constexpr std::array<const char*, 7> kRight = {"180 元", "360 元", "420 元", "720 元", "1800 元", "3000 元", "4500 元"};

std::shared_ptr<kit::Label> tableLabel(const kit::Rect& frame, const char* text, kit::TextAlignment alignment) {
    auto label = std::make_shared<kit::Label>(frame);
    label->setText(text);
    label->numberOfLines = 0;
    label->font = kit::Font::system(14);
    label->textColor = colorWithHexString("#666666", 1);
    label->textAlignment = alignment;
    return label;
}

}  // namespace

CarTaxView::CarTaxView(const kit::Rect& frame) : kit::View(frame) { initView(); }

void CarTaxView::initView() {
    const double w = frame().width;
    const double h = frame().height;
    TaxCardFrame::styleCard(*this);
    titleLab = TaxCardFrame::makeTitle(w);
    titleLab->setText("车船税说明");
    addSubview(titleLab);
    for (std::size_t r = 0; r < kLeft.size(); ++r) {
        // Lines are 25 points apart: r = 0 lies at 55 and the note, r = 7, at 230. The note is
        // centred over the full width, while the bands end at w / 2, 20 points before the amounts
        // begin.
        const double y = 55 + 25 * double(r);
        const bool note = r + 1 == kLeft.size();
        hintLab = note ? tableLabel({0, y, w, 15}, kLeft[r], kit::TextAlignment::Center)
                       : tableLabel({10, y, w / 2 - 10, 15}, kLeft[r], kit::TextAlignment::Right);
        addSubview(hintLab);
    }
    for (std::size_t r = 0; r < kRight.size(); ++r) {
        hintTextLab = tableLabel({w / 2 + 20, 55 + 25 * double(r), w / 2 - 20, 15}, kRight[r], kit::TextAlignment::Left);
        addSubview(hintTextLab);
    }
    closeBtn = TaxCardFrame::makeCloseButton(w, h);
    closeBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { closeClicked(); });
    addSubview(closeBtn);
    addSubview(TaxCardFrame::makeSeparator(w, h));
}

// The card does not remove itself, so without a living delegate the tap has no effect.
void CarTaxView::closeClicked() {
    if (auto d = delegate.lock()) d->carTaxInfoViewDismiss();
}

}  // namespace client
