#pragma once
// Asks the growth service for a WeChat payment order.

#include "src/net/RequestBlocks.h"

namespace client {

class WXPayRequest {
public:
    // Sends the default header alone; the reply carries the order.
    static void weixinPayWithsuccess(Success success, Failure failure);
};

}  // namespace client
