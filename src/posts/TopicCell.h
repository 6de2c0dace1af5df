#pragma once
// The base row of every post and reply: the views its subclasses place and
// fill (avatar, name, age, car, text with links, title, like and reply counts).

#include <memory>

#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/ui/UserImageView.h"
#include "src/ui/ZanButton.h"

namespace client {

class TopicCell : public kit::TableViewCell {
public:
    using kit::TableViewCell::TableViewCell;
    std::string_view className() const override { return "TopicCell"; }

    std::shared_ptr<UserImageView> photoImage;
    std::shared_ptr<kit::Label> nickName;
    std::shared_ptr<kit::Label> timeDistance;
    std::shared_ptr<kit::Label> carType;
    std::shared_ptr<kit::Label> content;
    std::shared_ptr<kit::Label> topicLabel;
    std::shared_ptr<ZanButton> zanBtn;
    std::shared_ptr<ZanButton> commentBtn;
    bool isZan = false;
};

}  // namespace client
