// The block store: what a fresh install writes, repeats and removals, an
// unblock that finds nothing, a damaged file, and how a post opens when
// its author is blocked.

#include <gtest/gtest.h>

#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/Sandbox.h"
#include "src/session/BlockModel.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

class BlockModelTest : public kit::testsupport::FoundationTest {
protected:
    static std::string path() { return kit::Sandbox::documentPath("blockReport.plist"); }
    static kit::Value file() { return kit::plist::readFile(path()).value_or(kit::Value()); }
};

TEST_F(BlockModelTest, BlocksKeptInOrderAndRemovedWhole) {
    EXPECT_TRUE(BlockModel::getBlockingPost().isNull());
    ASSERT_TRUE(BlockModel::writeBlockingWithPostID(5001));
    EXPECT_EQ(file(), kit::Value({{"post", kit::Value::array({"5001"})}}));

    BlockModel::writeBlockingWithPostID(5001);
    BlockModel::writeBlockingWithPostID(42);
    BlockModel::writeBlockingWithUserID("10087");
    BlockModel::writeBlockingWithselectionID("7");
    EXPECT_EQ(BlockModel::getBlockingPost(), kit::Value::array({"5001", "5001", "42"}));

    // One unblock takes every copy; an id that is not there leaves the file as it is.
    EXPECT_TRUE(BlockModel::cancelBlockingWithPostID(5001));
    EXPECT_EQ(BlockModel::getBlockingPost(), kit::Value::array({"42"}));
    const auto before = kit::file::read(path());
    EXPECT_FALSE(BlockModel::cancelBlockingWithPostID(9));
    EXPECT_FALSE(BlockModel::cancelBlockingWithUserID("nobody"));
    EXPECT_EQ(kit::file::read(path()), before);
    EXPECT_EQ(BlockModel::getBlockingUsers(), kit::Value::array({"10087"}));
    EXPECT_EQ(BlockModel::getBlockingSelection(), kit::Value::array({"7"}));
}

TEST_F(BlockModelTest, ADamagedFileIsReplacedByTheNextBlock) {
    for (const std::string& damaged : {std::string(), std::string("<plist><dict><key>post"), std::string("\x01\x02")}) {
        ASSERT_TRUE(kit::file::writeAtomically(path(), damaged));
        EXPECT_TRUE(BlockModel::getBlockingPost().isNull());
        EXPECT_FALSE(BlockModel::cancelBlockingWithPostID(5001));
        ASSERT_TRUE(BlockModel::writeBlockingWithPostID(5001));
        EXPECT_EQ(file(), kit::Value({{"post", kit::Value::array({"5001"})}})) << damaged;
    }
}

TEST_F(BlockModelTest, ABlockedAuthorKeepsThePostsOwnEntry) {
    BlockModel::writeBlockingWithPostID(5001);
    EXPECT_EQ(BlockModel::blockStateOfPost(5001, "10087"), 1);
    BlockModel::writeBlockingWithUserID("10087");
    EXPECT_EQ(BlockModel::blockStateOfPost(5001, "10087"), 2);
    EXPECT_EQ(BlockModel::blockStateOfPost(5002, "10087"), 2);
    EXPECT_EQ(BlockModel::getBlockingPost(), kit::Value::array({"5001"}));
    // Unblocking the author later leaves the post blocked.
    BlockModel::cancelBlockingWithUserID("10087");
    EXPECT_EQ(BlockModel::blockStateOfPost(5001, "10087"), 1);
    EXPECT_EQ(BlockModel::blockStateOfPost(5002, "10087"), 0);
    EXPECT_EQ(BlockModel::blockStateOfPost(5002, ""), 0);
}

}  // namespace
}  // namespace client
