#pragma once
// The one operation of the traffic-violation service: a paid order placed
// for the lookup page.

#include "kit/foundation/Value.h"
#include "src/net/RequestBlocks.h"

namespace client {

class RegulationRequest {
public:
    // The five values go out as the page gave them; success gets the reply
    // (its "result" holds the payment request) and its "err_code".
    static void submitOrderWithUid(const kit::Value& uid, const kit::Value& car_no, const kit::Value& idx,
                                   const kit::Value& contact_name, const kit::Value& contact_tel, Success success,
                                   Failure failure);
};

}  // namespace client
