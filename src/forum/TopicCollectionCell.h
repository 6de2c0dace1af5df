#pragma once
// A tile of the hot strips: a topic's picture with its name and post count,
// a board's picture with "%@专区" on a dark band, or the live entrance.
// Filling it sets every look it changes, so a reused tile shows only its
// new item.

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/CollectionViewCell.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "src/posts/PostTag.h"
#include "src/posts/TopicModel.h"

namespace client {

class TopicCollectionCell : public kit::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "topicCollectionCell_identifier";
    static constexpr double kTileHeight = 104;
    static constexpr double kTopicWidth = 164;
    static constexpr double kSquareWidth = 104;
    static constexpr double kFadeIn = 0.5;

    explicit TopicCollectionCell(const kit::Rect& frame = {0, 0, kTopicWidth, kTileHeight});
    std::string_view className() const override { return "TopicCollectionCell"; }

    // A topic's name without the marks around it: the first and last
    // character of a name wrapped in "#"; a shorter or unwrapped name whole.
    static std::string shownTitle(const std::string& topicTitle);

    std::shared_ptr<kit::ImageView> imageView;
    std::shared_ptr<kit::Label> discussNumLabel;
    std::shared_ptr<kit::Label> titleLabel;
    const std::optional<TopicModel>& model() const { return model_; }
    const std::optional<PostTag>& postModel() const { return postModel_; }

    void setModel(TopicModel model);
    void setPostModel(PostTag tag);
    // The live entrance: its picture, no texts.
    void setLiveEntrance();

private:
    // Topic tiles: texts over the picture, in the tile's own type.
    void resetTitle();
    void load(const std::string& address, bool fadeIn);

    std::optional<TopicModel> model_;
    std::optional<PostTag> postModel_;
    // The address the tile waits for; a late picture of another is dropped.
    std::string wanted_;
};

}  // namespace client
