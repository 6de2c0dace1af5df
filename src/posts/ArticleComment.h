#pragma once
// An article comment as the floor cell shows it.  The news folder's comment
// record implements it, so the floor cell draws article comments without
// knowing the news folder.

#include <cstdint>
#include <string>

namespace client {

class ArticleComment {
public:
    // What the article form of the floor cell shows and likes.
    struct Shown {
        std::string headUrl;
        bool isExpert = false;
        std::int32_t index = 0;  // the floor number, also what a like names
        std::string nickname;
        std::string carType;
        std::string content;
        std::string responseString;  // the quoted floor's line, "" for none
        std::string time;
        std::int32_t favourites = 0;
        std::string achiveIcon;
        std::string achiveTitle;
        std::int32_t aid = 0;  // the article
    };

    virtual ~ArticleComment() = default;
    virtual Shown shownComment() const = 0;
};

}  // namespace client
