/*
 * Looks up images by name and checks the list of names that were not found, which grows with each
 * new miss and is emptied when an assets folder is set.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kit/foundation/TemporaryFolder.h"
#include "kit/ui/Image.h"
#include "kit/ui/MissingImages.h"
#include "tests/kit/ui/UITest.h"

namespace kit {
namespace {

class ImageMissingNamesTest : public testsupport::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The file is looked up without its scale suffix. Its header holds zero bytes, so the
        // string is given its length: 8 for the signature, 8 for the chunk's length and type, 4
        // each for width and height.
        folder = std::filesystem::path(temporary.path());
        // A PNG header is all the lookup reads.
        std::ofstream(folder / "here@2x.png", std::ios::binary)
            << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x04", 24);
        Image::setAssetsFolder(folder.string());
    }
    TemporaryFolder temporary{"missing_names_"};
    std::filesystem::path folder;
};

TEST_F(ImageMissingNamesTest, MissesAreListedOnceInOrderAndFoundNamesNever) {
    EXPECT_FALSE(Image::named("here")->isPlaceholder());
    EXPECT_TRUE(Image::named("gone_b")->isPlaceholder());
    Image::named("gone_a");
    Image::named("gone_b");
    Image::named("../outside");
    EXPECT_EQ((std::vector<std::string>{"gone_b", "gone_a", "../outside"}), missingImageNames());
}

TEST_F(ImageMissingNamesTest, ANewAssetsFolderStartsAFreshList) {
    Image::named("gone");
    // The folder is the same one, so it is the call itself that clears the list, not a different
    // path.
    Image::setAssetsFolder(folder.string());
    EXPECT_TRUE(missingImageNames().empty());
}

// With no folder set, names are read from the tree's own assets, wherever
// the program runs from.
using ImageDefaultFolderTest = testsupport::UITest;

TEST_F(ImageDefaultFolderTest, NamesAreFoundInTheTreesAssets) {
    EXPECT_TRUE(std::filesystem::path(Image::assetsFolder()).is_absolute()) << Image::assetsFolder();
    EXPECT_FALSE(Image::named("tab_car_normal")->isPlaceholder());
    EXPECT_TRUE(missingImageNames().empty());
}

}  // namespace
}  // namespace kit
