/*
 * Lays out one bullet comment as it is constructed. Both constructors end in one builder, which
 * makes the name label, the pill and the avatar in that order and adds them to the view. Each
 * label is measured after its text and font are set, and the wider one decides the view's final
 * width. The given height fixes the rest of the geometry.
 */
#include "src/ui/SingleDanmu.h"

#include <algorithm>

#include "kit/media/ImageLoader.h"
#include "kit/ui/Image.h"
#include "kit/ui/TextMetrics.h"

namespace client {
namespace {
constexpr double kNameHeight = 13;
constexpr double kNameGap = 8;
constexpr double kTextRoom = 15;
// Room at the pill's left end for the avatar that overlaps it.
constexpr const char* kPillIndent = "        ";
}  // namespace

SingleDanmu::SingleDanmu(const kit::Rect& frame, const std::string& iconUrl, const std::string& text,
                         const std::string& name)
    : kit::View(frame) {
    build(iconUrl, text, name);
}

SingleDanmu::SingleDanmu(const kit::Rect& frame, const kit::Value& data) : kit::View(frame) {
    // An empty name still gets its label, and the pill keeps its place below the name row.
    build(data["icon"].stringValue(), data["contents"].stringValue(), "");
}

double SingleDanmu::getStringWidth(kit::Label& label) {
    label.numberOfLines = 0;
    return kit::TextMetrics::width(label.text(), label.font);
}

void SingleDanmu::build(const std::string& iconUrl, const std::string& text, const std::string& name) {
    const kit::Rect f = frame();
    const double h = f.height;

    nickname = std::make_shared<kit::Label>(kit::Rect{h + kNameGap, 0, 0, kNameHeight});
    nickname->setText(name);
    nickname->font = kit::Font::system(12);
    nickname->textColor = kit::Color{1.0, 0.5, 0, 1};
    nickname->textAlignment = kit::TextAlignment::Left;
    kit::Rect nameFrame = nickname->frame();
    nameFrame.width = static_cast<float>(getStringWidth(*nickname) + kTextRoom);
    nickname->setFrame(nameFrame);
    addSubview(nickname);

    const double pill = h - kNameHeight;
    // The pill takes the height left under the name and starts half its own height left of the
    // avatar's centre. For a view 40 high it is 27 high and starts at x 6.5, y 13.
    content = std::make_shared<kit::Label>(kit::Rect{h / 2 - pill / 2, kNameHeight, 0, pill});
    content->setText(kPillIndent + text);
    content->font = kit::Font::system(14);
    content->textColor = kit::Color::white();
    content->backgroundColor = kit::Color::rgb(0, 0, 0, 0.7);
    content->layer().cornerRadius = pill / 2;
    content->textAlignment = kit::TextAlignment::Left;
    kit::Rect pillFrame = content->frame();
    pillFrame.width = getStringWidth(*content) + kTextRoom;
    content->setFrame(pillFrame);
    addSubview(content);

    setFrame({f.x, f.y, h + std::max(nameFrame.width, pillFrame.width), h});

    avatar_ = std::make_shared<kit::ImageView>(kit::Rect{0, 0, h, h});
    avatar_->layer().cornerRadius = h / 2;
    avatar_->setClipsToBounds(true);
    kit::ImageLoader::shared().setImage(avatar_, iconUrl, kit::Image::named("us_headimage_default"));
    // Added last so that it is drawn over the pill's left end.
    addSubview(avatar_);
}

}  // namespace client
