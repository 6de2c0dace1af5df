/*
 * Runs the payment order through the shared request runner as a one-row table: service
 * experiences_scores, function 16, no data of its own, and wx_req_data as the reply's entry.
 */
#include "src/net/WXPayRequest.h"

#include "tests/src/net/RequestCase.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using testsupport::ClientTest;
using testsupport::RequestCase;
using kit::Value;

class WXPayRequestTest : public ClientTest {};

TEST_F(WXPayRequestTest, PaymentOrderSendsTheHeaderAlone) {
    const std::vector<RequestCase> rows = {
        {"payment order", [](Success s, Failure f) { WXPayRequest::weixinPayWithsuccess(s, f); }, "experiences_scores",
         16, Value::dict(), "wx_req_data"},
    };
    for (const auto& row : rows) testsupport::runRequestCase(backend(), row);
}

}  // namespace
}  // namespace client
