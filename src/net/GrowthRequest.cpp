/*
 * Turns each call into one request to a single back-end service. The arguments go into a
 * dictionary under the service's own keys, and RequestParams::send receives it with the kind of
 * effect, the service's index and a request number. Nothing is kept between calls: the outcome
 * reaches the caller only through the two callbacks, which are moved into send. Some calls share a
 * request number and differ only in their keys or in "op_type", so the number and the keys must be
 * changed together.
 */
#include "src/net/GrowthRequest.h"

#include <utility>

#include "kit/foundation/Value.h"
#include "src/net/RequestParams.h"

namespace client {

namespace {

// DuibaRequest.cpp uses the same index to pick this service's entry from the "backend.services"
// setting, so the two constants have to stay equal.
constexpr int kGrowthService = 1;

}  // namespace

void GrowthRequest::userHonourIncreaseWithop_type(std::int64_t op_type, const std::string& oppos_uid, Success success,
                                                  Failure failure) {
    // The one call here marked Adds; the others are marked Reads or Changes.
    RequestParams::send(Effect::Adds, kGrowthService, 1, {{"op_type", op_type}, {"oppos_uid", oppos_uid}},
                        std::move(success), std::move(failure));
}

void GrowthRequest::getUserHonourWithUserID(const std::string& userID, std::int64_t op_type, Success success,
                                            Failure failure) {
    // Carries the same two keys as request 1, but under number 2 and as a read; userID travels as
    // "oppos_uid".
    RequestParams::send(Effect::Reads, kGrowthService, 2, {{"oppos_uid", userID}, {"op_type", op_type}},
                        std::move(success), std::move(failure));
}

void GrowthRequest::getMyScoreWithType(int type, Success success, Failure failure) {
    RequestParams::send(Effect::Reads, kGrowthService, 3, {{"op_type", type}}, std::move(success), std::move(failure));
}

void GrowthRequest::getUserCommentInfoWithQID(const std::string& qid, const std::string& uid, Success success,
                                              Failure failure) {
    // Here too the user's id is sent as "oppos_uid", whereas submitScoreWithUID sends its uid as
    // "ruid".
    RequestParams::send(Effect::Reads, kGrowthService, 4, {{"qid", qid}, {"oppos_uid", uid}}, std::move(success),
                        std::move(failure));
}

void GrowthRequest::submitScoreWithUID(const std::string& uid, const std::string& qid, const std::string& qcontent,
                                       int rtimes, int scores, int score_tags, Success success, Failure failure) {
    // qcontent is the only value this file escapes before sending; the ids and numbers go in as
    // they are. Two keys differ from their parameters: uid becomes "ruid" and score_tags becomes
    // "score_tag_id".
    kit::Value submit{{"ruid", uid},      {"qid", qid},       {"qcontent", RequestParams::percentEscaped(qcontent)},
                      {"rtimes", rtimes}, {"scores", scores}, {"score_tag_id", score_tags}};
    // The whole record is nested under the single key "submit_scores" and doesn't lie flat beside
    // other parameters.
    RequestParams::send(Effect::Changes, kGrowthService, 5, {{"submit_scores", std::move(submit)}}, std::move(success),
                        std::move(failure));
}

void GrowthRequest::getUserTreasureWithtype(int type, int page, Success success, Failure failure) {
    // type is sent as "op_type", and page as "pageid", the key the other paged calls use as well.
    RequestParams::send(Effect::Reads, kGrowthService, 7, {{"op_type", type}, {"pageid", page}}, std::move(success),
                        std::move(failure));
}

void GrowthRequest::getGoodsListWithModule_id(std::int64_t module_id, std::int64_t pageid, Success success,
                                              Failure failure) {
    // Request 8 also serves the achievement calls below. This one sends "module_id" and no
    // "op_type", while those send a fixed "op_type" from 2 to 5.
    RequestParams::send(Effect::Reads, kGrowthService, 8, {{"module_id", module_id}, {"pageid", pageid}},
                        std::move(success), std::move(failure));
}

void GrowthRequest::catchAchievementAwardWithAID(std::int64_t aid, std::int64_t actionType, Success success,
                                                 Failure failure) {
    // The fixed "op_type" 2 marks this use of request 8. It is a Changes request although the
    // goods list, under the same number, is a Reads one, so the effect can't be derived from the
    // number.
    RequestParams::send(Effect::Changes, kGrowthService, 8, {{"op_type", 2}, {"action_type", actionType}, {"aid", aid}},
                        std::move(success), std::move(failure));
}

void GrowthRequest::getAchievementManageDataSuccess(Success success, Failure failure) {
    RequestParams::send(Effect::Reads, kGrowthService, 8, {{"op_type", 3}}, std::move(success), std::move(failure));
}

void GrowthRequest::getPersonalAchievementInfoDataSuccess(Success success, Failure failure) {
    // Differs from getAchievementManageDataSuccess only in "op_type", 4 in place of 3.
    RequestParams::send(Effect::Reads, kGrowthService, 8, {{"op_type", 4}}, std::move(success), std::move(failure));
}

void GrowthRequest::setAchievementNameWithAID(std::int64_t actionType, Success success, Failure failure) {
    // Sends no "aid", unlike "op_type" 2 above; "action_type" alone identifies the choice.
    RequestParams::send(Effect::Changes, kGrowthService, 8, {{"op_type", 5}, {"action_type", actionType}},
                        std::move(success), std::move(failure));
}

void GrowthRequest::getGoodsDetailedWithGoods_id(std::int64_t goods_id, Success success, Failure failure) {
    RequestParams::send(Effect::Reads, kGrowthService, 9, {{"goods_id", goods_id}}, std::move(success),
                        std::move(failure));
}

void GrowthRequest::exchangeGoodsWithGoods_id(std::int64_t goods_id, std::int64_t num, std::int64_t isSendInfoUpdate,
                                              std::int64_t send_id, const std::string& uid,
                                              const std::string& consignee, const std::string& phone,
                                              const std::string& address, Success success, Failure failure) {
    kit::Value sendInfo{
        {"send_id", send_id}, {"uid", uid}, {"consignee", consignee}, {"phone", phone}, {"address", address}};
    // The nested "sendInfo" goes out whatever isSendInfoUpdate holds; the flag is only passed
    // along, so callers must supply the address fields in both cases.
    RequestParams::send(Effect::Changes, kGrowthService, 10,
                        {{"goods_id", goods_id},
                         {"num", num},
                         {"isSendInfoUpdate", isSendInfoUpdate},
                         {"sendInfo", std::move(sendInfo)}},
                        std::move(success), std::move(failure));
}

void GrowthRequest::exchangeRecordWithPageid(std::int64_t pageid, Success success, Failure failure) {
    RequestParams::send(Effect::Reads, kGrowthService, 11, {{"pageid", pageid}}, std::move(success),
                        std::move(failure));
}

void GrowthRequest::getUserSendInfoWithPageid(std::int64_t pageid, Success success, Failure failure) {
    RequestParams::send(Effect::Reads, kGrowthService, 12, {{"pageid", pageid}}, std::move(success),
                        std::move(failure));
}

void GrowthRequest::getUserSign_inStatesuccess(Success success, Failure failure) {
    // There are no parameters of its own, so a null value is passed where the other calls pass a
    // dictionary.
    RequestParams::send(Effect::Reads, kGrowthService, 13, kit::Value(), std::move(success), std::move(failure));
}

void GrowthRequest::getCommunityTotalRankSuccess(Success success, Failure failure) {
    // The same request as getCommunityDetailRankWithType with type 1.
    RequestParams::send(Effect::Reads, kGrowthService, 14, {{"op_type", 1}}, std::move(success), std::move(failure));
}

void GrowthRequest::getCommunityDetailRankWithType(std::int64_t type, Success success, Failure failure) {
    RequestParams::send(Effect::Reads, kGrowthService, 14, {{"op_type", type}}, std::move(success), std::move(failure));
}

// op_type isn't checked here; whatever the caller passes is sent as a Changes request.
void GrowthRequest::barrageExpendAssetsWithOp_type(std::int64_t op_type, Success success, Failure failure) {
    RequestParams::send(Effect::Changes, kGrowthService, 15, {{"op_type", op_type}}, std::move(success),
                        std::move(failure));
}

}  // namespace client
