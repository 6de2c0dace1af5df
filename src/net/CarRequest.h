#pragma once
// Requests to the car-data service: brands and series, condition selection,
// series and model information, parameter-error reports, collected cars,
// areas and dealer price inquiries.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"
#include "src/net/RequestBlocks.h"

namespace client {

class CarRequest {
public:
    // op_type 1 with id 0: all brands; op_type 2 with a brand id: its series.
    static void getcarBrandListWithOp_type(std::int64_t op_type, std::int64_t biz_id, Success success,
                                           Failure failure);
    // Prices are texts read by their leading decimal number ("10万" is 10) and
    // sent as numbers; a missing condition array is sent as an empty one.
    static void conditionSelectCarWithOp_type(std::int64_t op_type, const std::string& minPrice,
                                              const std::string& maxPrice, const kit::Value& conds,
                                              std::int64_t pageid, Success success, Failure failure);
    static void getcarInfoWithOp_type(std::int64_t op_type, std::int64_t city_id, std::int64_t biz_id,
                                      Success success, Failure failure);
    static void getcarInfoWithOp_type(std::int64_t op_type, std::int64_t biz_id, Success success, Failure failure);
    // The models of the compare list (id texts); a missing array is sent empty.
    static void getcarInfoWithCarIDs(const kit::Value& carIDs, Success success, Failure failure);
    static void reportCarParaErrorWithCarID(std::int64_t carID, const std::string& paraName, Success success,
                                            Failure failure);
    static void getcarCollectListWithOp_type(std::int64_t op_type, std::int64_t page_id, Success success,
                                             Failure failure);
    // op_type 1 collects a series, 2 a model.
    static void carCollectWithOp_type(std::int64_t op_type, std::int64_t biz_id, Success success, Failure failure);
    // op_type 7 removes collected series, 8 collected models.  Without an id
    // array nothing is sent and the failure block hears of it.
    static void deleteCollectWithOp_type(std::int64_t op_type, const kit::Value& ids, Success success,
                                         Failure failure);
    static void getAreaDataListWithOp_type(std::int64_t op_type, Success success, Failure failure);
    static void getCarPriceWithOp_type(std::int64_t op_type, std::int64_t carModelId, const std::string& name,
                                       const std::string& phone, Success success, Failure failure);
};

}  // namespace client
