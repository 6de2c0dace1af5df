/*
 * Builds the queries for the car-data service and passes them straight to RequestParams::send with
 * a function number and an Effect. It keeps no state, so calls are independent and need no order.
 * Functions 3 and 4 each serve reads as well as changes, told apart by op_type and by whether one
 * id or a list is sent. Missing lists are handled in two ways: searches replace them with an empty
 * list and still go out, while the removal of collected cars stops and reports failure.
 */
#include "src/net/CarRequest.h"

#include <cmath>
#include <utility>

#include "src/net/RequestParams.h"

namespace client {

namespace {

constexpr int kCarDataService = 5;

// A price text as a number; anything that is not a finite decimal reads as 0.
double priceNumber(const std::string& text) {
    // "12.5" gives 12.5, and an infinity or NaN is turned into 0 so that neither reaches the
    // query. A text without a number therefore looks the same to the service as a price of "0".
    double d = kit::leadingDouble(text);
    return std::isfinite(d) ? d : 0.0;
}

}  // namespace

void CarRequest::getcarBrandListWithOp_type(std::int64_t op_type, std::int64_t biz_id, Success success,
                                            Failure failure) {
    RequestParams::send(Effect::Reads, kCarDataService, 1, {{"op_type", op_type}, {"biz_id", biz_id}},
                        std::move(success), std::move(failure));
}

void CarRequest::conditionSelectCarWithOp_type(std::int64_t op_type, const std::string& minPrice,
                                               const std::string& maxPrice, const kit::Value& conds,
                                               std::int64_t pageid, Success success, Failure failure) {
    // "conds" appears on two levels: the outer field is this dictionary, and the list of
    // conditions sits inside it beside the prices. "10万" and "20" without a list give {"minPrice":
    // 10, "maxPrice": 20, "conds": []}. The two prices aren't compared or swapped.
    kit::Value condition{{"minPrice", priceNumber(minPrice)},
                         {"maxPrice", priceNumber(maxPrice)},
                         {"conds", RequestParams::listOrEmpty(conds)}};
    RequestParams::send(Effect::Reads, kCarDataService, 2,
                        {{"op_type", op_type}, {"conds", std::move(condition)}, {"pageid", pageid}}, std::move(success),
                        std::move(failure));
}

// The city comes before the id, and both are plain integers, so the compiler won't catch a swap:
// (op, 7, 9) means city 7 and id 9.
void CarRequest::getcarInfoWithOp_type(std::int64_t op_type, std::int64_t city_id, std::int64_t biz_id, Success success,
                                       Failure failure) {
    RequestParams::send(Effect::Reads, kCarDataService, 3,
                        {{"op_type", op_type}, {"city_id", city_id}, {"biz_id", biz_id}}, std::move(success),
                        std::move(failure));
}

// Leaves city_id out of the request instead of sending 0. Dropping one argument from a call to the
// overload above silently picks this one.
void CarRequest::getcarInfoWithOp_type(std::int64_t op_type, std::int64_t biz_id, Success success, Failure failure) {
    RequestParams::send(Effect::Reads, kCarDataService, 3, {{"op_type", op_type}, {"biz_id", biz_id}},
                        std::move(success), std::move(failure));
}

// op_type is fixed at 6 and the ids go under the plural "biz_ids", where the single-id requests
// use "biz_id".
void CarRequest::getcarInfoWithCarIDs(const kit::Value& carIDs, Success success, Failure failure) {
    RequestParams::send(Effect::Reads, kCarDataService, 3,
                        {{"op_type", 6}, {"biz_ids", RequestParams::listOrEmpty(carIDs)}}, std::move(success),
                        std::move(failure));
}

void CarRequest::reportCarParaErrorWithCarID(std::int64_t carID, const std::string& paraName, Success success,
                                             Failure failure) {
    // The service takes a list of models, each with a list of parameter names, so one report is
    // wrapped twice: car 5 and "width" become [{"carModelId": 5, "params": ["width"]}]. It shares
    // function 3 with the information queries but is marked as changing.
    kit::Value error{{"carModelId", carID}, {"params", kit::Value::array({paraName})}};
    RequestParams::send(Effect::Changes, kCarDataService, 3,
                        {{"op_type", 4}, {"err_params", kit::Value::array({std::move(error)})}}, std::move(success),
                        std::move(failure));
}

void CarRequest::getcarCollectListWithOp_type(std::int64_t op_type, std::int64_t page_id, Success success,
                                              Failure failure) {
    RequestParams::send(Effect::Reads, kCarDataService, 4, {{"op_type", op_type}, {"pageid", page_id}},
                        std::move(success), std::move(failure));
}

// Shares function 4 with the list request above; the Effect and the single biz_id set it apart.
void CarRequest::carCollectWithOp_type(std::int64_t op_type, std::int64_t biz_id, Success success, Failure failure) {
    RequestParams::send(Effect::Changes, kCarDataService, 4, {{"op_type", op_type}, {"biz_id", biz_id}},
                        std::move(success), std::move(failure));
}

void CarRequest::deleteCollectWithOp_type(std::int64_t op_type, const kit::Value& ids, Success success,
                                          Failure failure) {
    // This test covers the type, not the length: an empty array passes and is sent. The return
    // matters, as without it the failure block would be told and the request would still go out.
    if (!ids.isArray()) {
        RequestParams::failMissingArray(failure, "deleteCollectWithOp_type", "id");
        return;
    }
    RequestParams::send(Effect::Changes, kCarDataService, 4, {{"op_type", op_type}, {"biz_ids", ids}},
                        std::move(success), std::move(failure));
}

void CarRequest::getAreaDataListWithOp_type(std::int64_t op_type, Success success, Failure failure) {
    RequestParams::send(Effect::Reads, kCarDataService, 6, {{"op_type", op_type}}, std::move(success),
                        std::move(failure));
}

void CarRequest::getCarPriceWithOp_type(std::int64_t op_type, std::int64_t carModelId, const std::string& name,
                                        const std::string& phone, Success success, Failure failure) {
    // Name and phone go as given, neither escaped nor checked here. They are nested with the model
    // id under "query_infos", a single dictionary despite its plural name, and the inquiry is
    // marked as a change, not a read.
    kit::Value query{{"carModelId", carModelId}, {"name", name}, {"phone", phone}};
    RequestParams::send(Effect::Changes, kCarDataService, 7, {{"op_type", op_type}, {"query_infos", std::move(query)}},
                        std::move(success), std::move(failure));
}

}  // namespace client
