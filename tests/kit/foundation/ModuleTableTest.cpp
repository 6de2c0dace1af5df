#include <gtest/gtest.h>

#include <cstdlib>

#include "kit/foundation/Log.h"
#include "kit/foundation/ModuleTable.h"
#include "kit/foundation/Regex.h"
#include "tests/support/NoFileOpens.h"

namespace {

// A module that is not there, or a library that is no module of ours, gives
// no table and a log line naming what it was for.
TEST(ModuleTable, AMissingModuleOrEntryGivesNoTableAndSaysWhy) {
    struct Case {
        const char* path;
        const char* said;
    };
    const Case cases[] = {
        {"/nonexistent/kit_missing_module.so", "widgets: /nonexistent/kit_missing_module.so: cannot open"},
        {"libz.so.1", "widgets: libz.so.1 has no table"},
    };
    for (const auto& c : cases) {
        kit::log::setQuiet(true);
        kit::log::clearCaptured();
        EXPECT_EQ(kit::loadModuleTable(c.path, "kit_widget_functions", "widgets"), nullptr) << c.path;
        const auto lines = kit::log::captured();
        ASSERT_EQ(lines.size(), 1u) << c.path;
        EXPECT_EQ(lines[0].rfind(c.said, 0), 0u) << lines[0];
        kit::log::setQuiet(false);
    }
}

// Without ICU's module every pattern is "no match", and the log says why.
TEST(ModuleTable, RegularExpressionsWithoutTheirModuleMatchNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!kit::testsupport::forbidFileOpens()) std::_Exit(2);
            const bool none = !kit::regex::matchesWhole("a+", "aaa") && !kit::regex::search("a", "cab") &&
                              kit::regex::findAll("a", "aba").empty() && kit::regex::findRanges("a", "aba").empty();
            std::_Exit(none ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "regular expressions: .*kit_icu_module.*Permission denied");
}

}  // namespace
