#pragma once
// A row of the hot topics list: the topic's icon, name, introduction and
// post count, with a "有奖品" and an "匿名" tag where they apply.

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/posts/TopicModel.h"

namespace client {

class CommunityTopicCell : public kit::TableViewCell {
public:
    static constexpr const char* kReuseId = "communityTopicCell";

    explicit CommunityTopicCell(const std::string& reuseIdentifier);
    std::string_view className() const override { return "CommunityTopicCell"; }

    std::shared_ptr<kit::ImageView> photoImage;
    std::shared_ptr<kit::Label> topicLabel;
    std::shared_ptr<kit::Label> discussNumberLabel;
    std::shared_ptr<kit::Label> contentLabel;
    std::optional<TopicModel> model;

    void setModel(const TopicModel& topic);
    std::shared_ptr<kit::Button> setTagName(const std::string& name, const kit::Rect& frame,
                                            const std::string& backImage);

private:
    void mainLayout();
};

}  // namespace client
