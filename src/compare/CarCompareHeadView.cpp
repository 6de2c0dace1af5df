/*
 * Builds one head cell of the comparison table: a label of up to three lines, a close button in
 * the top right corner and a collect button below. The normal form also gets a bottom bar, a
 * divider and an ask button. Sizes follow from the frame; no actions are attached here.
 */
#include "src/compare/CarCompareHeadView.h"

#include "kit/ui/Image.h"

namespace client {

namespace {

const kit::Color kLine = kit::Color::rgb(230, 230, 230);

std::shared_ptr<kit::Button> barButton(const kit::Rect& frame, const std::string& title) {
    auto button = std::make_shared<kit::Button>(frame);
    button->setTitle(title);
    button->titleLabel()->font = kit::Font::system(12);
    button->setTitleColor(kit::Color::rgb(102, 102, 102));
    return button;
}

}  // namespace

CarCompareHeadView::CarCompareHeadView(const kit::Rect& frame, bool normal) : kit::View(frame) { mainLayout(normal); }

void CarCompareHeadView::mainLayout(bool normal) {
    const double w = bounds().width;
    const double h = bounds().height;
    layer().borderWidth = 0.5;
    layer().borderColor = kLine;
    backgroundColor = kit::Color::white();
    // Without normal, bottomBar and askBtn are not created, so callers must not count on them.
    if (normal) {
        bottomBar = std::make_shared<kit::View>(kit::Rect(0, 80, w, h - 80));
        bottomBar->backgroundColor = kit::Color::rgb(251, 251, 251);
        addSubview(bottomBar);
        // Placed in the bar's own coordinates: a 100 by 125 frame gives a 45 high bar and a
        // divider at x 50, y 14.5.
        auto divider = std::make_shared<kit::View>(kit::Rect(w / 2, (h - 80 - 16) / 2, 0.5, 16));
        divider->backgroundColor = kLine;
        bottomBar->addSubview(divider);
        askBtn = barButton({w / 2, 80, w / 2, h - 80}, "问车友");
        addSubview(askBtn);
    }
    contentLabel = std::make_shared<kit::Label>(kit::Rect(5, 10, w - 10, 70));
    contentLabel->numberOfLines = 3;
    contentLabel->textAlignment = kit::TextAlignment::Center;
    contentLabel->font = kit::Font::system(13);
    contentLabel->textColor = kit::Color::rgb(51, 51, 51);
    addSubview(contentLabel);
    collectBtn = barButton({0, 80, w / 2, h - 80}, "收藏");
    collectBtn->setTitle("已收藏", kit::ControlState::Selected);
    addSubview(collectBtn);
    // Added last to lie above contentLabel, whose frame overlaps its lower left part.
    closeBtn = std::make_shared<kit::Button>(kit::Rect(w - 15, 0, 15, 15));
    closeBtn->setImage(kit::Image::named("car_compare_btn_close", {15, 15}));
    addSubview(closeBtn);
}

}  // namespace client
