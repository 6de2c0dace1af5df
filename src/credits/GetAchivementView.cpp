#include "src/credits/GetAchivementView.h"

#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace client {

namespace {

constexpr double kCardWidth = 270;
constexpr double kCardHeight = 300;

std::shared_ptr<kit::Label> centredLabel(const kit::Rect& frame, const std::string& text, double fontSize) {
    auto label = std::make_shared<kit::Label>(frame);
    label->setText(text);
    label->font = kit::Font::system(fontSize);
    label->textAlignment = kit::TextAlignment::Center;
    label->numberOfLines = 0;
    return label;
}

}  // namespace

GetAchivementView::GetAchivementView(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::black().withAlpha(0.3);
}

void GetAchivementView::showInView(const std::shared_ptr<kit::View>& view, const kit::Value& data) {
    data_ = data;
    const kit::Value& awards = data["awards"];
    removeAllSubviews();

    const kit::Rect b = bounds();
    auto card = std::make_shared<kit::View>(
        kit::Rect{(b.width - kCardWidth) / 2, (b.height - kCardHeight) / 2, kCardWidth, kCardHeight});
    card->backgroundColor = kit::Color::white();
    card->layer().cornerRadius = 8;
    addSubview(card);

    auto icon = std::make_shared<kit::ImageView>(kit::Rect{(kCardWidth - 80) / 2, 24, 80, 80});
    icon->image = kit::Image::named(awards.get("achievementIcon").stringValue());
    card->addSubview(icon);
    card->addSubview(centredLabel({15, 120, kCardWidth - 30, 24}, awards.get("achievementTitle").stringValue(), 17));
    card->addSubview(centredLabel({15, 152, kCardWidth - 30, 60}, awards.get("achievementDesc").stringValue(), 13));

    auto later = std::make_shared<kit::Button>(kit::Rect{15, kCardHeight - 60, (kCardWidth - 45) / 2, 40});
    later->setTitle("暂不领取");
    later->setTitleColor(kit::Color::gray(0.4));
    std::weak_ptr<kit::View> weak = weak_from_this();
    later->addTarget(this, kit::ControlEvent::TouchUpInside, [weak] {
        // Held for the call: leaving the window may drop the last other reference.
        if (auto self = weak.lock()) self->removeFromSuperview();
    });
    card->addSubview(later);

    auto claim = std::make_shared<kit::Button>(
        kit::Rect{30 + (kCardWidth - 45) / 2, kCardHeight - 60, (kCardWidth - 45) / 2, 40});
    claim->setTitle("领取奖励");
    claim->setTitleColor(kit::Color::black());
    claim->backgroundColor = kit::Color::rgb(255, 205, 52);
    card->addSubview(claim);

    if (view) view->addSubview(shared_from_this());
}

}  // namespace client
