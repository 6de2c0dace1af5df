// The likes file: made on the first list screen, ranking likes emptied once
// their day is over, post and floor likes kept in order, also when the
// file was never made.

#include <gtest/gtest.h>

#include "kit/foundation/Clock.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "src/session/RankingFile.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class RankingFileTest : public kit::testsupport::FoundationTest {
protected:
    kit::Value file() const {
        return kit::plist::readFile(kit::Sandbox::documentPath("zan.plist")).value_or(kit::Value());
    }
};

TEST_F(RankingFileTest, CreatedThenResetAfterItsDay) {
    RankingFile::writeRankingFile();
    EXPECT_EQ(file(), kit::Value({{"rankTime", "2026-03-15"},
                                  {"hotIDs", kit::Value::array()},
                                  {"godIDs", kit::Value::array()},
                                  {"postIDs", kit::Value::dict()},
                                  {"questionIDs", kit::Value::array()},
                                  {"hotUpload", 1},
                                  {"godUpload", 1},
                                  {"questionUpload", 1}}));
    RankingFile::zanHotRankingWithUID("u1");
    RankingFile::zanGodRankingWithUID("u2");
    RankingFile::zanQuestionRankingWithUID("q9");
    RankingFile::zanPostsWithPostID("77", 3);
    RankingFile::writeHotUpload(0);

    kit::Clock::setManualTime(kStartTime + 13 * 3600);  // 23:00 the same day
    RankingFile::writeRankingFile();
    EXPECT_EQ(RankingFile::returnHotRankingIDs(), kit::Value::array({"u1"}));

    kit::Clock::setManualTime(kStartTime + 15 * 3600);  // 01:00 the day after: 25 hours past the day's start
    RankingFile::writeRankingFile();
    EXPECT_EQ(RankingFile::returnRankingTime(), "2026-03-16");
    EXPECT_EQ(RankingFile::returnHotRankingIDs(), kit::Value::array());
    EXPECT_EQ(RankingFile::returnGodRankingIDs(), kit::Value::array());
    EXPECT_EQ(RankingFile::returnQuestionIDs(), kit::Value::array({"q9"}));
    EXPECT_TRUE(RankingFile::hasLikedPost(77, 3));
    EXPECT_EQ(RankingFile::getHotisUpload(), 0);
    EXPECT_EQ(RankingFile::getGodisUpload(), 1);
}

TEST_F(RankingFileTest, PostLikesInOrderAndWithoutAFile) {
    // No list screen made the file yet: the like is still kept, in a whole file.
    RankingFile::zanPostsWithPostID("77", 3);
    RankingFile::zanPostsWithPostID("77", 0);
    RankingFile::zanPostsWithPostID("77", 0);
    EXPECT_EQ(RankingFile::returnPostIDs(), kit::Value({{"77", kit::Value::array({"3", "0", "0"})}}));
    EXPECT_EQ(file()["hotUpload"], kit::Value(1));
    EXPECT_TRUE(RankingFile::hasLikedPost(77, 0));
    EXPECT_FALSE(RankingFile::hasLikedPost(77, 5));
    EXPECT_FALSE(RankingFile::hasLikedPost(78, 0));

    // The other writers still leave a missing file alone.
    kit::file::remove(kit::Sandbox::documentPath("zan.plist"));
    RankingFile::zanHotRankingWithUID("u1");
    RankingFile::writeGodUpload(3);
    EXPECT_TRUE(file().isNull());
    EXPECT_EQ(RankingFile::getGodisUpload(), 0);
}

}  // namespace
}  // namespace client
