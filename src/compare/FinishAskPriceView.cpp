/*
 * Stacks a picture, three centred texts and a button from top to bottom, each placed from the
 * bottom edge of the one before. The frame's width is read once during construction, so a later
 * resize does not centre the parts again. A tap on the button is passed on to the delegate, and
 * the view itself stays as it is.
 */
#include "src/compare/FinishAskPriceView.h"

#include <string>

#include "kit/ui/Image.h"

namespace client {
namespace {

std::shared_ptr<kit::Label> centredLabel(const kit::Rect& frame, const char* text, double size, kit::Color color) {
    auto label = std::make_shared<kit::Label>(frame);
    label->setText(text);
    label->font = kit::Font::system(size);
    label->textColor = color;
    label->textAlignment = kit::TextAlignment::Center;
    return label;
}

}  // namespace

FinishAskPriceView::FinishAskPriceView(const kit::Rect& frame) : kit::View(frame) { initView(); }

void FinishAskPriceView::initView() {
    const double w = frame().width;
    backgroundColor = kit::Color::white();
    // Half of the 56 point width is taken off the middle: a width of 320 puts the picture at x =
    // 132.
    imgView = std::make_shared<kit::ImageView>(kit::Rect{w / 2 - 28, 10, 56, 56});
    imgView->image = kit::Image::named("car_ic_success", {56, 56});
    hintLab = centredLabel({0, imgView->frame().maxY() + 7, w, 20}, "询价成功", 15, kit::Color::rgb(78, 175, 80));
    resultLab = centredLabel({0, hintLab->frame().maxY() + 7, w, 15}, "您的联系方式已成功提交", 13,
                             kit::Color::rgb(153, 153, 153));
    resultLab2 = centredLabel({0, resultLab->frame().maxY() + 5, w, 15}, "请耐心等待相关工作人员联系您", 13,
                              kit::Color::rgb(153, 153, 153));
    // The offsets above add up to y = 142, so the button ends at 172 and a lower frame cuts into
    // it.
    askBtn = std::make_shared<kit::Button>(kit::Rect{w / 2 - 40, resultLab2->frame().maxY() + 7, 80, 30});
    askBtn->layer().cornerRadius = 3;
    askBtn->setClipsToBounds(true);
    askBtn->backgroundColor = kit::Color::rgb(255, 205, 52);
    askBtn->setTitle("再次询价");
    askBtn->titleLabel()->font = kit::Font::system(13);
    askBtn->setTitleColor(kit::Color::rgb(51, 51, 51));
    askBtn->addTarget(this, kit::ControlEvent::TouchUpInside, [this] { askBtnClicked(); });
    for (const auto& v : std::initializer_list<std::shared_ptr<kit::View>>{imgView, hintLab, resultLab, resultLab2, askBtn})
        addSubview(v);
}

void FinishAskPriceView::askBtnClicked() {
    if (auto d = delegate.lock()) d->askBtnClicked();
}

}  // namespace client
