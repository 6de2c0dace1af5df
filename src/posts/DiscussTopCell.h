#pragma once
// A one-line row: a small framed tag and a title.  The post list's sticky
// rows, the recommended list's pinned posts and a board's notice row.

#include <memory>
#include <string>

#include "src/posts/DiscussPost.h"
#include "src/posts/TopicCell.h"

namespace client {

class DiscussTopCell : public TopicCell {
public:
    static constexpr const char* kReuseIdentifier = "discussTopCell";
    static constexpr double kRowHeight = 36;

    explicit DiscussTopCell(kit::TableViewCellStyle style = kit::TableViewCellStyle::Default,
                            std::string reuseIdentifier = kReuseIdentifier);
    // A stand-alone row whose tag shows the text in grey ("公告" for a notice).
    static std::shared_ptr<DiscussTopCell> initWithTitle(const std::string& tagText);
    std::string_view className() const override { return "DiscussTopCell"; }

    std::shared_ptr<kit::Label> topTagLabel;
    std::shared_ptr<kit::Label> topTitleLabel;

    // A pinned post of the recommended list: its own label text and colour.
    const std::shared_ptr<DiscussPost>& post() const { return post_; }
    void setPost(std::shared_ptr<DiscussPost> post);
    // A sticky row of the post list: "置顶" in grey.
    const std::shared_ptr<DiscussPost>& tagPost() const { return tagPost_; }
    void setTagPost(std::shared_ptr<DiscussPost> post);

private:
    void paintTag(const std::string& text, kit::Color color);
    std::shared_ptr<DiscussPost> post_;
    std::shared_ptr<DiscussPost> tagPost_;
};

}  // namespace client
