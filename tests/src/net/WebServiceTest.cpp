#include "src/net/WebService.h"

#include <set>

#include "kit/foundation/Clock.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "tests/src/net/RequestCase.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using kit::Value;
using testsupport::RequestCase;

// A user text with every character the escaping treats specially, and what
// the service must receive for it.
const std::string kText = "a+b \"q\" \\ 油/?=";
// The plus is encoded twice: + becomes %2B, and its percent sign then becomes %25, giving %252B. A
// quote first gains a backslash and goes out as %5C%22, a backslash is doubled into %5C%5C, a
// space is %20, and 油 is its three UTF-8 bytes. The closing /?= stays as it is.
const std::string kEscaped = "a%252Bb%20%5C%22q%5C%22%20%5C%5C%20%E6%B2%B9/?=";

// Has the three photos in place before the test body runs, because the upload calls take only a
// suffix such as "jpg" and neither a path nor image bytes.
class WebServiceTest : public testsupport::ClientTest {
protected:
    void SetUp() override {
        testsupport::ClientTest::SetUp();
        // The photos the screens stage before an upload (any JPEG will do).
        for (const char* name : {"selfPhoto.jpg", "selfCar.jpg", "selfExp.jpg"}) {
            // The name is the only link between the staged file and the call that sends it, so it
            // must stay equal to the one the client looks up.
            stageJpeg(name);
        }
    }
};

