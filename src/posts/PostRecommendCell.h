#pragma once
// A post of the community home's recommended list: a lighter post cell with
// the avatar, name, reply count, the chip of the board that recommends it,
// a web post's title and cover, the text and a row of square pictures, and
// the voice clip.  The chip opens the board through the delegate.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "src/posts/DiscussCell.h"

namespace client {

class PostRecommendCell : public DiscussCell {
public:
    static constexpr const char* kReuseIdentifier = "PostRecommendCell";

    explicit PostRecommendCell(std::string reuseIdentifier = kReuseIdentifier);
    std::string_view className() const override { return "PostRecommendCell"; }

    const std::shared_ptr<DiscussPost>& recommendPost() const { return post_; }
    void setRecommendPost(std::shared_ptr<DiscussPost> post);
    std::shared_ptr<ZanButton> recommendPlate;
    std::shared_ptr<kit::ImageView> recommendImageBg;

    // The board chip's action.
    void tagSelect();

private:
    void layoutRecommend();
    bool chipWired_ = false;
};

}  // namespace client
