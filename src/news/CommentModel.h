#pragma once
// One comment (a floor) under a news article, read from the news service's
// comment dictionary (an entry of "hotComments", of a comment page's
// "comments", or a reply notice's comment).  The quoted line and the age
// text are worked out once, when it is read.

#include <cstdint>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"
#include "src/posts/ArticleComment.h"

namespace client {

class CommentModel : public ArticleComment {
public:
    CommentModel() = default;
    // Cleans the dictionary's top-level nulls in place and keeps it.
    explicit CommentModel(kit::Value& data);
    explicit CommentModel(kit::Value&& data) : CommentModel(data) {}

    kit::Value dataSource;
    std::string headUrl;
    bool isExpert = false;
    std::string nickname;
    std::string carType;
    // Empty for comments 360 days old or more.
    std::optional<std::string> time;
    // As the dictionary holds it (a text or a number).
    kit::Value uid;
    int aid = 0;
    std::string content;
    int favourites = 0;
    int index = 0;  // the floor number, also what a like or a quote names
    std::string responseString;
    int refFloorNum = 0;
    std::string refNickname;
    std::string refContent;
    std::string achiveIcon;
    std::string achiveTitle;

    // The age text of a comment `ageMs` milliseconds old; nothing from 360 days on.
    static std::optional<std::string> ageText(std::int64_t ageMs);

    Shown shownComment() const override;
};

}  // namespace client
