/*
 * Turns each news operation into a parameter dictionary and passes it, with both callbacks moved
 * along, to RequestParams::send under service index 3. The function number picks the group: 1 for
 * feeds, 2 for an article, 3 for channels, 4 for comments and 5 for likes. Within a group,
 * "op_type" or "ctype" tells the operations apart. Functions 3 and 4 serve both reading and
 * storing, so the Effect has to be chosen per call and can't be derived from the function number.
 */
#include "src/net/NewsRequest.h"

#include <utility>

#include "src/net/RequestParams.h"

namespace client {

namespace {

constexpr int kNewsService = 3;

}  // namespace

void NewsRequest::getHomeNewsWithType(int type, int tagID, int pageID, Success success, Failure failure) {
    RequestParams::send(Effect::Reads, kNewsService, 1, {{"op_type", type}, {"page_id", pageID}, {"tag_id", tagID}},
                        std::move(success), std::move(failure));
}

void NewsRequest::getGroupNewsWithgroupID(int groupID, int pageID, Success success, Failure failure) {
    // Shares function 1 with the home feeds; the fixed op_type 3 and "collection_id" in place of
    // "tag_id" make it a group's feed.
    RequestParams::send(Effect::Reads, kNewsService, 1,
                        {{"op_type", 3}, {"collection_id", groupID}, {"page_id", pageID}}, std::move(success),
                        std::move(failure));
}

void NewsRequest::getNewsDetailWithType(int type, int aid, int pageID, Success success, Failure failure) {
    RequestParams::send(Effect::Reads, kNewsService, 2, {{"op_type", type}, {"aid", aid}, {"page_id", pageID}},
                        std::move(success), std::move(failure));
}

void NewsRequest::updateNewsTagsWithType(int type, const kit::Value& tagsID, Success success, Failure failure) {
    // Reading comes before the array check, so a caller with type 1 may pass a null tagsID.
    if (type == 1) {
        RequestParams::send(Effect::Reads, kNewsService, 3, {{"op_type", 1}}, std::move(success), std::move(failure));
        return;
    }
    // An empty array passes this check and is sent; anything that isn't an array ends here.
    if (!tagsID.isArray()) {
        RequestParams::failMissingArray(failure, "updateNewsTagsWithType", "tag id");
        return;
    }
    RequestParams::send(Effect::Changes, kNewsService, 3, {{"op_type", type}, {"tag_ids", tagsID}}, std::move(success),
                        std::move(failure));
}

void NewsRequest::commentsNewsDetailWithType(int type, int newsID, const std::string& comments, Success success,
                                             Failure failure) {
    // The text is escaped before it enters the dictionary, so "a b" travels as "a%20b".
    kit::Value comment{{"comment", RequestParams::percentEscaped(comments)}, {"aid", newsID}};
    RequestParams::send(Effect::Changes, kNewsService, 4, {{"comments", std::move(comment)}, {"ctype", type}},
                        std::move(success), std::move(failure));
}

void NewsRequest::getNewsCommentsWithPage(int page, Success success, Failure failure) {
    // The same function as posting a comment; ctype 3 asks for the list. The page key here is
    // "pageid", while the feeds use "page_id".
    RequestParams::send(Effect::Reads, kNewsService, 4, {{"pageid", page}, {"ctype", 3}}, std::move(success),
                        std::move(failure));
}

void NewsRequest::commentsNewsCommentsWithType(int type, int newsID, int refFloorNum, const std::string& refNickname,
                                               const std::string& refComment, const std::string& comments,
                                               const kit::Value& uid, Success success, Failure failure) {
    // The three texts are escaped one by one and the numbers go as they are. A null uid is
    // replaced by "", so "refUid" is present in every reply.
    kit::Value comment{{"aid", newsID},
                       {"refFloorNum", refFloorNum},
                       {"refNickname", RequestParams::percentEscaped(refNickname)},
                       {"refComment", RequestParams::percentEscaped(refComment)},
                       {"comment", RequestParams::percentEscaped(comments)},
                       {"refUid", uid.isNull() ? kit::Value("") : uid}};
    RequestParams::send(Effect::Changes, kNewsService, 4, {{"comments", std::move(comment)}, {"ctype", type}},
                        std::move(success), std::move(failure));
}

void NewsRequest::clickFavouritesWithType(int type, int aid, const kit::Value& IDs, Success success, Failure failure) {
    // Checked before anything is moved, so the failure block is still whole when failMissingArray
    // copies it.
    if (!IDs.isArray()) {
        RequestParams::failMissingArray(failure, "clickFavouritesWithType", "id");
        return;
    }
    RequestParams::send(Effect::Changes, kNewsService, 5, {{"op_type", type}, {"aid", aid}, {"favor_ids", IDs}},
                        std::move(success), std::move(failure));
}

}  // namespace client
