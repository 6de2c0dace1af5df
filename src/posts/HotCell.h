#pragma once
// One featured question in the list: the asker's avatar, nickname and car,
// the question (at most 54 points of it), the time, and display-only like
// and comment counters.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/posts/HotPost.h"
#include "src/ui/ZanButton.h"

namespace client {

class HotCell : public kit::TableViewCell {
public:
    static constexpr double kMaxContentHeight = 54;

    HotCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    std::string_view className() const override { return "HotCell"; }

    std::shared_ptr<kit::ImageView> photoImage;
    std::shared_ptr<kit::Label> questionTag;
    std::shared_ptr<kit::Label> carType;
    std::shared_ptr<kit::Label> content;
    std::shared_ptr<kit::Label> timeDistance;
    std::shared_ptr<ZanButton> zanBtn;
    std::shared_ptr<ZanButton> commentBtn;
    bool isZan = false;

    const HotPost& post() const { return post_; }
    void setPost(HotPost post);
    // The question type's icon and colour in place of the avatar's.
    void setHotType(const std::string& type);

private:
    HotPost post_;
};

}  // namespace client
