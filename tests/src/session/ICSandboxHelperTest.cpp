#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/session/ICSandboxHelper.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

namespace fs = std::filesystem;

class ICSandboxHelperTest : public kit::testsupport::FoundationTest {
protected:
    void writeFile(const std::string& path, std::size_t bytes) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
    }
    // A caches folder holding files at several depths and an empty folder.
    std::string fillCaches() {
        std::string caches = ICSandboxHelper::libCachePath();
        writeFile(caches + "/a.dat", 524288);
        writeFile(caches + "/img/b.jpg", 262144);
        writeFile(caches + "/img/thumbs/c.jpg", 262144);
        fs::create_directories(caches + "/empty");
        return caches;
    }
};

TEST_F(ICSandboxHelperTest, FolderPathsLieInTheHome) {
    const std::string h = home();
    EXPECT_EQ(ICSandboxHelper::homePath(), h);
    EXPECT_EQ(ICSandboxHelper::docPath(), h + "/Documents");
    EXPECT_EQ(ICSandboxHelper::libPrefPath(), h + "/Library/Preferences");
    EXPECT_EQ(ICSandboxHelper::libCachePath(), h + "/Library/Caches");
    EXPECT_EQ(ICSandboxHelper::libCacheWebKitPath(), h + "/Library/Caches/WebKit");
    EXPECT_EQ(ICSandboxHelper::libWebKitPath(), h + "/Library/WebKit");
    EXPECT_EQ(ICSandboxHelper::tmpPath(), h + "/tmp");
}

TEST_F(ICSandboxHelperTest, SizesInMegabytes) {
    std::string dir = home() + "/sizes";
    writeFile(dir + "/one.bin", 1048576);
    fs::create_directories(dir + "/sub");
    EXPECT_DOUBLE_EQ(ICSandboxHelper::sizeWithFilePath(dir), 1.0);
    EXPECT_DOUBLE_EQ(ICSandboxHelper::sizeWithFilePath(dir + "/one.bin"), 1.0);
    EXPECT_DOUBLE_EQ(ICSandboxHelper::sizeWithFilePath(home() + "/missing"), 0.0);
    EXPECT_DOUBLE_EQ(ICSandboxHelper::sizeWithFilePath(fillCaches()), 1.0);
}

TEST_F(ICSandboxHelperTest, HasLiveCreatesMissingFoldersOnly) {
    std::string deep = home() + "/x/y/z";
    EXPECT_FALSE(ICSandboxHelper::hasExistence(deep));
    EXPECT_TRUE(ICSandboxHelper::hasLive(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    writeFile(deep + "/keep", 3);
    EXPECT_TRUE(ICSandboxHelper::hasLive(deep));
    EXPECT_TRUE(ICSandboxHelper::hasExistence(deep + "/keep"));
}

TEST_F(ICSandboxHelperTest, ListsEverythingBelowAFolderParentsFirst) {
    std::string caches = fillCaches();
    EXPECT_EQ(ICSandboxHelper::getAllFileNames(caches),
              (std::vector<std::string>{"a.dat", "empty", "img", "img/b.jpg", "img/thumbs", "img/thumbs/c.jpg"}));
}

TEST_F(ICSandboxHelperTest, ClearingTheCachesLeavesTheEmptyFolder) {
    std::string caches = fillCaches();
    ICSandboxHelper::clearMyCachesFromDirectoryPath(caches);
    EXPECT_TRUE(fs::is_directory(caches));
    EXPECT_TRUE(fs::is_empty(caches));
}

TEST_F(ICSandboxHelperTest, ClearingFromADirectoryReportsItsOutcome) {
    std::string empty = home() + "/nothing";
    fs::create_directories(empty);
    EXPECT_FALSE(ICSandboxHelper::clearCachesFromDirectoryPath(empty));

    // Content of a deleted subfolder is gone with it; that is not a failure.
    std::string caches = fillCaches();
    EXPECT_TRUE(ICSandboxHelper::clearCachesFromDirectoryPath(caches));
    EXPECT_TRUE(fs::is_empty(caches));

    EXPECT_FALSE(ICSandboxHelper::clearCachesWithFilePath(home() + "/missing"));
}

}  // namespace
}  // namespace client
