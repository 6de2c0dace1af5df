#pragma once
// A signed-in user, the stand-in back end, an album folder and a window, for
// the screens that scan, pick and upload pictures.

#include <filesystem>
#include <memory>
#include <string>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/testing/Driver.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"

namespace client::testsupport {

class MediaScreenTest : public ClientTest {
protected:
    static constexpr const char* kUid = "10001";
    // Codes the stand-in editor's pages show.
    static constexpr const char* kPageCode = "vantrel-edit:7Hq2Lm9x";

    void SetUp() override {
        ClientTest::SetUp();
        Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", kUid}, {"nickname", "车友小林"}}}});
        album = kit::Sandbox::home() + "/album";
        std::filesystem::create_directories(album);
        kit::PhotoLibrary::setAlbumFolder(album);
        root = std::make_shared<kit::ViewController>();
        driver = std::make_unique<kit::testing::Driver>(root);
    }
    void TearDown() override {
        driver.reset();
        ClientTest::TearDown();
    }

    void putInAlbum(const std::string& name, const kit::ImagePtr& picture) {
        ASSERT_TRUE(kit::file::writeAtomically(album + "/" + name, *kit::ImageCodec::encodePng(*picture)));
    }

    std::string album;
    std::shared_ptr<kit::ViewController> root;
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::testsupport
