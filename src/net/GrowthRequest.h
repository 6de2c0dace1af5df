#pragma once
// Requests to the growth service: earning actions, a user's growth data and
// sign-in state, treasures, the goods mall, exchanges and shipping addresses,
// bullet comments paid with coins, community rankings, achievements and the
// question-scoring protocol.

#include <cstdint>
#include <string>

#include "src/net/RequestBlocks.h"

namespace client {

class GrowthRequest {
public:
    // op_type 3 a comment on a featured question, 4 a completed share, 10 the daily sign-in.
    static void userHonourIncreaseWithop_type(std::int64_t op_type, const std::string& oppos_uid, Success success,
                                              Failure failure);
    // op_type 1 the signed-in user's own figures ("visitor" for nobody), 2 another user's.
    static void getUserHonourWithUserID(const std::string& userID, std::int64_t op_type, Success success,
                                        Failure failure);
    static void getMyScoreWithType(int type, Success success, Failure failure);
    static void getUserCommentInfoWithQID(const std::string& qid, const std::string& uid, Success success,
                                          Failure failure);
    static void submitScoreWithUID(const std::string& uid, const std::string& qid, const std::string& qcontent,
                                   int rtimes, int scores, int score_tags, Success success, Failure failure);
    static void getUserTreasureWithtype(int type, int page, Success success, Failure failure);
    static void getGoodsListWithModule_id(std::int64_t module_id, std::int64_t pageid, Success success,
                                          Failure failure);
    static void catchAchievementAwardWithAID(std::int64_t aid, std::int64_t actionType, Success success,
                                             Failure failure);
    static void getAchievementManageDataSuccess(Success success, Failure failure);
    static void getPersonalAchievementInfoDataSuccess(Success success, Failure failure);
    // Chooses the user's title by its achievement type (sent as "action_type").
    static void setAchievementNameWithAID(std::int64_t actionType, Success success, Failure failure);
    static void getGoodsDetailedWithGoods_id(std::int64_t goods_id, Success success, Failure failure);
    static void exchangeGoodsWithGoods_id(std::int64_t goods_id, std::int64_t num, std::int64_t isSendInfoUpdate,
                                          std::int64_t send_id, const std::string& uid, const std::string& consignee,
                                          const std::string& phone, const std::string& address, Success success,
                                          Failure failure);
    static void exchangeRecordWithPageid(std::int64_t pageid, Success success, Failure failure);
    static void getUserSendInfoWithPageid(std::int64_t pageid, Success success, Failure failure);
    // Sends the default header alone.
    static void getUserSign_inStatesuccess(Success success, Failure failure);
    static void getCommunityTotalRankSuccess(Success success, Failure failure);
    static void getCommunityDetailRankWithType(std::int64_t type, Success success, Failure failure);
    // op_type 11: one bullet comment paid with coins.
    static void barrageExpendAssetsWithOp_type(std::int64_t op_type, Success success, Failure failure);
};

}  // namespace client
