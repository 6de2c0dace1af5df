/*
 * Packs the five order values under their service keys and hands them to CommonProtocol as the
 * "submit_order" operation. The order goes as a change, so a repeat of the same order is held back
 * while the first is out.
 */
#include "src/net/RegulationRequest.h"

#include <utility>

#include "src/net/CommonProtocol.h"

namespace client {

void RegulationRequest::submitOrderWithUid(const kit::Value& uid, const kit::Value& car_no, const kit::Value& idx,
                                           const kit::Value& contact_name, const kit::Value& contact_tel,
                                           Success success, Failure failure) {
    kit::Value data{
        {"uid", uid}, {"car_no", car_no}, {"idx", idx}, {"contact_name", contact_name}, {"contact_tel", contact_tel},
    };
    CommonProtocol::requestWithfinalData(Effect::Changes, data, kit::Value(), "submit_order", std::move(success),
                                         std::move(failure));
}

}  // namespace client
