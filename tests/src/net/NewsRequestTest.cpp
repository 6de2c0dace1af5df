/*
 * Checks which function and keys each NewsRequest operation sends to the news service. Each table
 * row pairs a call with its expected service, function number, request keys and a key to find in
 * the reply, and the shared row runner plays the rows in order against the back end of ClientTest.
 * Operations that refuse to send because their ids are missing are covered by the same table.
 */
#include "src/net/NewsRequest.h"

#include "tests/src/net/RequestCase.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using testsupport::ClientTest;
using testsupport::RequestCase;
using kit::Value;

class NewsRequestTest : public ClientTest {};

// The type argument often decides which keys are sent. Channel type 1 sends op_type alone and
// drops the ids it was given, while type 2 stores them under tag_ids. The home feed sends a
// tag_id, the group feed a collection_id with op_type 3, yet both use function 1.
TEST_F(NewsRequestTest, EachOperationSendsItsFunctionAndKeys) {
    const std::string svc = "vantrel_news";
    // A null value as the expected keys, together with an empty reply key, marks a row where no
    // request may go out; this happens when the id list is null, even if an article id is given.
    // Comment text is percent-escaped, including the percent sign itself: "50%" becomes "50%25".
    const std::vector<RequestCase> rows = {
        {"home feed", [](Success s, Failure f) { NewsRequest::getHomeNewsWithType(1, 1, 1, s, f); }, svc, 1,
         Value{{"op_type", 1}, {"page_id", 1}, {"tag_id", 1}}, "clist"},
        {"group feed", [](Success s, Failure f) { NewsRequest::getGroupNewsWithgroupID(12, 2, s, f); }, svc, 1,
         Value{{"op_type", 3}, {"collection_id", 12}, {"page_id", 2}}, "clist"},
        {"article detail", [](Success s, Failure f) { NewsRequest::getNewsDetailWithType(1, 8000, 0, s, f); }, svc,
         2, Value{{"op_type", 1}, {"aid", 8000}, {"page_id", 0}}, "article"},
        {"comment page", [](Success s, Failure f) { NewsRequest::getNewsDetailWithType(2, 8000, 2, s, f); }, svc, 2,
         Value{{"op_type", 2}, {"aid", 8000}, {"page_id", 2}}, "comments"},
        {"reading channels sends op_type alone",
         [](Success s, Failure f) { NewsRequest::updateNewsTagsWithType(1, Value::array({1, 3}), s, f); }, svc, 3,
         Value{{"op_type", 1}}, "chosen_tags"},
        {"storing channels",
         [](Success s, Failure f) { NewsRequest::updateNewsTagsWithType(2, Value::array({1, 3, 5}), s, f); }, svc,
         3, Value{{"op_type", 2}, {"tag_ids", Value::array({1, 3, 5})}}, "status"},
        {"storing channels without ids sends nothing",
         [](Success s, Failure f) { NewsRequest::updateNewsTagsWithType(2, Value(), s, f); }, svc, 3, Value(), ""},
        {"comment is percent-escaped",
         [](Success s, Failure f) { NewsRequest::commentsNewsDetailWithType(1, 8000, "好车 50%", s, f); }, svc, 4,
         Value{{"comments", Value{{"comment", "%E5%A5%BD%E8%BD%A6%2050%25"}, {"aid", 8000}}}, {"ctype", 1}},
         "status"},
        {"my news comments", [](Success s, Failure f) { NewsRequest::getNewsCommentsWithPage(1, s, f); }, svc, 4,
         Value{{"pageid", 1}, {"ctype", 3}}, "status"},  // a visitor's list is refused
        {"reply to an author without nickname",
         [](Success s, Failure f) {
             // After the type, article and floor number come the quoted author's nickname, the
             // quoted comment, the new comment and the quoted author's id. An empty nickname is
             // still sent as an empty text, so the key is never left out. In the new comment the
             // space and the quotes are escaped, but the '+' is not.
             NewsRequest::commentsNewsCommentsWithType(2, 8000, 2, "", "今年冬天", "同意+1 \"真的\"", Value("10201"), s,
                                                       f);
         },
         svc, 4,
         Value{{"comments", Value{{"aid", 8000},
                                  {"refFloorNum", 2},
                                  {"refNickname", ""},
                                  {"refComment", "%E4%BB%8A%E5%B9%B4%E5%86%AC%E5%A4%A9"},
                                  {"comment", "%E5%90%8C%E6%84%8F+1%20%22%E7%9C%9F%E7%9A%84%22"},
                                  {"refUid", "10201"}}},
               {"ctype", 2}},
         "status"},
        {"reply keeps a numeric user id as a number",
         [](Success s, Failure f) {
             // The id is passed as a value, so its type carries through: the number 10201 stays a
             // number here, while the row above sends text. The empty quoted comment is sent as an
             // empty text.
             NewsRequest::commentsNewsCommentsWithType(2, 8001, 1, "小鹿跑跑", "", "ok", Value(10201), s, f);
         },
         svc, 4,
         Value{{"comments", Value{{"aid", 8001},
                                  {"refFloorNum", 1},
                                  {"refNickname", "%E5%B0%8F%E9%B9%BF%E8%B7%91%E8%B7%91"},
                                  {"refComment", ""},
                                  {"comment", "ok"},
                                  {"refUid", 10201}}},
               {"ctype", 2}},
         "status"},
        {"like an article",
         [](Success s, Failure f) { NewsRequest::clickFavouritesWithType(1, 0, Value::array({8000}), s, f); }, svc, 5,
         Value{{"op_type", 1}, {"aid", 0}, {"favor_ids", Value::array({8000})}}, "status"},
        {"like without ids sends nothing",
         [](Success s, Failure f) { NewsRequest::clickFavouritesWithType(2, 8000, Value(), s, f); }, svc, 5, Value(),
         ""},
    };
    for (const auto& row : rows) testsupport::runRequestCase(backend(), row);
}

}  // namespace
}  // namespace client
