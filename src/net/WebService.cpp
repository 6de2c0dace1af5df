/*
 * Turns typed arguments into the parameter dictionaries of the user, question and certification
 * requests and passes them to one private send, which forwards them to RequestParams::send. The
 * class has no data members, so one call leaves nothing behind in it for the next, and results
 * come back through the success and failure callbacks. Free text goes through contentUTF8 while
 * the dictionary is being built. Several methods share a function number and differ in the keys
 * they fill in, so a changed key must be checked against the other users of that number.
 */
#include "src/net/WebService.h"

#include <utility>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Text.h"
#include "src/net/RequestParams.h"
#include "src/net/TransportHost.h"

namespace client {

namespace {

// Passed explicitly by UpdataRef_phone; the other methods in this source rely on send's default
// index 0.
constexpr int kAccountService = 2;

// The dictionaries of the certification and question requests are logged;
// phone numbers and the like are redacted on the way.
void logParams(const kit::Value& params) { kit::log::line(kit::log::redacted(params)); }

}  // namespace

// The order of the steps matters. Backslashes are doubled first, since doing it after the quotes
// would also double the backslash that each quote has just gained: a"b must become a\"b, not
// a\\"b. Percent-escaping comes last so that it covers everything inserted before. The function is
// not idempotent, so apply it exactly once to each text.
std::string WebService::contentUTF8(std::string_view text) {
    std::string s(text);
    s = kit::text::replaceAll(std::move(s), "\\", "\\\\");
    s = kit::text::replaceAll(std::move(s), "\"", "\\\"");
    s = kit::text::replaceAll(std::move(s), "+", "%2B");
    return RequestParams::percentEscaped(s);
}

// Takes the dictionary and both callbacks by value and moves them on, so callers can hand over
// temporaries. The service comes last here because it has a default, but second in
// RequestParams::send.
void WebService::send(Effect effect, std::int64_t funid, kit::Value params, Success success, Failure failure,
                      int service) {
    RequestParams::send(effect, service, funid, std::move(params), std::move(success), std::move(failure));
}

void WebService::getUserInfomationWithUserID(const std::string& userID, Success success, Failure failure) {
    send(Effect::Reads, 4, {{"userid", userID}}, std::move(success), std::move(failure));
}

// The id is built here and not returned, so the caller cannot learn it from this call. User "42"
// at clock value 1700000000.25 yields "42_q_1700000000.250000". The sex is read from the current
// transport host, not from an argument: "男" gives 1 and any other value, including an empty one,
// gives 2.
void WebService::askQuestionWithUserID(const std::string& userID, int op_type, int is_new, int ctype,
                                       const std::string& content, Success success, Failure failure) {
    // A question id made on the device: the asker and the moment, to the microsecond.
    std::string qid = kit::text::format("%s_q_%f", userID.c_str(), kit::Clock::now());
    kit::Value qainfo{{"uid_self", userID},
                      {"qid", qid},
                      {"sex", TransportHost::current().sex() == "男" ? 1 : 2},
                      {"ctype", ctype},
                      {"op_type", op_type},
                      {"is_new", is_new},
                      {"content", contentUTF8(content)}};
    send(Effect::Changes, 5, {{"qainfo", std::move(qainfo)}}, std::move(success), std::move(failure));
}

void WebService::getUnanswerdQuestionWithType(int type, Success success, Failure failure) {
    // The service reads this one as a floating-point number.
    send(Effect::Reads, 6, {{"type", double(type)}}, std::move(success), std::move(failure));
}

void WebService::grabAnswerWithQID(const std::string& qid, double longitude, double latitude, Success success,
                                   Failure failure) {
    send(Effect::Changes, 7, {{"longitude", longitude}, {"latitude", latitude}, {"qid", qid}}, std::move(success),
         std::move(failure));
}

// The keys differ from the argument names: answerUID is sent as "oppos_uid" and handletype as
// "op_type".
void WebService::chooseAnswerWithQID(const std::string& qid, const std::string& answerUID, int handletype,
                                     Success success, Failure failure) {
    send(Effect::Changes, 8, {{"oppos_uid", answerUID}, {"qid", qid}, {"op_type", handletype}}, std::move(success),
         std::move(failure));
}

// Only the message is escaped; the email address goes out as typed. Both sit inside the nested
// "feedback_info" dictionary.
void WebService::feedbackWithEmail(const std::string& email, const std::string& content, Success success,
                                   Failure failure) {
    send(Effect::Changes, 10, {{"feedback_info", kit::Value{{"email", email}, {"content", contentUTF8(content)}}}},
         std::move(success), std::move(failure));
}

void WebService::getCarTypesuccess(Success success, Failure failure) {
    send(Effect::Reads, 11, kit::Value::dict(), std::move(success), std::move(failure));
}

void WebService::commentScoreForUserID(const std::string& userID, std::int64_t tagID, Success success,
                                       Failure failure) {
    send(Effect::Changes, 12, {{"tag_infos", kit::Value{{"tagged_uid", userID}, {"tag_id", tagID}}}},
         std::move(success), std::move(failure));
}

// contentID is sent as "hot_q_id". getManuscriptWithOp_type uses the same function 13 but leaves
// out this key and "q_type".
void WebService::getQuestionListWithType(int op_type, std::int64_t contentID, std::int64_t page, int qType,
                                         Success success, Failure failure) {
    send(Effect::Reads, 13, {{"op_type", op_type}, {"pageid", page}, {"q_type", qType}, {"hot_q_id", contentID}},
         std::move(success), std::move(failure));
}

void WebService::getRankingWithRankType(int rankType, int timeType, Success success, Failure failure) {
    send(Effect::Reads, 14, {{"rtype", rankType}, {"time_type", timeType}}, std::move(success), std::move(failure));
}

void WebService::getTagssuccess(Success success, Failure failure) {
    send(Effect::Reads, 15, kit::Value::dict(), std::move(success), std::move(failure));
}

// A single car still has to be wrapped as a list of dictionaries: car 7 gives userinfo
// {"ref_car_types": [{"id": 7}]} beside the fixed "type" 2.
void WebService::UpdatapCarWithCarID(std::int64_t carID, Success success, Failure failure) {
    kit::Value userinfo{{"ref_car_types", kit::Value::array({kit::Value{{"id", carID}}})}};
    send(Effect::Changes, 1, {{"userinfo", std::move(userinfo)}, {"type", 2}}, std::move(success), std::move(failure));
}

// The car is listed under "cert_car_types" here, while UpdatapCarWithCarID uses "ref_car_types"
// with the same function 1.
void WebService::CarFriendCertificationWithCarID(std::int64_t carID, int type, int ftype,
                                                 const std::string& fsuffix, int is_third_party, Success success,
                                                 Failure failure) {
    kit::Value userinfo{{"is_third_party", is_third_party},
                        {"cert_car_types", kit::Value::array({kit::Value{{"id", carID}}})}};
    kit::Value params{{"userinfo", std::move(userinfo)}, {"type", type}, {"ftype", ftype}};
    if (!fsuffix.empty()) params["fsuffix"] = fsuffix;
    // Logging has to come before send, because std::move gives the dictionary away.
    logParams(params);
    send(Effect::Changes, 1, std::move(params), std::move(success), std::move(failure));
}

// Unlike the car friend variant, this one keeps "fsuffix" in the dictionary even when it is empty,
// and identifies the applicant's request by "ref_phone" instead of a car list.
void WebService::ExpertCertificationWithPhone(const std::string& phone, int type, int ftype,
                                              const std::string& fsuffix, int is_third_party, Success success,
                                              Failure failure) {
    kit::Value params{{"userinfo", kit::Value{{"is_third_party", is_third_party}, {"ref_phone", phone}}},
                      {"type", type},
                      {"ftype", ftype},
                      {"fsuffix", fsuffix}};
    logParams(params);
    send(Effect::Changes, 1, std::move(params), std::move(success), std::move(failure));
}

// Continues with a question id supplied by the caller, where askQuestionWithUserID makes a new
// one. Both use function 5 with a "qainfo" dictionary, but this one names the receiver in "uid_to"
// and sends no "uid_self".
void WebService::PostQuestionToServiceWithQid(const std::string& qid, int op_type, int is_new, int is_first_reply,
                                              const std::string& content, const std::string& uid_to,
                                              Success success, Failure failure) {
    kit::Value qainfo{{"qid", qid},
                      {"op_type", op_type},
                      {"is_new", is_new},
                      {"is_first_reply", is_first_reply},
                      {"content", contentUTF8(content)},
                      {"uid_to", uid_to}};
    kit::Value params{{"qainfo", std::move(qainfo)}};
    logParams(params);
    send(Effect::Changes, 5, std::move(params), std::move(success), std::move(failure));
}

// The message kind decides two things separately: whether the content is escaped and whether
// "no_decode" is set. mtype 1 gives escaped content and 0, mtype 2 or 3 gives the content
// unchanged and 1, and any other value gives the content unchanged and 0. A new kind therefore
// needs a decision in both places.
void WebService::PostConversationContentToServiceWithQid(
    const std::string& qid, int qtype, int rqid, int op_type, int is_new, int is_first_reply,
    const std::string& uid_to, const std::string& uid_self, const std::string& customer_service_uid, int mtype,
    const std::string& content, const std::string& imageUri, const std::string& extra, int duration,
    Success success, Failure failure) {
    const bool media = mtype == 2 || mtype == 3;
    kit::Value qainfo{{"qid", qid},
                      {"qtype", qtype},
                      {"rqid", rqid},
                      {"op_type", op_type},
                      {"is_new", is_new},
                      {"is_first_reply", is_first_reply},
                      {"uid_to", uid_to},
                      {"uid_self", uid_self},
                      {"customer_service_uid", customer_service_uid},
                      {"mtype", mtype},
                      {"content", mtype == 1 ? contentUTF8(content) : content},
                      {"imageUri", imageUri},
                      {"extra", extra},
                      {"duration", duration}};
    // "no_decode" stands beside "qainfo" at the top level, not inside it.
    kit::Value params{{"qainfo", std::move(qainfo)}, {"no_decode", media ? 1 : 0}};
    logParams(params);
    send(Effect::Changes, 5, std::move(params), std::move(success), std::move(failure));
}

// The check concerns the type, not the length, so an empty array passes and is sent. The failure
// callback is still intact in the early return because it is moved only in the send below.
void WebService::clickZanWithType(int type, const kit::Value& IDs, Success success, Failure failure) {
    if (!IDs.isArray()) {
        RequestParams::failMissingArray(failure, "clickZanWithType", "id");
        return;
    }
    send(Effect::Changes, 22, {{"op_type", type}, {"favor_ids", IDs}}, std::move(success), std::move(failure));
}

// The text key is "contents" inside "comments", not "content" as in the question requests; "ctype"
// stays at the top level.
void WebService::questionCommentWithID(const std::string& ID, const std::string& content, int type,
                                       Success success, Failure failure) {
    send(Effect::Changes, 21,
         {{"ctype", type}, {"comments", kit::Value{{"id", ID}, {"contents", contentUTF8(content)}}}},
         std::move(success), std::move(failure));
}

void WebService::attentionCarWithcar_type_ids(std::int64_t car_type_id, int op_type, int cert_type,
                                              const std::string& fsuffix, Success success, Failure failure) {
    kit::Value params{{"car_type_id", car_type_id}, {"op_type", op_type}, {"cert_type", cert_type}};
    // Only a suffix turns the request into an upload of the staged car photo.
    if (!fsuffix.empty()) params["fsuffix"] = fsuffix;
    logParams(params);
    send(Effect::Changes, 23, std::move(params), std::move(success), std::move(failure));
}

// Shares function 23 with attentionCarWithcar_type_ids, but sends no "car_type_id" and always
// includes "fsuffix", even when empty.
void WebService::ExpertCertificationWithop_type(int op_type, int cert_type, const std::string& fsuffix,
                                                Success success, Failure failure) {
    kit::Value params{{"op_type", op_type}, {"cert_type", cert_type}, {"fsuffix", fsuffix}};
    logParams(params);
    send(Effect::Changes, 23, std::move(params), std::move(success), std::move(failure));
}

// Same function 1 and "type" 2 as UpdatapCarWithCarID; the service index is what routes it
// elsewhere, so dropping the last argument would send it to service 0.
void WebService::UpdataRef_phone(const std::string& phone, Success success, Failure failure) {
    send(Effect::Changes, 1, {{"userinfo", kit::Value{{"ref_phone", phone}}}, {"type", 2}}, std::move(success),
         std::move(failure), kAccountService);
}

// The dialog is forwarded as given, with no escaping of texts inside it and no check of its shape,
// so the caller must prepare both.
void WebService::userDeliverManuscriptWithDialog(const kit::Value& dialog, Success success, Failure failure) {
    send(Effect::Changes, 20, {{"dialog", dialog}}, std::move(success), std::move(failure));
}

void WebService::getManuscriptWithOp_type(int op_type, std::int64_t page, Success success, Failure failure) {
    send(Effect::Reads, 13, {{"op_type", op_type}, {"pageid", page}}, std::move(success), std::move(failure));
}

}  // namespace client
