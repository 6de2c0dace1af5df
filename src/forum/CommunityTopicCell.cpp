/*
 * Creates the labels and icon once and refills them for each topic, while the tags are removed and
 * made again every time. The order in setModel matters: the count text is set, its label shrunk to
 * fit, and only then are the tags placed from the label's right edge. Tags are recognised by type
 * alone, as buttons lying directly in the content view.
 */
#include "src/forum/CommunityTopicCell.h"

#include <cmath>

#include "kit/foundation/Screen.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/AttributedString.h"

namespace client {

namespace {

const kit::Color kTopicCountOrange = kit::Color::rgb(255, 130, 0);
constexpr double kTagWidth = 44.5;
// Leaves 5.5 points between two tags of 44.5.
constexpr double kTagStep = 50;

}  // namespace

CommunityTopicCell::CommunityTopicCell(const std::string& reuseIdentifier)
    : kit::TableViewCell(kit::TableViewCellStyle::Default, reuseIdentifier) {
    mainLayout();
}

void CommunityTopicCell::mainLayout() {
    const double w = kit::Screen::main().width;
    backgroundColor = kit::Color::white();
    auto selected = std::make_shared<kit::View>();
    selected->backgroundColor = kit::Color::rgb(217, 217, 217);
    setSelectedBackgroundView(selected);
    photoImage = std::make_shared<kit::ImageView>(kit::Rect(12, 20, 50, 50));
    photoImage->layer().cornerRadius = 25;
    photoImage->setClipsToBounds(true);
    contentView()->addSubview(photoImage);
    topicLabel = std::make_shared<kit::Label>(kit::Rect(78, 12, w - 98, 20));
    topicLabel->font = kit::Font::system(15);
    contentView()->addSubview(topicLabel);
    contentLabel = std::make_shared<kit::Label>(kit::Rect(78, 36, w - 98, 20));
    contentLabel->font = kit::Font::system(13);
    contentLabel->textColor = kit::Color::lightGray();
    contentView()->addSubview(contentLabel);
    discussNumberLabel = std::make_shared<kit::Label>(kit::Rect(78, 60, w - 98, 20));
    discussNumberLabel->font = kit::Font::system(12);
    contentView()->addSubview(discussNumberLabel);
}

void CommunityTopicCell::setModel(const TopicModel& topic) {
    model = topic;
    kit::ImageLoader::shared().setImage(photoImage, topic.iconString, kit::Image::named("di_plate_icon_normal"));
    contentLabel->setText(topic.topicBrief);
    topicLabel->setText(topic.topicTitle);

    // The number and its blank in orange, "讨论" as the rest.
    kit::TextAttributes orange;
    orange.color = kTopicCountOrange;
    kit::AttributedString count(std::to_string(topic.topicPostNum) + " ", orange);
    count.append("讨论");
    discussNumberLabel->numberOfLines = 0;
    discussNumberLabel->setAttributedText(std::move(count));
    const kit::Rect f = discussNumberLabel->frame();
    // The huge width lets the text measure itself without wrapping, and rounding up keeps a
    // fraction of a point from cutting off the last character.
    discussNumberLabel->setFrame({f.x, f.y, std::ceil(discussNumberLabel->sizeThatFits({1e6, f.height}).width), f.height});

    // A reused row drops the tags of its previous topic.
    const auto subviews = contentView()->subviews();
    for (const auto& sub : subviews) {
        // Any button placed directly in the content view is taken for a tag, so a permanent one
        // added there would vanish on the next setModel.
        if (std::dynamic_pointer_cast<kit::Button>(sub)) sub->removeFromSuperview();
    }
    const kit::Rect n = discussNumberLabel->frame();
    // A count 80 points wide starting at 78 puts the first tag at 164. The 2.5 centres a 15-point
    // tag on the 20-point label.
    kit::Rect place{n.x + n.width + 6, n.y + 2.5, kTagWidth, 15};
    if (topic.awardsCount != 0) {
        setTagName("有奖品", place, "di_topic_type_bg_orange");
        // With a prize tag at 164 the anonymous one goes to 214; without it, the anonymous tag
        // takes 164 itself.
        place.x += kTagStep;
    }
    if (topic.isAnonymous == 1) setTagName("匿名", place, "di_topic_type_bg_gray");
}

// Adds no target: the button serves for its background and title, and its type lets setModel find
// it again.
std::shared_ptr<kit::Button> CommunityTopicCell::setTagName(const std::string& name, const kit::Rect& frame,
                                                            const std::string& backImage) {
    auto tag = std::make_shared<kit::Button>(kit::Button::Type::Custom);
    tag->setFrame(frame);
    tag->setBackgroundImage(kit::Image::named(backImage));
    tag->setTitle(name);
    tag->titleLabel()->font = kit::Font::system(12);
    tag->titleEdgeInsets = {0, 3, 0, 0};
    contentView()->addSubview(tag);
    return tag;
}

}  // namespace client
