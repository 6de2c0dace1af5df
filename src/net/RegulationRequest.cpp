#include "src/net/RegulationRequest.h"

#include <utility>

#include "kit/foundation/Log.h"
#include "src/net/CommonProtocol.h"
#include "src/net/TransportSupport.h"

namespace client {

void RegulationRequest::submitOrderWithUid(const kit::Value& uid, const kit::Value& car_no, const kit::Value& idx,
                                           const kit::Value& contact_name, const kit::Value& contact_tel,
                                           Success success, Failure failure) {
    kit::Value data{
        {"uid", uid}, {"car_no", car_no}, {"idx", idx}, {"contact_name", contact_name}, {"contact_tel", contact_tel},
    };
    // A reply that parses but is no dictionary holds no order: the caller
    // hears a failure, as for one that does not parse.
    Success onReply = [success = std::move(success), failure](kit::Value reply, kit::Value errCode) {
        if (!reply.isDict()) {
            kit::log::line("数据解析失败!");
            transport::reportUnusable(transport::kNotJson, failure);
            return;
        }
        if (success) success(std::move(reply), std::move(errCode));
    };
    CommonProtocol::requestWithfinalData(data, kit::Value(), "submit_order", std::move(onReply), std::move(failure));
}

}  // namespace client
