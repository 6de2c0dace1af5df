/*
 * Wraps each report in a nested dictionary and sends it through RequestParams::send to service
 * index 4. User reports are function 1 and post reports function 2, each with its own wrapper key.
 * Function 4 serves both the type lists and the feedback, told apart by the op_type the caller
 * passes.
 */
#include "src/net/ReportRequest.h"

#include <utility>

#include "kit/foundation/Value.h"
#include "src/net/RequestParams.h"

namespace client {

namespace {

constexpr int kReportService = 4;

}  // namespace

void ReportRequest::reportUserWithUid(const std::string& uid, const std::string& reason, const std::string& screenshot,
                                      Success success, Failure failure) {
    kit::Value info{{"uid", uid}, {"reason", reason}, {"screenshot", screenshot}};
    RequestParams::send(Effect::Changes, kReportService, 1, {{"rpt_user_info", std::move(info)}}, std::move(success),
                        std::move(failure));
}

void ReportRequest::reportPostWithUid(const std::string& uid, int pid, int reason, const std::string& screenshot,
                                      Success success, Failure failure) {
    // Unlike a user report, this carries the post's "pid" and a numeric reason, and its wrapper
    // key is "rpt_post_info".
    kit::Value info{{"uid", uid}, {"pid", pid}, {"reason", reason}, {"screenshot", screenshot}};
    RequestParams::send(Effect::Changes, kReportService, 2, {{"rpt_post_info", std::move(info)}}, std::move(success),
                        std::move(failure));
}

void ReportRequest::getReportListWithOp_type(int op_type, Success success, Failure failure) {
    // Sent as a read, although the feedback below uses the same function number as a change.
    RequestParams::send(Effect::Reads, kReportService, 4, {{"op_type", op_type}}, std::move(success),
                        std::move(failure));
}

void ReportRequest::userFeedbackWithOp_type(int op_type, std::int64_t type, const std::string& email,
                                            const std::string& content, Success success, Failure failure) {
    // Only the content is escaped here; the type and the email go out as given. "op_type" stays
    // outside this inner dictionary, beside "feedback_info".
    kit::Value info{{"type", type}, {"email", email}, {"content", RequestParams::percentEscaped(content)}};
    RequestParams::send(Effect::Changes, kReportService, 4, {{"op_type", op_type}, {"feedback_info", std::move(info)}},
                        std::move(success), std::move(failure));
}

}  // namespace client
