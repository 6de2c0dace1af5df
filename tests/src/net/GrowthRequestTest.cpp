/*
 * Checks that each GrowthRequest operation reaches the right service function with the right keys.
 * The test is one table: a row holds a label, a call that starts the operation with the given
 * success and failure callbacks, the service, the function number, the expected request keys and a
 * key to find in the reply. The shared row runner plays the rows one after another against the
 * back end of ClientTest. Only the bullet comment row prepares a signed-in user; it does so inside
 * its own call.
 */
#include "src/net/GrowthRequest.h"

#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "tests/src/net/RequestCase.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using testsupport::ClientTest;
using testsupport::RequestCase;
using kit::Value;

class GrowthRequestTest : public ClientTest {};

// Several operations share a function number and differ only in their keys. Function 8 serves five
// of them: the goods list, which sends no op_type, and the achievement calls with op_type 2 to 5.
// Function 14 serves both rankings, with op_type 1 for all and 2 for a single one.
TEST_F(GrowthRequestTest, EachOperationSendsItsFunctionAndKeys) {
    const std::string svc = "experiences_scores";
    // The expected keys are the operation's own, so an operation that adds nothing to the header
    // has an empty dictionary. Free text is percent-escaped before it is sent: in the score row
    // the space becomes %20 while the '+' stays as it is. The title choice passes its number as
    // action_type, whereas claiming an award uses action_type for its second argument and aid for
    // its first.
    const std::vector<RequestCase> rows = {
        // Nobody is signed in here: the service answers the sign-in with its refusal.
        {"daily sign-in", [](Success s, Failure f) { GrowthRequest::userHonourIncreaseWithop_type(10, "", s, f); },
         svc, 1, Value{{"op_type", 10}, {"oppos_uid", ""}}, "message"},
        {"growth of a user", [](Success s, Failure f) { GrowthRequest::getUserHonourWithUserID("10201", 2, s, f); },
         svc, 2, Value{{"oppos_uid", "10201"}, {"op_type", 2}}, "rank_ref_infos"},
        {"my score", [](Success s, Failure f) { GrowthRequest::getMyScoreWithType(1, s, f); }, svc, 3,
         Value{{"op_type", 1}}, "scores"},
        {"comment info", [](Success s, Failure f) { GrowthRequest::getUserCommentInfoWithQID("q77", "10201", s, f); },
         svc, 4, Value{{"qid", "q77"}, {"oppos_uid", "10201"}}, "comment_info"},
        {"score submission escapes the question",
         [](Success s, Failure f) { GrowthRequest::submitScoreWithUID("10201", "q77", "这题答得好 +1", 2, 5, 3, s, f); },
         svc, 5,
         Value{{"submit_scores", Value{{"ruid", "10201"},
                                       {"qid", "q77"},
                                       {"qcontent", "%E8%BF%99%E9%A2%98%E7%AD%94%E5%BE%97%E5%A5%BD%20+1"},
                                       {"rtimes", 2},
                                       {"scores", 5},
                                       {"score_tag_id", 3}}}},
         "status"},
        {"treasures", [](Success s, Failure f) { GrowthRequest::getUserTreasureWithtype(1, 1, s, f); }, svc, 7,
         Value{{"op_type", 1}, {"pageid", 1}}, "get_awards"},
        {"goods list has no op_type", [](Success s, Failure f) { GrowthRequest::getGoodsListWithModule_id(0, 1, s, f); },
         svc, 8, Value{{"module_id", 0}, {"pageid", 1}}, "modules"},
        {"claim an award", [](Success s, Failure f) { GrowthRequest::catchAchievementAwardWithAID(3, 4, s, f); }, svc,
         8, Value{{"op_type", 2}, {"action_type", 4}, {"aid", 3}}, "status"},
        {"achievement manager", [](Success s, Failure f) { GrowthRequest::getAchievementManageDataSuccess(s, f); },
         svc, 8, Value{{"op_type", 3}}, "titlesManage"},
        {"personal achievements",
         [](Success s, Failure f) { GrowthRequest::getPersonalAchievementInfoDataSuccess(s, f); }, svc, 8,
         Value{{"op_type", 4}}, "titlesManage"},
        {"title choice sends action_type and no aid",
         [](Success s, Failure f) { GrowthRequest::setAchievementNameWithAID(3, s, f); }, svc, 8,
         Value{{"op_type", 5}, {"action_type", 3}}, "status"},
        {"goods detail", [](Success s, Failure f) { GrowthRequest::getGoodsDetailedWithGoods_id(602, s, f); }, svc, 9,
         Value{{"goods_id", 602}}, "goods"},
        {"exchange",
         [](Success s, Failure f) {
             // The first three arguments become top-level keys: goods 602, quantity 2 and the
             // update flag 1. The remaining five are gathered under sendInfo, starting with
             // send_id 71. Several neighbours have the same type, so swapped arguments would
             // compile; the distinct values make a swap show up in the keys.
             GrowthRequest::exchangeGoodsWithGoods_id(602, 2, 1, 71, "10200", "林晓", "13800001234",
                                                      "广州市天河区示例路 88 号", s, f);
         },
         svc, 10,
         Value{{"goods_id", 602},
               {"num", 2},
               {"isSendInfoUpdate", 1},
               {"sendInfo", Value{{"send_id", 71},
                                  {"uid", "10200"},
                                  {"consignee", "林晓"},
                                  {"phone", "13800001234"},
                                  {"address", "广州市天河区示例路 88 号"}}}},
         "status"},
        {"exchange records", [](Success s, Failure f) { GrowthRequest::exchangeRecordWithPageid(1, s, f); }, svc, 11,
         Value{{"pageid", 1}}, "exRecords"},
        {"shipping addresses", [](Success s, Failure f) { GrowthRequest::getUserSendInfoWithPageid(1, s, f); }, svc,
         12, Value{{"pageid", 1}}, "sendInfos"},
        {"sign-in state sends the header alone",
         [](Success s, Failure f) { GrowthRequest::getUserSign_inStatesuccess(s, f); }, svc, 13, Value::dict(),
         "signInStatus"},
        {"rankings", [](Success s, Failure f) { GrowthRequest::getCommunityTotalRankSuccess(s, f); }, svc, 14,
         Value{{"op_type", 1}}, "all_rankings"},
        {"one ranking", [](Success s, Failure f) { GrowthRequest::getCommunityDetailRankWithType(2, s, f); }, svc, 14,
         Value{{"op_type", 2}}, "rankings"},
        {"bullet comment",
         [](Success s, Failure f) {
             // Coins are spent by a signed-in user: the demo account.
             kit::plist::writeFile(kit::Sandbox::documentPath("me.plist"), Value{{"uid", "10201"}});
             // The account file is written inside the call, not before the table, because the rows
             // above it, the refused sign-in among them, rely on nobody being signed in when they
             // run.
             GrowthRequest::barrageExpendAssetsWithOp_type(11, s, f);
         },
         svc, 15, Value{{"op_type", 11}}, "assets"},
    };
    // Rows run in table order on the same back end, so what one row leaves behind, such as the
    // account file, may be seen by rows placed after it.
    for (const auto& row : rows) testsupport::runRequestCase(backend(), row);
}

}  // namespace
}  // namespace client