// Covers the operations with one table, so a new operation needs a row and, if it uploads a photo,
// its name in the uploads set as well. The columns are the row's name, the call, the service, the
// function number, the expected data and the reply entry.
TEST_F(WebServiceTest, EachOperationSendsItsFunctionAndKeys) {
    const std::string qa = "QA_platform";
    // Only the reference phone row goes to this service; the other rows use qa. Function numbers
    // repeat between the two: 1 appears with both, so the service name is needed to tell them
    // apart.
    const std::string account = "vantrel_account";
    // An empty dictionary stands for a request that goes out with its header and no keys of its
    // own. It is not the same as the null Value() in the like row without ids, which stands for no
    // request at all.
    const Value none = Value::dict();
    // Expected for urls, tags and cars when the caller has none to give, whether the call was
    // handed null or an empty array.
    const Value empty = Value::array();
    // The client makes the question's id from the user's id and the clock, and %f gives six
    // decimals: a clock at 1.5 would yield u42_q_1.500000. The text is built here, before the
    // calls run, so the two ask rows match only while the clock still gives the same reading when
    // they are sent.
    const std::string qid = kit::text::format("u42_q_%f", kit::Clock::now());
    // Rows whose request must go out as a multipart upload with the staged photo.
    const std::set<std::string> uploads = {"car owner certification", "expert certification by phone",
                                           "certify a car with its photo", "expert certification"};

    // The expected data is built now, but the lambdas run later, one at a time, when the loop
    // reaches their row. That is why a row can prepare me.plist inside its lambda without
    // disturbing the rows before it. The lambdas capture nothing; kText is within their reach
    // because it lives at namespace scope.
    const std::vector<RequestCase> rows = {
        // ---- users, questions, experts, certification ----
        {"user information", [](Success s, Failure f) { WebService::getUserInfomationWithUserID("10088", s, f); }, qa,
         4, Value{{"userid", "10088"}}, "user_info"},
        {"ask a question as a man",
         [](Success s, Failure f) {
             // The call takes no argument for the sex, yet the request must carry it. It comes
             // from the stored profile, so the file has to be written before the call.
             kit::plist::writeFile(kit::Sandbox::documentPath("me.plist"), Value{{"uid", "u42"}, {"sex", 1}});
             // The numbers after the user id become op_type 1, is_new 1 and ctype 3, in that
             // order.
             WebService::askQuestionWithUserID("u42", 1, 1, 3, kText, s, f);
         },
         qa, 5,
         Value{{"qainfo", Value{{"uid_self", "u42"},
                                {"qid", qid},
                                {"sex", 1},
                                {"ctype", 3},
                                {"op_type", 1},
                                {"is_new", 1},
                                {"content", kEscaped}}}},
         "qid"},
        {"ask a question as anyone else",
         [](Success s, Failure f) {
             // The same file with sex 2. The expected sex follows the profile here too, which
             // shows that the 1 in the row before was no fixed value.
             kit::plist::writeFile(kit::Sandbox::documentPath("me.plist"), Value{{"uid", "u42"}, {"sex", 2}});
             // Here the three numbers all differ: 2, 0, 1 become op_type 2, is_new 0 and ctype 1.
             // A mix-up of the first two, both 1 in the row above, would show here. The text has
             // no plus, quote or backslash, so each of its bytes is simply percent-encoded once.
             WebService::askQuestionWithUserID("u42", 2, 0, 1, "刹车", s, f);
         },
         qa, 5,
         Value{{"qainfo", Value{{"uid_self", "u42"},
                                {"qid", qid},
                                {"sex", 2},
                                {"ctype", 1},
                                {"op_type", 2},
                                {"is_new", 0},
                                {"content", "%E5%88%B9%E8%BD%A6"}}}},
         "qid"},
        {"unanswered questions send the type as a real",
         [](Success s, Failure f) { WebService::getUnanswerdQuestionWithType(3, s, f); }, qa, 6,
         Value{{"type", 3.0}}, "qlist"},
        {"grab an answer",
         [](Success s, Failure f) { WebService::grabAnswerWithQID("q7", 120.15, 30.25, s, f); }, qa, 7,
         Value{{"longitude", 120.15}, {"latitude", 30.25}, {"qid", "q7"}}, "message"},
        {"choose an answer",
         [](Success s, Failure f) { WebService::chooseAnswerWithQID("q7", "u9", 2, s, f); }, qa, 8,
         Value{{"oppos_uid", "u9"}, {"qid", "q7"}, {"op_type", 2}}, "message"},
        {"feedback keeps the address and escapes the text",
         [](Success s, Failure f) { WebService::feedbackWithEmail("a+b@mail.test", kText, s, f); }, qa, 10,
         Value{{"feedback_info", Value{{"email", "a+b@mail.test"}, {"content", kEscaped}}}}, "message"},
        {"car types send the header alone", [](Success s, Failure f) { WebService::getCarTypesuccess(s, f); }, qa,
         11, none, "car_types"},
        {"rate a user", [](Success s, Failure f) { WebService::commentScoreForUserID("u9", 2, s, f); }, qa, 12,
         Value{{"tag_infos", Value{{"tagged_uid", "u9"}, {"tag_id", 2}}}}, ""},
        {"a featured question",
         [](Success s, Failure f) { WebService::getQuestionListWithType(2, 7001, 1, 0, s, f); }, qa, 13,
         Value{{"op_type", 2}, {"pageid", 1}, {"q_type", 0}, {"hot_q_id", 7001}}, "clist"},
        {"its comments", [](Success s, Failure f) { WebService::getQuestionListWithType(3, 7001, 2, 0, s, f); },
         qa, 13, Value{{"op_type", 3}, {"pageid", 2}, {"q_type", 0}, {"hot_q_id", 7001}}, "count"},
        {"ranking", [](Success s, Failure f) { WebService::getRankingWithRankType(1, 2, s, f); }, qa, 14,
         Value{{"rtype", 1}, {"time_type", 2}}, "rankings"},
        {"tags send the header alone", [](Success s, Failure f) { WebService::getTagssuccess(s, f); }, qa, 15, none,
         "tags"},
        {"update the user's car", [](Success s, Failure f) { WebService::UpdatapCarWithCarID(30211, s, f); }, qa, 1,
         Value{{"userinfo", Value{{"ref_car_types", Value::array({Value{{"id", 30211}}})}}}, {"type", 2}},
         "message"},
        {"car owner certification",
         [](Success s, Failure f) { WebService::CarFriendCertificationWithCarID(30211, 2, 1, "jpg", 0, s, f); }, qa,
         1,
         Value{{"userinfo", Value{{"is_third_party", 0}, {"cert_car_types", Value::array({Value{{"id", 30211}}})}}},
               {"type", 2},
               {"ftype", 1},
               {"fsuffix", "jpg"}},
         "message"},
        {"expert certification by phone",
         [](Success s, Failure f) {
             // The arguments are split over two levels: the phone and the closing 0 go inside
             // userinfo as ref_phone and is_third_party, while 2, 1 and "jpg" stand beside it as
             // type, ftype and fsuffix. The name of this row is in uploads, so a photo must go
             // along with them.
             WebService::ExpertCertificationWithPhone("13900001234", 2, 1, "jpg", 0, s, f);
         },
         qa, 1,
         Value{{"userinfo", Value{{"is_third_party", 0}, {"ref_phone", "13900001234"}}},
               {"type", 2},
               {"ftype", 1},
               {"fsuffix", "jpg"}},
         "message"},
        {"question reply",
         [](Success s, Failure f) { WebService::PostQuestionToServiceWithQid("q7", 3, 0, 1, kText, "u9", s, f); },
         qa, 5,
         Value{{"qainfo", Value{{"qid", "q7"},
                                {"op_type", 3},
                                {"is_new", 0},
                                {"is_first_reply", 1},
                                {"content", kEscaped},
                                {"uid_to", "u9"}}}},
         "qid"},
        {"conversation text is escaped and decoded",
         [](Success s, Failure f) {
             // The 1 before the text becomes mtype, and with it the text is escaped and no_decode
             // is 0. That flag stands beside qainfo, not inside it. The empty imageUri and extra
             // and the zero duration are still sent, so their keys must be present in the request.
             WebService::PostConversationContentToServiceWithQid("q7", 1, 2, 3, 0, 0, "u9", "u42", "cs1", 1, kText,
                                                                 "", "", 0, s, f);
         },
         qa, 5,
         Value{{"qainfo", Value{{"qid", "q7"}, {"qtype", 1}, {"rqid", 2}, {"op_type", 3}, {"is_new", 0},
                                {"is_first_reply", 0}, {"uid_to", "u9"}, {"uid_self", "u42"},
                                {"customer_service_uid", "cs1"}, {"mtype", 1}, {"content", kEscaped},
                                {"imageUri", ""}, {"extra", ""}, {"duration", 0}}},
               {"no_decode", 0}},
         "qid"},
        {"conversation voice goes unchanged and undecoded",
         [](Success s, Failure f) {
             // With mtype 2 the content must arrive exactly as given: its plus stays a plus, where
             // the text row turns one into %252B, and no_decode is 1 to match. The two belong
             // together, since decoding content that was never escaped could alter it. The JSON in
             // extra also keeps its quotes without added backslashes, and 9 arrives as the
             // duration.
             WebService::PostConversationContentToServiceWithQid("q7", 1, 2, 3, 0, 0, "u9", "u42", "cs1", 2,
                                                                 "AMR+base64==", "", "{\"k\":1}", 9, s, f);
         },
         qa, 5,
         Value{{"qainfo", Value{{"qid", "q7"}, {"qtype", 1}, {"rqid", 2}, {"op_type", 3}, {"is_new", 0},
                                {"is_first_reply", 0}, {"uid_to", "u9"}, {"uid_self", "u42"},
                                {"customer_service_uid", "cs1"}, {"mtype", 2}, {"content", "AMR+base64=="},
                                {"imageUri", ""}, {"extra", "{\"k\":1}"}, {"duration", 9}}},
               {"no_decode", 1}},
         "qid"},
        {"like a question",
         [](Success s, Failure f) { WebService::clickZanWithType(1, Value::array({"7001"}), s, f); }, qa, 22,
         Value{{"op_type", 1}, {"favor_ids", Value::array({"7001"})}}, ""},
        {"like without ids sends nothing",
         [](Success s, Failure f) { WebService::clickZanWithType(1, Value(), s, f); }, qa, 22, Value(), ""},
        {"comment a question",
         [](Success s, Failure f) { WebService::questionCommentWithID("7001", kText, 1, s, f); }, qa, 21,
         Value{{"ctype", 1}, {"comments", Value{{"id", "7001"}, {"contents", kEscaped}}}}, "awards"},
        {"follow a car without a suffix is a plain request",
         [](Success s, Failure f) { WebService::attentionCarWithcar_type_ids(30211, 1, 1, "", s, f); }, qa, 23,
         Value{{"car_type_id", 30211}, {"op_type", 1}, {"cert_type", 1}}, "cert_car_types"},
        {"certify a car with its photo",
         [](Success s, Failure f) { WebService::attentionCarWithcar_type_ids(30211, 2, 1, "jpg", s, f); }, qa, 23,
         Value{{"car_type_id", 30211}, {"op_type", 2}, {"cert_type", 1}, {"fsuffix", "jpg"}}, "cert_car_types"},
        {"list the user's cars",
         [](Success s, Failure f) { WebService::attentionCarWithcar_type_ids(0, 5, 1, "", s, f); }, qa, 23,
         Value{{"car_type_id", 0}, {"op_type", 5}, {"cert_type", 1}}, "cert_car_types"},
        {"expert certification",
         [](Success s, Failure f) { WebService::ExpertCertificationWithop_type(2, 2, "jpg", s, f); }, qa, 23,
         Value{{"op_type", 2}, {"cert_type", 2}, {"fsuffix", "jpg"}}, "cert_car_types"},
        {"reference phone goes to the account service",
         [](Success s, Failure f) {
             // A profile change is the signed-in user's own: one the account service keeps.
             kit::plist::writeFile(kit::Sandbox::documentPath("me.plist"), Value{{"uid", "10086"}});
             // The phone travels alone inside userinfo, with type 2 beside it. The uid written to
             // me.plist is not among the expected keys, and no suffix or photo goes along, unlike
             // the certification by phone above.
             WebService::UpdataRef_phone("13900001234", s, f);
         },
         account, 1,
         Value{{"userinfo", Value{{"ref_phone", "13900001234"}}}, {"type", 2}}, "user_info"},
        {"deliver a manuscript",
         [](Success s, Failure f) {
             // The dictionary is passed through whole under dialog. Its Chinese title is expected
             // as it stands, not percent-encoded as the separate text arguments of other calls
             // are.
             WebService::userDeliverManuscriptWithDialog(Value{{"title", "稿件"}, {"qid", "q7"}}, s, f);
         },
         qa, 20, Value{{"dialog", Value{{"title", "稿件"}, {"qid", "q7"}}}}, ""},
        {"manuscripts", [](Success s, Failure f) { WebService::getManuscriptWithOp_type(4, 2, s, f); }, qa, 13,
         Value{{"op_type", 4}, {"pageid", 2}}, "manuscripts"},

        // ---- community (function 24) ----
        {"board tree", [](Success s, Failure f) { WebService::getTagsOfCommunityWithOp_type(11, 1, 0, s, f); }, qa,
         24, Value{{"op_type", 11}, {"role", 1}, {"flag", 0}}, "postTags"},
        {"follow a board",
         [](Success s, Failure f) { WebService::CommunityPlateHandleWithOp_type(10, 1, 103, s, f); }, qa, 24,
         Value{{"op_type", 10}, {"atype", 1}, {"tag_id", 103}}, "message"},
        {"apply to manage a board",
         [](Success s, Failure f) { WebService::PlateManagerApplyRole(2, 103, kText, s, f); }, qa, 24,
         Value{{"op_type", 12}, {"role", 2}, {"tag_id", 103}, {"content", kEscaped}}, "message"},
        {"board detail", [](Success s, Failure f) { WebService::getPlateDetailInfoWithTagID(103, s, f); }, qa, 24,
         Value{{"op_type", 13}, {"tag_id", 103}}, "tagMainManager"},
        {"moderate a post: the text goes under topic",
         [](Success s, Failure f) { WebService::handlePostWithEtype(12, 103, 5001, kText, 3, s, f); }, qa, 24,
         Value{{"op_type", 15}, {"etype", 12}, {"pid", 5001}, {"tag_id", 103}, {"topic", kEscaped}, {"index", 3}},
         "message"},
        {"a user's latest post",
         [](Success s, Failure f) { WebService::getUserLatestDiscussionPostsWithOp_type(6, 1, 1, "u9", s, f); }, qa,
         24, Value{{"op_type", 6}, {"pageid", 1}, {"atype", 1}, {"pf_uid", "u9"}}, "postLatest"},
        {"a user's posts",
         [](Success s, Failure f) { WebService::getUserDiscussionPostsWithOp_type(6, 2, "u9", s, f); }, qa, 24,
         Value{{"op_type", 6}, {"pageid", 2}, {"pf_uid", "u9"}}, "postDetail"},
        {"a post's floors",
         [](Success s, Failure f) { WebService::getDiscussionPostsWithOp_type(2, 1, 5001, 1, s, f); }, qa, 24,
         Value{{"op_type", 2}, {"pageid", 1}, {"pid", 5001}, {"flag", 1}}, "postFollowDetails"},
        {"latest posts of all boards",
         [](Success s, Failure f) { WebService::getDiscussionPostsWithOp_typeOrder(1, 1, 0, 1, s, f); }, qa, 24,
         Value{{"op_type", 1}, {"pageid", 1}, {"pid", 0}, {"order", 1}}, "postDetail"},
        {"board posts of a topic",
         [](Success s, Failure f) { WebService::getCommunityPostsWithtagID(0, 6, 2, 0, 2, 301, s, f); }, qa, 24,
         Value{{"op_type", 6}, {"pageid", 2}, {"pid", 0}, {"tag_id", 0}, {"order", 2}, {"theme_id", 301}},
         "postDetail"},
        {"board posts without a topic",
         [](Success s, Failure f) { WebService::getCommunityPostsWithtagID(103, 7, 1, 0, 1, s, f); }, qa, 24,
         Value{{"op_type", 7}, {"pageid", 1}, {"pid", 0}, {"tag_id", 103}, {"order", 1}, {"theme_id", 0}},
         "postTagUserInfo"},
        {"board posts in the shortest form",
         [](Success s, Failure f) { WebService::getCommunityPostsWithtagID(103, 1, 3, 0, s, f); }, qa, 24,
         Value{{"op_type", 1}, {"pageid", 3}, {"pid", 0}, {"tag_id", 103}, {"order", 0}, {"theme_id", 0}},
         "postTagUserInfo"},
        {"recommended posts", [](Success s, Failure f) { WebService::getRecommendPostsWithPageid(1, s, f); }, qa, 24,
         Value{{"op_type", 21}, {"pageid", 1}}, "postRecommendDetail"},
        {"followed boards' posts", [](Success s, Failure f) { WebService::getFocusPlatePostsWithPageID(2, s, f); },
         qa, 24, Value{{"op_type", 20}, {"pageid", 2}}, "postDetail"},
        {"a new post",
         [](Success s, Failure f) {
             // Topic and content are both escaped, and the plus in the title shows the double
             // encoding again as %252B. The picture address, the voice data and the car's name go
             // out unchanged. The board 103 travels as tag_id, apart from the tags array, which
             // holds 101.
             WebService::submitDiscussPostWithTopic("标题+1", kText, Value::array({"http://img.vantrel.test/p/1.jpg"}),
                                                    Value::array({101}), 103, 1, "AMR==", 7,
                                                    Value::array({Value{{"id", 302}, {"name", "巡峰"}}}), s, f);
         },
         qa, 24,
         Value{{"op_type", 3},
               {"topic", "%E6%A0%87%E9%A2%98%252B1"},
               {"content", kEscaped},
               {"urls", Value::array({"http://img.vantrel.test/p/1.jpg"})},
               {"tags", Value::array({101})},
               {"tag_id", 103},
               {"anonymous", 1},
               {"voice_data", "AMR=="},
               {"flag", 7},
               {"cars", Value::array({Value{{"id", 302}, {"name", "巡峰"}}})}},
         // The stand-in keeps posts and replies of its own accounts only; this
         // made-up user hears its refusal through the success block.
         "message"},
        {"a new post without cars sends empty arrays, never null",
         [](Success s, Failure f) {
             // Three arguments are null here: the pictures, the tags and the cars. Each must
             // arrive as an empty array, because a null or a missing key would not equal the
             // expected data. The empty voice text and the zero flag are sent as well, not left
             // out.
             WebService::submitDiscussPostWithTopic("t", "c", Value(), Value(), 103, 0, "", 0, Value(), s, f);
         },
         qa, 24,
         Value{{"op_type", 3}, {"topic", "t"}, {"content", "c"}, {"urls", empty}, {"tags", empty}, {"tag_id", 103},
               {"anonymous", 0}, {"voice_data", ""}, {"flag", 0}, {"cars", empty}},
         "message"},
        {"a reply without pictures or cars",
         [](Success s, Failure f) {
             // The pictures are null and the cars an empty array, so both ways of saying "none"
             // are tried in one call and must end up alike. A reply names its post by pid and the
             // floor by index, here 5001 and 2, and carries no topic, tags or tag_id.
             WebService::submitResponsePostWithPostID(5001, 2, kText, Value(), 0, "", 0, Value::array(), s, f);
         },
         qa, 24,
         Value{{"op_type", 4}, {"pid", 5001}, {"urls", empty}, {"content", kEscaped}, {"index", 2},
               {"anonymous", 0}, {"voice_data", ""}, {"flag", 0}, {"cars", empty}},
         "message"},
        {"like a floor",
         [](Success s, Failure f) { WebService::postCommentAppreciateWithpostID(5001, 3, "u9", s, f); }, qa, 24,
         Value{{"op_type", 5}, {"pid", 5001}, {"pf_uid", "u9"}, {"index", 3}}, ""},
        {"topics", [](Success s, Failure f) { WebService::getCommunityTopicListPage(1, s, f); }, qa, 24,
         Value{{"op_type", 17}, {"pageid", 1}}, "postTheme"},
        {"topic detail", [](Success s, Failure f) { WebService::getCommunityTopicDetailWithTopicID(301, s, f); }, qa,
         24, Value{{"op_type", 18}, {"theme_id", 301}}, "postThemeDetail"},
        {"topic ranking", [](Success s, Failure f) { WebService::getCommunityTopicHotRankWithTopicID(301, s, f); },
         qa, 24, Value{{"op_type", 19}, {"theme_id", 301}}, "postThemeUserRank"},

        // ---- configuration, live rooms, car clubs, collections, search ----
        {"configuration sends the header alone", [](Success s, Failure f) { WebService::getCommonConfigsuccess(s, f); },
         qa, 9, none, "configs"},
        {"update information sends the header alone",
         [](Success s, Failure f) { WebService::getAppUpdateInfosuccess(s, f); }, qa, 26, none, "update_info"},
        {"live rooms", [](Success s, Failure f) { WebService::getLiveListWithPage(1, 0, s, f); }, qa, 27,
         Value{{"op_type", 1}, {"status", 0}, {"pageid", 1}}, "liveShowDetails"},
        {"create a room",
         [](Success s, Failure f) {
             // The numbers 2, 800 and 1 become status, bitrate and orientation. The title is
             // escaped under topic, while the cover address keeps its colon and slashes.
             WebService::createLiveWithTitle(kText, "http://img.vantrel.test/c.jpg", 2, 800, 1, s, f);
         },
         qa, 27,
         Value{{"op_type", 2}, {"status", 2}, {"topic", kEscaped}, {"url", "http://img.vantrel.test/c.jpg"},
               {"bitrate", 800}, {"orientation", 1}},
         "message"},
        {"book a room never sends the bit rate",
         [](Success s, Failure f) {
             // Booking shares op_type 2 with creating a room; what differs is status 1 and the
             // time. The 800 is passed in but has no key in the expected data. The time is far
             // above 2147483647, the largest 32-bit signed value, so it has to stay a 64-bit
             // number all the way, hence the LL on both sides.
             WebService::orderLiveWithTitle("夜跑", "http://img.vantrel.test/c.jpg", 1, 1773600000000LL, 800, s, f);
         },
         qa, 27,
         Value{{"op_type", 2}, {"status", 1}, {"topic", "%E5%A4%9C%E8%B7%91"},
               {"url", "http://img.vantrel.test/c.jpg"}, {"time", 1773600000000LL}},
         "message"},
        {"end a room", [](Success s, Failure f) { WebService::updateLiveStatus(3, "9001", s, f); }, qa, 27,
         Value{{"op_type", 3}, {"status", 3}, {"id", "9001"}}, "message"},
        {"enter a room", [](Success s, Failure f) { WebService::checkLiveAvailabelLiveID("31", s, f); }, qa, 27,
         Value{{"op_type", 4}, {"id", "31"}}, "relation"},
        {"room comments", [](Success s, Failure f) { WebService::getLiveCommentWithPage(2, "31", s, f); }, qa, 27,
         Value{{"op_type", 7}, {"pageid", 2}, {"id", "31"}}, "liveShowCommentDetails"},
        {"comment a room", [](Success s, Failure f) { WebService::commentLiveWithcontent(kText, 5, "9001", s, f); },
         qa, 27, Value{{"op_type", 8}, {"id", "9001"}, {"index", 5}, {"content", kEscaped}}, "message"},
        {"chat room", [](Success s, Failure f) { WebService::createChatroomWithop_type(1, s, f); }, qa, 28,
         Value{{"op_type", 1}}, "chatroom_id"},
        {"collect an article", [](Success s, Failure f) { WebService::collectionWithType(2, 2001, s, f); }, qa, 30,
         Value{{"op_type", 2}, {"type", 2}, {"id", 2001}}, "message"},
        {"drop collected posts",
         [](Success s, Failure f) { WebService::cancelCollectionWithType(1, Value::array({"5001", "5002"}), s, f); },
         qa, 30, Value{{"op_type", 3}, {"type", 1}, {"ids", Value::array({"5001", "5002"})}}, "message"},
        {"collected articles", [](Success s, Failure f) { WebService::getCollectionListWithType(2, 1, s, f); }, qa,
         30, Value{{"op_type", 1}, {"type", 2}, {"pageid", 1}}, "atitle"},
        {"search posts", [](Success s, Failure f) { WebService::searchResultWithType(2, 1, kText, s, f); }, qa, 31,
         Value{{"op_type", 2}, {"text", kEscaped}, {"pageid", 1}}, "posts"},
        {"car clubs of a brand", [](Success s, Failure f) { WebService::getCarFriendListWithBrandID(12, s, f); }, qa,
         32, Value{{"op_type", 1}, {"id", 12}}, "carClubs"},
        {"cheer a club", [](Success s, Failure f) { WebService::cheerCarSeriesWithSeriesID(302, s, f); }, qa, 32,
         Value{{"op_type", 2}, {"id", 302}}, "message"},
        {"club founders", [](Success s, Failure f) { WebService::getCarSeriesFoundationWithBrandID(302, s, f); }, qa,
         32, Value{{"op_type", 3}, {"id", 302}}, "founders"},
    };

    for (const auto& row : rows) {
        // Must come first in the pass: it makes the row's call, and the checks below read what the
        // backend recorded from it.
        testsupport::runRequestCase(backend(), row);
        // Null data marks a row that sends nothing, so there is no request to look at and the
        // count below would fail. Rows that send the header alone hold an empty dictionary, which
        // is not null, and go on to the checks.
        if (row.data.isNull()) continue;
        // Adds the row's name to failures reported further down in this pass; without it they
        // would show only the shared line of the loop.
        SCOPED_TRACE(row.name);
        auto received = backend().requests();
        // The record must hold this row's request and no other, or front() could belong to a
        // different row. A wrong count ends the whole test, so front() is never called on an empty
        // list and the remaining rows do not run.
        ASSERT_EQ(received.size(), 1u);
        // The match is by the row's name, so renaming an upload row means changing the uploads set
        // too; otherwise the row would be expected to go out as a plain request.
        const bool upload = uploads.count(row.name) != 0;
        // Compared in both directions: a plain row that turns multipart fails as well. The car
        // rows of function 23 show the difference, since following with an empty suffix stays
        // plain while certifying with "jpg" uploads.
        EXPECT_EQ(received.front().multipart, upload);
        if (upload) {
            // Stops the test before the optional is dereferenced below if a multipart request came
            // without a file.
            ASSERT_TRUE(received.front().file.has_value());
            // The part carries the same name in all the upload rows, whichever photo the operation
            // sends.
            EXPECT_EQ(received.front().file->name, "icon");
        }
    }
}

}  // namespace
}  // namespace client
