/*
 * Checks the requests of the car data operations: brands, series, price conditions, comparisons,
 * collections, areas and price inquiries. A row holds a call together with the service, function
 * number and body it should produce, and runRequestCase() plays it against the test back end. The
 * rows need no stored state, so their order does not matter to the calls they make.
 */
#include "src/net/CarRequest.h"

#include "tests/src/net/RequestCase.h"
#include "tests/src/support/ClientTest.h"

namespace client {
namespace {

using testsupport::ClientTest;
using testsupport::RequestCase;
using kit::Value;

class CarRequestTest : public ClientTest {};

TEST_F(CarRequestTest, EachOperationSendsItsFunctionAndKeys) {
    const std::string svc = "vantrel_cardata";
    // Functions are shared, so op_type tells their uses apart: function 3 serves series with 1,
    // models with 2, error reports with 4 and comparisons with 6. Missing lists are treated in two
    // ways: a search or comparison sends an empty array, while removing from the collection
    // without ids sends no request, which its row marks with an empty Value.
    const std::vector<RequestCase> rows = {
        {"all brands", [](Success s, Failure f) { CarRequest::getcarBrandListWithOp_type(1, 0, s, f); }, svc, 1,
         Value{{"op_type", 1}, {"biz_id", 0}}, "datas"},
        {"a brand's series", [](Success s, Failure f) { CarRequest::getcarBrandListWithOp_type(2, 101, s, f); },
         svc, 1, Value{{"op_type", 2}, {"biz_id", 101}}, "datas"},
        {"prices as numbers",
         [](Success s, Failure f) {
             // Prices arrive as text and leave as numbers. "10万" gives 10.0, since the leading
             // number is read and the unit dropped without multiplying. In the next row "不限" has
             // no number and "1e999" is too large for a double, and both become 0.0 instead of an
             // error or infinity.
             CarRequest::conditionSelectCarWithOp_type(3, "10万", "20", Value::array({"level_3", "gearbox_1"}), 2, s,
                                                       f);
         },
         svc, 2,
         Value{{"op_type", 3},
               {"conds", Value{{"minPrice", 10.0}, {"maxPrice", 20.0},
                               {"conds", Value::array({"level_3", "gearbox_1"})}}},
               {"pageid", 2}},
         "datas"},
        {"prices that are no numbers read 0, missing conditions are empty",
         [](Success s, Failure f) { CarRequest::conditionSelectCarWithOp_type(2, "不限", "1e999", Value(), 0, s, f); },
         svc, 2,
         Value{{"op_type", 2},
               {"conds", Value{{"minPrice", 0.0}, {"maxPrice", 0.0}, {"conds", Value::array()}}},
               {"pageid", 0}},
         "datas"},
        {"series with city prices",
         [](Success s, Failure f) { CarRequest::getcarInfoWithOp_type(1, 130, 2001, s, f); }, svc, 3,
         Value{{"op_type", 1}, {"city_id", 130}, {"biz_id", 2001}}, "datas"},
        {"model parameters", [](Success s, Failure f) { CarRequest::getcarInfoWithOp_type(2, 30012, s, f); }, svc,
         3, Value{{"op_type", 2}, {"biz_id", 30012}}, "datas"},
        {"compared models",
         [](Success s, Failure f) { CarRequest::getcarInfoWithCarIDs(Value::array({"30012", "30021"}), s, f); },
         svc, 3, Value{{"op_type", 6}, {"biz_ids", Value::array({"30012", "30021"})}}, "model_params"},
        {"no compared models sends an empty array",
         [](Success s, Failure f) { CarRequest::getcarInfoWithCarIDs(Value(), s, f); }, svc, 3,
         Value{{"op_type", 6}, {"biz_ids", Value::array()}}, "model_params"},
        {"parameter error",
         [](Success s, Failure f) { CarRequest::reportCarParaErrorWithCarID(30012, "轴距(mm)", s, f); }, svc, 3,
         Value{{"op_type", 4},
               {"err_params", Value::array({Value{{"carModelId", 30012}, {"params", Value::array({"轴距(mm)"})}}})}},
         "message"},
        {"collected list uses pageid",
         [](Success s, Failure f) { CarRequest::getcarCollectListWithOp_type(3, 1, s, f); }, svc, 4,
         Value{{"op_type", 3}, {"pageid", 1}}, "datas"},
        {"collect a series", [](Success s, Failure f) { CarRequest::carCollectWithOp_type(1, 2001, s, f); }, svc, 4,
         Value{{"op_type", 1}, {"biz_id", 2001}}, "message"},
        {"remove collected models",
         [](Success s, Failure f) { CarRequest::deleteCollectWithOp_type(8, Value::array({"30012"}), s, f); }, svc,
         4, Value{{"op_type", 8}, {"biz_ids", Value::array({"30012"})}}, "message"},
        {"remove without ids sends nothing",
         [](Success s, Failure f) { CarRequest::deleteCollectWithOp_type(7, Value(), s, f); }, svc, 4, Value(), ""},
        {"areas", [](Success s, Failure f) { CarRequest::getAreaDataListWithOp_type(1, s, f); }, svc, 6,
         Value{{"op_type", 1}}, "cities"},
        {"price inquiry",
         [](Success s, Failure f) { CarRequest::getCarPriceWithOp_type(1, 30012, "林晓", "13800001234", s, f); },
         svc, 7,
         Value{{"op_type", 1},
               {"query_infos", Value{{"carModelId", 30012}, {"name", "林晓"}, {"phone", "13800001234"}}}},
         "message"},
    };
    // A new operation needs just a row in the table; this loop has no checks of its own beyond
    // those in runRequestCase().
    for (const auto& row : rows) testsupport::runRequestCase(backend(), row);
}

}  // namespace
}  // namespace client
