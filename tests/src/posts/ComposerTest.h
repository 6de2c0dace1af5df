/*
 * Builds the state that composer and comment bar tests start from, and offers steps that work the
 * screens through the same taps a user makes. SetUp fills the stored session, boards and album
 * first and creates the driver last, because the driver runs on the navigation stack. A test then
 * pushes its screen, acts through the driver, and reads the outcome from the requests the back end
 * recorded or from the messages shown. Many helpers use fatal assertions, which leave only the
 * helper: the calling test goes on after a failure.
 */
#pragma once
// A signed-in user, the stand-in back end, a stored board tree, an album and
// a navigation stack to push the post composer on.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/server/BackendServer.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Text.h"
#include "kit/media/AudioFile.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/testing/Driver.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/net/CommonUtils.h"
#include "src/posts/DiscussDistributeController.h"
#include "src/session/CommunityFile.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"

namespace client::testsupport {

class ComposerTest : public ClientTest {
protected:
    using Setup = std::function<void(DiscussDistributeController&)>;

    void SetUp() override {
        ClientTest::SetUp();
        // Code under test sees this user as signed in; a test for visitors has to log out first.
        Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", "10086"}, {"nickname", "老司机阿杰"}}}});
        storeTree(boardTree(3));
        // The prompt to allow notifications has its own test.
        CommonUtils::setNotificationPermission(true);
        album = kit::Sandbox::home() + "/album";
        std::filesystem::create_directories(album);
        // The photo library reads this folder from here on, so pictures written into it later can
        // be offered by the picker.
        kit::PhotoLibrary::setAlbumFolder(album);
        nav = std::make_shared<kit::NavigationController>(std::make_shared<kit::ViewController>());
        driver = std::make_unique<kit::testing::Driver>(nav);
    }
    void TearDown() override {
        // The driver goes before the base class takes its environment down; the navigation stack
        // it works on lives until the fixture is destroyed.
        driver.reset();
        ClientTest::TearDown();
    }

    // Groups 话题 (ids 11..), 车系 (21..) and 地区 (31..) and more past them.
    static kit::Value boardTree(int groups, int tagsEach = 4) {
        // Group g gets the id (g + 1) * 100 and its tag t the id (g + 1) * 10 + t + 1, so the
        // second group is 200 with tags 21 to 24. More than ten tags each would make ids of
        // neighbouring groups collide, and names repeat from the sixth group on.
        const char* names[] = {"话题", "车系", "地区", "其它", "更多"};
        kit::Value tree = kit::Value::array();
        for (int g = 0; g < groups; ++g) {
            kit::Value tags = kit::Value::array();
            for (int t = 0; t < tagsEach; ++t) {
                tags.push(kit::Value{{"tag", std::string(names[g % 5]) + std::to_string(t + 1)},
                                     {"id", (g + 1) * 10 + t + 1}});
            }
            tree.push(kit::Value{{"tag", names[g % 5]}, {"id", (g + 1) * 100}, {"tags", tags}});
        }
        return tree;
    }
    static void storeTree(const kit::Value& tree) {
        // An empty value is written first, so the new tree does not go over one that an earlier
        // call stored.
        CommunityFile::writeCommunityPlate(kit::Value());
        CommunityFile::writeCommunityPlate(tree);
    }

    std::shared_ptr<DiscussDistributeController> open(const Setup& setup = {}) {
        auto composer = std::make_shared<DiscussDistributeController>();
        // The setup runs before the push, so the composer already has its settings when it comes
        // on screen.
        if (setup) setup(*composer);
        nav->pushViewController(composer, false);
        driver->settle();
        return composer;
    }

    void putInAlbum(int count) {
        for (int i = 0; i < count; ++i) {
            // The red part changes with the index, 0, 40, 80 and so on, wrapping at 255, so the
            // pictures differ from each other.
            auto picture = kit::Image::filled(kit::Color::rgb(40 * i % 255, 90, 160), {60, 40});
            ASSERT_TRUE(kit::file::writeAtomically(album + "/p" + std::to_string(i) + ".png",
                                                   *kit::ImageCodec::encodePng(*picture)));
        }
    }
    void pickFromAlbum(int count) {
        putInAlbum(count);
        // The "addPicture" tile must already be on screen; for the comment bar that means its
        // picture panel is open.
        ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("addPicture"))) << driver->lastError();
        ASSERT_TRUE(driver->answerAlert("从相册中选取"));
        driver->advance(0.5);
        for (int i = 0; i < count; ++i) {
            // The picker's cells are found by file name, which ties this loop to the names
            // putInAlbum writes.
            ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("p" + std::to_string(i) + ".png")));
        }
        ASSERT_TRUE(driver->tap(kit::testing::Query::textContaining("完成")));
        driver->advance(0.5);
    }

    // A recording as the recorder leaves it in the caches folder.
    static std::string recordClip(const std::string& name, double seconds) {
        kit::PcmAudio audio;
        audio.samples.resize(static_cast<std::size_t>(seconds * 8000));
        for (std::size_t i = 0; i < audio.samples.size(); ++i) {
            // A square wave that changes sign every 20 samples. At 8000 samples a second that is
            // 200 Hz, and 1.5 seconds take 12000 samples.
            audio.samples[i] = static_cast<std::int16_t>((i / 20) % 2 ? 6000 : -6000);
        }
        kit::AudioFile::writeCaf(kit::Sandbox::caches() + "/" + name, audio);
        // Returns the bare name without the folder.
        return name;
    }

    // The post requests received, "data" as sent.
    std::vector<kit::Value> posted() {
        std::vector<kit::Value> out;
        for (const auto& r : backend().requests()) {
            // All three conditions together pick out the post requests; other traffic of the
            // screen is recorded too and must not be counted.
            if (r.prefix == "QA_platform" && r.funid == 24 && r.opType() == 3) out.push_back(r.data);
        }
        return out;
    }
    static std::string decoded(const kit::Value& v) { return kit::text::urlDecode(v.stringValue()); }
    bool waitForPost(std::size_t n = 1) {
        // Waits for a message as well as the request, as the request is recorded before its answer
        // can be shown. The history is not emptied here, so in a second wait an older message
        // already meets that half.
        return driver->waitUntil([&] { return posted().size() >= n && !kit::ProgressHUD::history().empty(); });
    }
    // Types into the body in one change, as a paste.
    void body(const std::shared_ptr<DiscussDistributeController>& c, const std::string& text) {
        ASSERT_TRUE(driver->paste(c->contentText, text)) << driver->lastError();
    }

    std::string album;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::testsupport
