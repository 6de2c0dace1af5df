#pragma once
// A test of the ranking screens: the board side screens' stack and helpers,
// with the forum's own screens behind the router and pictures from the assets.

#include "src/forum/ForumScreens.h"
#include "tests/src/forum/PlateInfoTest.h"

namespace client::ranking_test {

class RankingTest : public plate_info_test::PlateInfoTest {
protected:
    void SetUp() override {
        PlateInfoTest::SetUp();
        useAssets();
        registerForumScreens();
    }
};

}  // namespace client::ranking_test
