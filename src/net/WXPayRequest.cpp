/*
 * Requests function 16 of service 1 with a null parameter value and passes both callbacks on; it
 * goes as a change, not a read.
 */
#include "src/net/WXPayRequest.h"

#include <utility>

#include "src/net/RequestParams.h"

namespace client {

namespace {

constexpr int kGrowthService = 1;
constexpr int kPaymentOrder = 16;

}  // namespace

void WXPayRequest::weixinPayWithsuccess(Success success, Failure failure) {
    RequestParams::send(Effect::Changes, kGrowthService, kPaymentOrder, kit::Value(), std::move(success),
                        std::move(failure));
}

}  // namespace client
