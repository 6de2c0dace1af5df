/*
 * Draws a sign-in card at fixed positions and restyles its day cells by number. The first
 * layoutSubviews calls build, which takes its widths from bounds. The cells stand in cells_ in
 * reading order with tags counting up from kFirstCellTag, so the text setter, going by place, and
 * the two styling setters, going by tag, mean the same cell by the same number.
 */
#include "src/credits/SignInView.h"

#include "kit/ui/GestureRecognizer.h"
#include "kit/ui/Image.h"
#include "src/credits/BottomRoundedShape.h"
#include "src/ui/PopupController.h"

namespace client {

namespace {

constexpr double kBannerHeight = 158;
constexpr double kBodyHeight = 165;
const kit::Color kCoral = kit::Color::rgb(247, 89, 88);

}  // namespace

SignInView::SignInView(const kit::Rect& frame) : SignInCard(frame) {}

void SignInView::layoutSubviews() {
    SignInCard::layoutSubviews();
    if (!built_) build();
}

void SignInView::build() {
    // Set before the first addSubview, so a layout pass set off from inside build cannot start a
    // second one.
    built_ = true;
    const double w = bounds().width;
    cells_.clear();

    bgimg = std::make_shared<kit::ImageView>(kit::Rect{0, 0, w, kBannerHeight});
    bgimg->image = kit::Image::named("us_signin_banner");

    auto body = std::make_shared<kit::View>(kit::Rect{0, kBannerHeight, w, kBodyHeight});
    roundBottomCorners(*body, 10, kit::Color::white());

    auto close = std::make_shared<kit::ImageView>(kit::Rect{w - 30, 0, 30, 30});
    close->image = kit::Image::named("us_signin__close");
    close->userInteractionEnabled = true;
    close->addGestureRecognizer(
        std::make_shared<kit::TapGestureRecognizer>([this](kit::GestureRecognizer&) { hideSignInView(); }));

    auto caption = std::make_shared<kit::Label>(kit::Rect{0, 134, w, 16});
    caption->setText("连续签到加经验值");
    caption->font = kit::Font::system(16);
    caption->textAlignment = kit::TextAlignment::Center;

    dayLab_ = std::make_shared<kit::Label>(kit::Rect{0, 172, w, 15});
    dayLab_->textColor = kCoral;
    dayLab_->font = kit::Font::system(15);
    dayLab_->textAlignment = kit::TextAlignment::Center;

    // Order matters where frames overlap: the close cross and the caption (134 to 150) lie within
    // the banner, 158 high, and go in after it to be drawn on top.
    addSubview(body);
    addSubview(bgimg);
    addSubview(close);
    addSubview(caption);
    addSubview(dayLab_);

    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            // Columns start at 45, 120 and 195, leaving 15 between cells 60 wide. The last cell, r
            // = 1 and c = 2, gets tag 100 + 3 + 2 = 105.
            auto cell = std::make_shared<kit::Label>(kit::Rect{45.0 + 75 * c, r == 0 ? 207.0 : 247.0, 60, 25});
            cell->tag = kFirstCellTag + 3 * r + c;
            cell->layer().cornerRadius = 3;
            cell->layer().borderWidth = 0.5;
            cell->layer().borderColor = kit::Color::black();
            cell->setClipsToBounds(true);
            cell->font = kit::Font::system(15);
            cell->textAlignment = kit::TextAlignment::Center;
            cells_.push_back(cell);
            addSubview(cell);
            expLab = cell;
        }
    }
}

void SignInView::setExpLabTextWithArr(const kit::Value& values) {
    if (!values.isArray()) return;
    // Stops at the shorter side: four values change the first four cells and leave two as they
    // were, while a seventh value is ignored.
    for (std::size_t i = 0; i < values.size() && i < cells_.size(); ++i) {
        const kit::Value& v = values.at(i);
        // As "%@" writes it: numbers in decimal, containers described.
        cells_[i]->setText(v.isArray() || v.isDict() ? v.description() : v.stringValue());
    }
}

// n counts from 0 and is included: 2 greys the cells tagged 100, 101 and 102.
void SignInView::setExpLabelDisableWithIndex(std::int64_t n) {
    if (n < 0) return;
    for (auto& cell : cells_) {
        if (cell->tag >= kFirstCellTag && cell->tag <= kFirstCellTag + n) {
            cell->enabled = false;
            cell->layer().borderColor = kit::Color::rgb(170, 170, 170);
        }
    }
}

// Turns enabled back on and resets the border, so it has to follow setExpLabelDisableWithIndex
// when both cover the same cell: greying up to 2 and then lighting 2 leaves two grey cells and one
// lit.
void SignInView::setExpLabelhHighlightedWithIndex(std::int64_t n) {
    if (n < 0 || n >= std::int64_t(cells_.size())) return;
    for (auto& cell : cells_) {
        if (cell->tag != kFirstCellTag + n) continue;
        cell->textColor = kit::Color::white();
        cell->enabled = true;
        cell->backgroundColor = kCoral;
        cell->layer().borderColor = kit::Color::clear();
    }
}

void SignInView::hideSignInView() { PopupController::hideView(*this); }

}  // namespace client
