// Each id is answered with its own record, and an id the store lacks with
// the service's own "not found".

#include <gtest/gtest.h>

#include <string>

#include "tests/backend/BackendServerFixture.h"

namespace backend::testing {
namespace records_by_id_test {

// Asks the car data service for a series (op_type 1) or a model (op_type 2) by biz_id and compares
// the answer with a table of expected names. Several ids are tried in each test, so a reply that
// gave the same record for any id would fail. The id 999999 stands for one the store lacks: it
// must bring status 0, an empty name, no details and a reason that tells series from model.
constexpr int kCarData = 5;

class RecordsByIdTest : public BackendServerTest {
protected:
    void SetUp() override {
        BackendServerTest::SetUp();
        restartOnShippedFixtures();
    }
};

TEST_F(RecordsByIdTest, ASeriesIdOpensThatSeries) {
    struct Case {
        std::int64_t id;
        int status;
        const char* name;
        bool models;
    };
    const Case cases[] = {
        {2001, 1, "澜岳 S5", true},
        {2107, 1, "赤骁 C6", true},
        {2110, 1, "云岚 Mini", true},
        {999999, 0, "", false},
    };
    for (const Case& c : cases) {
        // The expectations do not stop the loop, so the id is added to their messages to tell
        // which case failed.
        SCOPED_TRACE(c.id);
        const kit::Value r = callAs("10086", kCarData, 3, kit::Value{{"op_type", 1}, {"biz_id", c.id}, {"city_id", 110}});
        EXPECT_EQ(r["result"]["status"].intValue(), c.status);
        EXPECT_EQ(r["datas"]["seriesName"].stringValue(), c.name);
        EXPECT_EQ(!r["datas"]["yearOfModels"].empty(), c.models);
        // A series lists its own models, never another series'.
        for (const kit::Value& group : r["datas"]["yearOfModels"].arr()) {
            for (const kit::Value& model : group["models"].arr()) {
                // rfind with position 0 looks only at the start, so 0 means the model's name
                // begins with the series' name: a model listed under 2001 must start with "澜岳 S5".
                // For the missing id there are no groups and this is not reached.
                EXPECT_EQ(model["name"].stringValue().rfind(c.name, 0), 0u) << model["name"].stringValue();
            }
        }
        if (c.status == 0) {
            EXPECT_EQ(r["result"]["reason"], kit::Value("车系不存在"));
        }
    }
}

TEST_F(RecordsByIdTest, AModelIdOpensThatModelsParameters) {
    struct Case {
        std::int64_t id;
        int status;
        const char* name;
    };
    // 31072 and 31074 belong to the same series but differ in year and trim, so a reply chosen by
    // series alone would fail one of them.
    const Case cases[] = {
        {30012, 1, "澜岳 S5 2026款 1.5T 自动豪华型"},
        {31072, 1, "赤骁 C6 2026款 1.5T 豪华版"},
        {31074, 1, "赤骁 C6 2025款 1.5T 手动舒适型"},
        {21101, 1, "云岚 Mini 2026款 1.5T 手动舒适型"},
        {999999, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const kit::Value r = callAs("10086", kCarData, 3, kit::Value{{"op_type", 2}, {"biz_id", c.id}});
        EXPECT_EQ(r["result"]["status"].intValue(), c.status);
        EXPECT_EQ(r["datas"]["name"].stringValue(), c.name);
        // Parameters must be there exactly when the model is found.
        EXPECT_EQ(r["datas"]["params"].empty(), c.status == 0);
        if (c.status == 0) {
            EXPECT_EQ(r["result"]["reason"], kit::Value("车型不存在"));
        }
    }
}

}  // namespace records_by_id_test
}  // namespace backend::testing
