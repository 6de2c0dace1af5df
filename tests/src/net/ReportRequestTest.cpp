/*
 * Calls the report and feedback operations with sample values and checks what the back end
 * receives for them. Each row pairs a lambda that sends with the service prefix, the function
 * number and the exact data expected. The shared runner clears earlier requests, sends, waits for
 * a block and compares, so a missing, extra or differently typed key fails the row.
 */
#include "src/net/ReportRequest.h"

#include "tests/src/net/RequestCase.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using testsupport::ClientTest;
using testsupport::RequestCase;
using kit::Value;

class ReportRequestTest : public ClientTest {};

TEST_F(ReportRequestTest, EachOperationSendsItsFunctionAndKeys) {
    const std::string svc = "vantrel_report";
    const std::vector<RequestCase> rows = {
        {"user report reason is text",
         [](Success s, Failure f) { ReportRequest::reportUserWithUid("10200", "问答精选举报", "", s, f); }, svc, 1,
         Value{{"rpt_user_info", Value{{"uid", "10200"}, {"reason", "问答精选举报"}, {"screenshot", ""}}}}, "message"},
        {"post report reason is a number",
         [](Success s, Failure f) { ReportRequest::reportPostWithUid("", 4321, 3, "", s, f); }, svc, 2,
         Value{{"rpt_post_info", Value{{"uid", ""}, {"pid", 4321}, {"reason", 3}, {"screenshot", ""}}}}, "message"},
        {"feedback types", [](Success s, Failure f) { ReportRequest::getReportListWithOp_type(1, s, f); }, svc, 4,
         Value{{"op_type", 1}}, "feedbackTypes"},
        {"feedback escapes the content only",
         [](Success s, Failure f) {
             // The content travels percent-encoded as UTF-8 while the address stays as typed: "座"
             // becomes %E5%BA%A7 and the space %20, but the "+" and "@" of the address are left
             // alone.
             ReportRequest::userFeedbackWithOp_type(2, 3, "a+b@mail.test", "座椅很舒服，建议 OK", s, f);
         },
         svc, 4,
         Value{{"op_type", 2},
               {"feedback_info",
                Value{{"type", 3},
                      {"email", "a+b@mail.test"},
                      {"content", "%E5%BA%A7%E6%A4%85%E5%BE%88%E8%88%92%E6%9C%8D%EF%BC%8C%E5%BB%BA%E8%AE%AE%20OK"}}}},
         "message"},
    };
    for (const auto& row : rows) testsupport::runRequestCase(backend(), row);
}

}  // namespace
}  // namespace client
