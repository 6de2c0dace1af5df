#pragma once
// Requests to the news service: home and group feeds, article detail and
// comments, the user's channels, comments and replies on articles, the
// user's news comments and likes.  Texts are percent-escaped.

#include <string>

#include "kit/foundation/Value.h"
#include "src/net/RequestBlocks.h"
#include "src/net/WebService.h"

namespace client {

// Adds its own operations to the main service's facade and uses none of the inherited ones.
class NewsRequest : public WebService {
public:
    static void getHomeNewsWithType(int type, int tagID, int pageID, Success success, Failure failure);
    static void getGroupNewsWithgroupID(int groupID, int pageID, Success success, Failure failure);
    // type 1, page 0: the article and its hot comments; type 2: a comment page.
    static void getNewsDetailWithType(int type, int aid, int pageID, Success success, Failure failure);
    // type 1 reads the user's channels; any other type stores the tag ids and
    // needs the array (without it nothing is sent and the failure block hears of it).
    static void updateNewsTagsWithType(int type, const kit::Value& tagsID, Success success, Failure failure);
    static void commentsNewsDetailWithType(int type, int newsID, const std::string& comments, Success success,
                                           Failure failure);
    static void getNewsCommentsWithPage(int page, Success success, Failure failure);
    // A reply to a comment floor; `uid` (the replied author's id) is sent as given, an absent one as "".
    static void commentsNewsCommentsWithType(int type, int newsID, int refFloorNum, const std::string& refNickname,
                                             const std::string& refComment, const std::string& comments,
                                             const kit::Value& uid, Success success, Failure failure);
    // type 1 likes the article (aid 0, IDs holding the article id); type 2 likes
    // comment floors.  Without the id array nothing is sent and the failure block hears of it.
    static void clickFavouritesWithType(int type, int aid, const kit::Value& IDs, Success success, Failure failure);
};

}  // namespace client
