#pragma once
// Requests to the main service ("QA_platform", service index 0): user
// information, questions, experts and certification, the followed cars, the
// community (boards, posts, topics), live rooms, car clubs, collections,
// search and the server configuration.
//
// Sources: WebService.cpp (users, questions, certification),
// WebService+Community.cpp (function 24), WebService+Live.cpp (the rest).
// Free texts marked "escaped" go through contentUTF8 before they are sent.

#include <cstdint>
#include <string>
#include <string_view>

#include "kit/foundation/Value.h"
#include "src/net/RequestBlocks.h"

namespace client {

class WebService {
public:
    // Doubles backslashes, escapes double quotes, turns "+" into "%2B", then
    // percent-escapes what may not stand in a URL (so "+" arrives as %252B).
    static std::string contentUTF8(std::string_view text);

    // ---- Users, questions, experts and certification ----
    static void getUserInfomationWithUserID(const std::string& userID, Success success, Failure failure);
    static void askQuestionWithUserID(const std::string& userID, int op_type, int is_new, int ctype,
                                      const std::string& content, Success success, Failure failure);
    static void getUnanswerdQuestionWithType(int type, Success success, Failure failure);
    static void grabAnswerWithQID(const std::string& qid, double longitude, double latitude, Success success,
                                  Failure failure);
    static void chooseAnswerWithQID(const std::string& qid, const std::string& answerUID, int handletype,
                                    Success success, Failure failure);
    static void feedbackWithEmail(const std::string& email, const std::string& content, Success success,
                                  Failure failure);
    static void getCarTypesuccess(Success success, Failure failure);
    static void commentScoreForUserID(const std::string& userID, std::int64_t tagID, Success success,
                                      Failure failure);
    static void getQuestionListWithType(int op_type, std::int64_t contentID, std::int64_t page, int qType,
                                        Success success, Failure failure);
    static void getRankingWithRankType(int rankType, int timeType, Success success, Failure failure);
    static void getTagssuccess(Success success, Failure failure);
    static void UpdatapCarWithCarID(std::int64_t carID, Success success, Failure failure);
    // Always an upload ("ftype" is present); "fsuffix" only when not empty.
    static void CarFriendCertificationWithCarID(std::int64_t carID, int type, int ftype, const std::string& fsuffix,
                                                int is_third_party, Success success, Failure failure);
    static void ExpertCertificationWithPhone(const std::string& phone, int type, int ftype,
                                             const std::string& fsuffix, int is_third_party, Success success,
                                             Failure failure);
    static void PostQuestionToServiceWithQid(const std::string& qid, int op_type, int is_new, int is_first_reply,
                                             const std::string& content, const std::string& uid_to,
                                             Success success, Failure failure);
    // mtype 1 is text (escaped); 2 and 3 carry media and ask the server not to decode.
    static void PostConversationContentToServiceWithQid(
        const std::string& qid, int qtype, int rqid, int op_type, int is_new, int is_first_reply,
        const std::string& uid_to, const std::string& uid_self, const std::string& customer_service_uid, int mtype,
        const std::string& content, const std::string& imageUri, const std::string& extra, int duration,
        Success success, Failure failure);
    // Without an id array nothing is sent and the failure block hears of it.
    static void clickZanWithType(int type, const kit::Value& IDs, Success success, Failure failure);
    static void questionCommentWithID(const std::string& ID, const std::string& content, int type, Success success,
                                      Failure failure);
    // op_type 1 add, 2 certify with the staged car photo ("fsuffix" "jpg"),
    // 3 remove, 4 make default, 5 list.  An empty suffix leaves "fsuffix" out.
    static void attentionCarWithcar_type_ids(std::int64_t car_type_id, int op_type, int cert_type,
                                             const std::string& fsuffix, Success success, Failure failure);
    static void ExpertCertificationWithop_type(int op_type, int cert_type, const std::string& fsuffix,
                                               Success success, Failure failure);
    // On the account service (index 2).
    static void UpdataRef_phone(const std::string& phone, Success success, Failure failure);
    static void userDeliverManuscriptWithDialog(const kit::Value& dialog, Success success, Failure failure);
    static void getManuscriptWithOp_type(int op_type, std::int64_t page, Success success, Failure failure);

