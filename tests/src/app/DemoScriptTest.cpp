#include <gtest/gtest.h>

#include "src/app/AdvertisementViewController.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace {

using testsupport::AppTest;

// What the demo shell does: launch, let the splash run out, look at the screen.
TEST_F(AppTest, ADemoRunLandsOnTheNewsTab) {
    launch();
    ASSERT_TRUE(waitForReplies());
    driver->advance(AdvertisementViewController::kLaunchImageSeconds + 0.5);
    ASSERT_TRUE(rootIsTabBar());
    const std::string tree = driver->tree();
    EXPECT_NE(tree.find("NewsViewController"), std::string::npos) << tree;
    for (const char* tab : {"资讯", "发现", "选车", "我的"}) EXPECT_NE(tree.find(tab), std::string::npos) << tree;
    EXPECT_EQ(tree.find("AdvertisementViewController"), std::string::npos) << tree;
    std::printf("%s\n", tree.c_str());
}

}  // namespace
}  // namespace client
