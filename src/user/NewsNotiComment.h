#pragma once
// A reply to the user's article comment, as the floor cell draws it and as
// an answer to it names it: the article, the floor, its writer and text.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"
#include "src/posts/ArticleComment.h"

namespace client {

class NewsNotiComment : public ArticleComment {
public:
    // A row of "comments".
    explicit NewsNotiComment(const kit::Value& row);
    Shown shownComment() const override { return shown_; }

    std::int32_t aid() const { return shown_.aid; }
    std::int32_t index() const { return shown_.index; }
    const std::string& nickname() const { return shown_.nickname; }
    const std::string& content() const { return shown_.content; }
    // As the row gave it (sent back as given).
    const kit::Value& uid() const { return uid_; }

private:
    Shown shown_;
    kit::Value uid_;
};

}  // namespace client
