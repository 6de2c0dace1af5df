#pragma once
// One comment under a featured question: avatar, nickname, relative time
// and the comment text, which a long press offers to copy.

#include <memory>
#include <string>

#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableViewCell.h"
#include "src/posts/QuestionCommentPost.h"
#include "src/ui/CopyLabel.h"

namespace client {

class QuentionCommentCell : public kit::TableViewCell {
public:
    QuentionCommentCell(kit::TableViewCellStyle style, std::string reuseIdentifier);
    std::string_view className() const override { return "QuentionCommentCell"; }

    std::shared_ptr<kit::ImageView> photoImage;
    std::shared_ptr<kit::Label> nickName;
    std::shared_ptr<kit::Label> timeDistance;
    std::shared_ptr<CopyLabel> content;

    const QuestionCommentPost& post() const { return post_; }
    void setPost(QuestionCommentPost post);

private:
    QuestionCommentPost post_;
};

}  // namespace client