    // ---- Community: boards, posts, topics (function 24) ----
    static void getTagsOfCommunityWithOp_type(int op_type, int role, int flag, Success success, Failure failure);
    static void CommunityPlateHandleWithOp_type(int op_type, int atype, std::int64_t tagID, Success success,
                                                Failure failure);
    static void PlateManagerApplyRole(int role, std::int64_t tagID, const std::string& content, Success success,
                                      Failure failure);
    static void getPlateDetailInfoWithTagID(std::int64_t tagID, Success success, Failure failure);
    // The text goes under "topic".
    static void handlePostWithEtype(int etype, std::int64_t tagID, std::int64_t pid, const std::string& content,
                                    std::int64_t index, Success success, Failure failure);
    static void getUserLatestDiscussionPostsWithOp_type(int op_type, std::int64_t page, int atype,
                                                        const std::string& pf_uid, Success success,
                                                        Failure failure);
    static void getUserDiscussionPostsWithOp_type(int op_type, std::int64_t page, const std::string& pf_uid,
                                                  Success success, Failure failure);
    static void getDiscussionPostsWithOp_type(int op_type, std::int64_t page, std::int64_t pid, int flag,
                                              Success success, Failure failure);
    static void getDiscussionPostsWithOp_typeOrder(int op_type, std::int64_t page, std::int64_t pid, int order,
                                                   Success success, Failure failure);
    static void getCommunityPostsWithtagID(std::int64_t tagID, int op_type, std::int64_t page, std::int64_t pid,
                                           int order, std::int64_t topicID, Success success, Failure failure);
    static void getCommunityPostsWithtagID(std::int64_t tagID, int op_type, std::int64_t page, std::int64_t pid,
                                           int order, Success success, Failure failure);
    static void getCommunityPostsWithtagID(std::int64_t tagID, int op_type, std::int64_t page, std::int64_t pid,
                                           Success success, Failure failure);
    static void getRecommendPostsWithPageid(std::int64_t page, Success success, Failure failure);
    static void getFocusPlatePostsWithPageID(std::int64_t page, Success success, Failure failure);
    // Missing or empty arrays are sent as empty arrays.
    static void submitDiscussPostWithTopic(const std::string& topic, const std::string& content,
                                           const kit::Value& urls, const kit::Value& tags, std::int64_t plateID,
                                           int anonymous, const std::string& voice_data, int flag,
                                           const kit::Value& cars, Success success, Failure failure);
    static void submitResponsePostWithPostID(int pid, int index, const std::string& content, const kit::Value& urls,
                                             int isAnonymous, const std::string& voice_data, int flag,
                                             const kit::Value& cars, Success success, Failure failure);
    static void postCommentAppreciateWithpostID(int pid, int index, const std::string& commentsUID,
                                                Success success, Failure failure);
    static void getCommunityTopicListPage(std::int64_t page, Success success, Failure failure);
    static void getCommunityTopicDetailWithTopicID(std::int64_t topicID, Success success, Failure failure);
    static void getCommunityTopicHotRankWithTopicID(std::int64_t topicID, Success success, Failure failure);

    // ---- Configuration, live rooms, car clubs, collections, search ----
    static void getCommonConfigsuccess(Success success, Failure failure);
    static void getAppUpdateInfosuccess(Success success, Failure failure);
    static void getLiveListWithPage(std::int64_t page, int type, Success success, Failure failure);
    static void createLiveWithTitle(const std::string& title, const std::string& coverUrl, int status, int bitrate,
                                    int orientation, Success success, Failure failure);
    // The bit rate is taken but the service does not want it.
    static void orderLiveWithTitle(const std::string& title, const std::string& coverUrl, int status,
                                   std::int64_t time, int bitrate, Success success, Failure failure);
    static void updateLiveStatus(int status, const std::string& liveID, Success success, Failure failure);
    static void checkLiveAvailabelLiveID(const std::string& liveID, Success success, Failure failure);
    static void getLiveCommentWithPage(std::int64_t page, const std::string& liveID, Success success,
                                       Failure failure);
    static void commentLiveWithcontent(const std::string& content, std::int64_t index, const std::string& liveID,
                                       Success success, Failure failure);
    static void createChatroomWithop_type(int op_type, Success success, Failure failure);
    // Types: 1 a post, 2 an article.
    static void collectionWithType(int type, std::int64_t itemID, Success success, Failure failure);
    // A missing id array is sent as an empty one.
    static void cancelCollectionWithType(int type, const kit::Value& itemIDs, Success success, Failure failure);
    static void getCollectionListWithType(int type, std::int64_t pageid, Success success, Failure failure);
    static void searchResultWithType(int type, std::int64_t pageID, const std::string& content, Success success,
                                     Failure failure);
    static void getCarFriendListWithBrandID(std::int64_t brandID, Success success, Failure failure);
    static void cheerCarSeriesWithSeriesID(std::int64_t seriesID, Success success, Failure failure);
    static void getCarSeriesFoundationWithBrandID(std::int64_t ID, Success success, Failure failure);

private:
    // The common transport with handle 0, shandle 1 on the given service.
    static void send(Effect effect, std::int64_t funid, kit::Value params, Success success, Failure failure,
                     int service = 0);
};

}  // namespace client
