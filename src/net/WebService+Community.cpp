// Community operations of WebService: boards, posts, replies, likes and
// topics.  They all share function 24 and are told apart by "op_type".

#include <utility>

#include "src/net/WebService.h"
#include "src/net/RequestParams.h"

namespace client {

namespace {

constexpr std::int64_t kCommunity = 24;

}  // namespace

// The caller's op_type picks which list of boards is read; role and flag are sent along whatever
// it is.
void WebService::getTagsOfCommunityWithOp_type(int op_type, int role, int flag, Success success, Failure failure) {
    send(Effect::Reads, kCommunity, {{"op_type", op_type}, {"role", role}, {"flag", flag}}, std::move(success),
         std::move(failure));
}

// The action is the caller's op_type, and it goes as a change whichever is passed, so an identical
// call is held back while the first is out. A read doesn't belong here.
void WebService::CommunityPlateHandleWithOp_type(int op_type, int atype, std::int64_t tagID, Success success,
                                                 Failure failure) {
    send(Effect::Changes, kCommunity, {{"op_type", op_type}, {"atype", atype}, {"tag_id", tagID}}, std::move(success),
         std::move(failure));
}

void WebService::PlateManagerApplyRole(int role, std::int64_t tagID, const std::string& content, Success success,
                                       Failure failure) {
    // The op_type is fixed at 12, so the caller chooses just the role and the board. The free text
    // goes through contentUTF8, as the texts of posts and replies do.
    send(Effect::Changes, kCommunity,
         {{"op_type", 12}, {"role", role}, {"tag_id", tagID}, {"content", contentUTF8(content)}}, std::move(success),
         std::move(failure));
}

// Reads one board by its id alone; op_type 13 is fixed.
void WebService::getPlateDetailInfoWithTagID(std::int64_t tagID, Success success, Failure failure) {
    send(Effect::Reads, kCommunity, {{"op_type", 13}, {"tag_id", tagID}}, std::move(success), std::move(failure));
}

void WebService::handlePostWithEtype(int etype, std::int64_t tagID, std::int64_t pid, const std::string& content,
                                     std::int64_t index, Success success, Failure failure) {
    // All handling of a post shares op_type 15, and "etype" says which action is meant. The
    // content argument travels under the key "topic", not "content", so keep the two apart when
    // changing this dictionary.
    send(Effect::Changes, kCommunity,
         {{"op_type", 15},
          {"etype", etype},
          {"pid", pid},
          {"tag_id", tagID},
          {"topic", contentUTF8(content)},
          {"index", index}},
         std::move(success), std::move(failure));
}

// Differs from getUserDiscussionPostsWithOp_type in sending "atype" as well. The user whose posts
// are read is named by pf_uid.
void WebService::getUserLatestDiscussionPostsWithOp_type(int op_type, std::int64_t page, int atype,
                                                         const std::string& pf_uid, Success success,
                                                         Failure failure) {
    send(Effect::Reads, kCommunity, {{"op_type", op_type}, {"pageid", page}, {"atype", atype}, {"pf_uid", pf_uid}},
         std::move(success), std::move(failure));
}

void WebService::getUserDiscussionPostsWithOp_type(int op_type, std::int64_t page, const std::string& pf_uid,
                                                   Success success, Failure failure) {
    // No "atype" key is sent here at all, which is not the same as sending it with the value 0.
    send(Effect::Reads, kCommunity, {{"op_type", op_type}, {"pageid", page}, {"pf_uid", pf_uid}}, std::move(success),
         std::move(failure));
}

// Twin of getDiscussionPostsWithOp_typeOrder: the same parameter types in the same order, but the
// fourth number goes out as "flag" here and as "order" there. Two overloads could not be told
// apart, hence the separate names. Swapping one for the other compiles and silently sends a
// different key.
void WebService::getDiscussionPostsWithOp_type(int op_type, std::int64_t page, std::int64_t pid, int flag,
                                               Success success, Failure failure) {
    send(Effect::Reads, kCommunity, {{"op_type", op_type}, {"pageid", page}, {"pid", pid}, {"flag", flag}},
         std::move(success), std::move(failure));
}

void WebService::getDiscussionPostsWithOp_typeOrder(int op_type, std::int64_t page, std::int64_t pid, int order,
                                                    Success success, Failure failure) {
    send(Effect::Reads, kCommunity, {{"op_type", op_type}, {"pageid", page}, {"pid", pid}, {"order", order}},
         std::move(success), std::move(failure));
}

// The full form that both shorter overloads end in, so a change to the dictionary reaches all
// three. The topic's id is sent as "theme_id", the key the topic detail and hot rank requests use
// too.
void WebService::getCommunityPostsWithtagID(std::int64_t tagID, int op_type, std::int64_t page, std::int64_t pid,
                                            int order, std::int64_t topicID, Success success, Failure failure) {
    send(Effect::Reads, kCommunity,
         {{"op_type", op_type},
          {"pageid", page},
          {"pid", pid},
          {"tag_id", tagID},
          {"order", order},
          {"theme_id", topicID}},
         std::move(success), std::move(failure));
}

void WebService::getCommunityPostsWithtagID(std::int64_t tagID, int op_type, std::int64_t page, std::int64_t pid,
                                            int order, Success success, Failure failure) {
    // Fills in topic 0. "theme_id" is still sent, with the value 0, not left out. The callbacks
    // are moved at each hop, so forwarding doesn't copy them.
    getCommunityPostsWithtagID(tagID, op_type, page, pid, order, 0, std::move(success), std::move(failure));
}

void WebService::getCommunityPostsWithtagID(std::int64_t tagID, int op_type, std::int64_t page, std::int64_t pid,
                                            Success success, Failure failure) {
    // Fills in order 0 and goes through the overload above it. A call with tag 7, op_type 2, page
    // 1 and pid 0 therefore sends tag_id 7, op_type 2, pageid 1, pid 0, order 0 and theme_id 0.
    getCommunityPostsWithtagID(tagID, op_type, page, pid, 0, std::move(success), std::move(failure));
}

// Paged like the followed boards' posts below; only the op_type, 21 here and 20 there, separates
// the two requests.
void WebService::getRecommendPostsWithPageid(std::int64_t page, Success success, Failure failure) {
    send(Effect::Reads, kCommunity, {{"op_type", 21}, {"pageid", page}}, std::move(success), std::move(failure));
}

void WebService::getFocusPlatePostsWithPageID(std::int64_t page, Success success, Failure failure) {
    send(Effect::Reads, kCommunity, {{"op_type", 20}, {"pageid", page}}, std::move(success), std::move(failure));
}

void WebService::submitDiscussPostWithTopic(const std::string& topic, const std::string& content,
                                            const kit::Value& urls, const kit::Value& tags, std::int64_t plateID,
                                            int anonymous, const std::string& voice_data, int flag,
                                            const kit::Value& cars, Success success, Failure failure) {
    // A new post is op_type 3, with the board's id under "tag_id". The three lists go through
    // listOrEmpty, so a caller without pictures, tags or cars may pass null and the service still
    // gets an array under each key. The title and the content pass through contentUTF8, while
    // voice_data goes as it is.
    send(Effect::Changes, kCommunity,
         {{"op_type", 3},
          {"topic", contentUTF8(topic)},
          {"content", contentUTF8(content)},
          {"urls", RequestParams::listOrEmpty(urls)},
          {"tags", RequestParams::listOrEmpty(tags)},
          {"tag_id", plateID},
          {"anonymous", anonymous},
          {"voice_data", voice_data},
          {"flag", flag},
          {"cars", RequestParams::listOrEmpty(cars)}},
         std::move(success), std::move(failure));
}

void WebService::submitResponsePostWithPostID(int pid, int index, const std::string& content, const kit::Value& urls,
                                              int isAnonymous, const std::string& voice_data, int flag,
                                              const kit::Value& cars, Success success, Failure failure) {
    // A reply is op_type 4. It names its post by "pid" and so carries no title, tags or board id;
    // the remaining fields match those of a new post, including the empty array for a missing
    // list.
    send(Effect::Changes, kCommunity,
         {{"op_type", 4},
          {"pid", pid},
          {"urls", RequestParams::listOrEmpty(urls)},
          {"content", contentUTF8(content)},
          {"index", index},
          {"anonymous", isAnonymous},
          {"voice_data", voice_data},
          {"flag", flag},
          {"cars", RequestParams::listOrEmpty(cars)}},
         std::move(success), std::move(failure));
}

void WebService::postCommentAppreciateWithpostID(int pid, int index, const std::string& commentsUID,
                                                 Success success, Failure failure) {
    // The like names its target by three values together: the post, the index and the comment
    // author's id, which travels as "pf_uid".
    send(Effect::Changes, kCommunity, {{"op_type", 5}, {"pid", pid}, {"pf_uid", commentsUID}, {"index", index}},
         std::move(success), std::move(failure));
}

void WebService::getCommunityTopicListPage(std::int64_t page, Success success, Failure failure) {
    send(Effect::Reads, kCommunity, {{"op_type", 17}, {"pageid", page}}, std::move(success), std::move(failure));
}

// Detail and hot rank send the same "theme_id"; op_type 18 asks for the detail and 19 for the
// rank.
void WebService::getCommunityTopicDetailWithTopicID(std::int64_t topicID, Success success, Failure failure) {
    send(Effect::Reads, kCommunity, {{"op_type", 18}, {"theme_id", topicID}}, std::move(success), std::move(failure));
}

void WebService::getCommunityTopicHotRankWithTopicID(std::int64_t topicID, Success success, Failure failure) {
    send(Effect::Reads, kCommunity, {{"op_type", 19}, {"theme_id", topicID}}, std::move(success), std::move(failure));
}

}  // namespace client
