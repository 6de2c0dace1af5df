/*
 * Dims the whole view and centres a white summary card on it, with the button placed below the
 * card as a sibling, not inside it. The constructor runs the layout once, so the button and the
 * two value labels exist as soon as the object does. The values come later through setLiveTime,
 * and until then the duration is blank and the viewer total reads 0. The layout takes its width
 * from the screen but its centre from this view's bounds, so it expects a frame as wide as the
 * screen.
 */
#include "src/live/EndLiveView.h"

#include <cinttypes>
#include <cstdio>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/ImageView.h"
#include "src/session/Users.h"

namespace client {
namespace {
const kit::Color kEndLineGrey = kit::Color::rgb(230, 230, 230);
}  // namespace

EndLiveView::EndLiveView(const kit::Rect& frame) : kit::View(frame) {
    backgroundColor = kit::Color::rgb(0, 0, 0, 0.3);
    mainLayout();
}

std::shared_ptr<kit::Label> EndLiveView::labelWithRect(const kit::Rect& frame, const std::string& text,
                                                       const kit::Color& color, const kit::Font& font,
                                                       kit::View& superView) {
    auto label = std::make_shared<kit::Label>(frame);
    label->setText(text);
    label->font = font;
    label->textColor = color;
    label->textAlignment = kit::TextAlignment::Center;
    superView.addSubview(label);
    return label;
}

void EndLiveView::mainLayout() {
    // The card is 32 points narrower than the screen, which leaves 16 on each side once it is
    // centred.
    const double c = kit::Screen::main().width - 32;
    auto card = std::make_shared<kit::View>(kit::Rect{0, 0, c, 220});
    card->backgroundColor = kit::Color::white();
    card->layer().cornerRadius = 5;
    card->setCenter({bounds().width / 2, bounds().height / 2});
    addSubview(card);

    auto avatar = std::make_shared<kit::ImageView>(kit::Rect{0, 0, 60, 60});
    kit::ImageLoader::shared().setImage(avatar, Users::headString());
    avatar->layer().cornerRadius = 30;
    avatar->setClipsToBounds(true);
    avatar->setCenter({c / 2, 50});
    card->addSubview(avatar);

    const kit::Color black = kit::Color::black();
    labelWithRect({0, 100, c, 20}, "本次直播结束", black, kit::Font::system(15), *card);
    labelWithRect({0, 160, c / 2, 20}, "直播时长", black, kit::Font::system(14), *card);
    labelWithRect({c / 2, 160, c / 2, 20}, "累计观看人数", black, kit::Font::system(14), *card);
    timeLabel = labelWithRect({0, 180, c / 2, 20}, "", black, kit::Font::system(14), *card);
    viewerLabel = labelWithRect({c / 2, 180, c / 2, 20}, "0", black, kit::Font::system(14), *card);
    // The two dividers are empty labels half a point thick, one lying and one standing, with only
    // their background showing.
    labelWithRect({16, 140, c - 32, 0.5}, "", black, kit::Font::system(14), *card)->backgroundColor = kEndLineGrey;
    labelWithRect({c / 2, 165, 0.5, 30}, "", black, kit::Font::system(14), *card)->backgroundColor = kEndLineGrey;

    completeBtn = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    // Placed from the card's frame in this view's coordinates, so the card must be centred before
    // this line.
    completeBtn->setFrame({16, card->frame().maxY() + 20, c, 40});
    completeBtn->setTitle("完成");
    completeBtn->titleLabel()->font = kit::Font::system(15);
    completeBtn->setTitleColor(kit::Color::black());
    completeBtn->layer().cornerRadius = 5;
    completeBtn->backgroundColor = kit::Color::rgb(255, 205, 52);
    addSubview(completeBtn);
}

void EndLiveView::setLiveTime(std::int32_t milliseconds, std::int64_t viewers) {
    // Both divisions drop the remainder: 3725000 ms gives 62 minutes, then 3725 - 3720 = 5
    // seconds, shown as "62:05". Minutes are not folded into hours, and %02d pads short values
    // without cutting long ones.
    const std::int32_t minutes = milliseconds / 60000;
    const std::int32_t seconds = milliseconds / 1000 - 60 * minutes;
    char text[48];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    timeLabel->setText(text);
    std::snprintf(text, sizeof text, "%" PRId64, viewers);
    viewerLabel->setText(text);
}

}  // namespace client
