#pragma once
// The demo account signed in, the stand-in back end holding its followed car
// types, an album folder and a window whose navigation stack starts at a
// plain root screen, for the my-cars, car-type and certification screens.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/media/ImageCodec.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/net/HttpClient.h"
#include "kit/testing/Driver.h"
#include "kit/testing/Query.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/ProgressHUD.h"
#include "src/cars/CarFriendController.h"
#include "src/cars/CarTypeViewController.h"
#include "src/session/Users.h"
#include "tests/src/support/ClientTest.h"

namespace client::mycarstest {

class MyCarsTest : public testsupport::ClientTest {
protected:
    // The stand-in's demo account.
    static constexpr const char* kUid = "10086";

    void SetUp() override {
        ClientTest::SetUp();
        Users::updateSignInRecord(kit::Value{{"user_info", {{"uid", kUid}, {"nickname", "老司机阿杰"}}}});
        album = kit::Sandbox::home() + "/album";
        std::filesystem::create_directories(album);
        kit::PhotoLibrary::setAlbumFolder(album);
        root = std::make_shared<kit::ViewController>();
        nav = std::make_shared<kit::NavigationController>(root);
        driver = std::make_unique<kit::testing::Driver>(nav);
    }
    void TearDown() override {
        driver.reset();
        nav.reset();
        root.reset();
        ClientTest::TearDown();
    }

    // The user's followed types in the back end's store.
    void followedOnServer(const kit::Value& cars) {
        backend().withStore([&](backend::Store& store) { store.at("followed_cars")[kUid] = cars; });
    }
    kit::Value serverList() {
        kit::Value cars;
        backend().withStore([&](backend::Store& store) { cars = store.at("followed_cars")[kUid]; });
        return cars;
    }
    static kit::Value car(std::int64_t id, const std::string& name, kit::Value certStatus, int isDefault = 0) {
        return kit::Value{{"id", id},
                          {"name", name},
                          {"url", "http://img.vantrel.test/series/" + std::to_string(id) + ".jpg"},
                          {"cert_status", std::move(certStatus)},
                          {"is_default", isDefault}};
    }

    // A picture of w x h pixels in the album, as a PNG.
    void putInAlbum(const std::string& name, int w, int h, const kit::Color& color) {
        auto picture = kit::Image::filled(color, {double(w), double(h)});
        ASSERT_TRUE(kit::file::writeAtomically(album + "/" + name, *kit::ImageCodec::encodePng(*picture)));
    }

    // Requests of the followed-car operation with this op_type, oldest first.
    std::vector<backend::ReceivedRequest> carOps(int opType) {
        std::vector<backend::ReceivedRequest> found;
        for (auto& r : backend().requests()) {
            if (r.prefix == "QA_platform" && r.funid == 23 && r.opType() == opType) found.push_back(r);
        }
        return found;
    }
    bool waitForCarOps(int opType, std::size_t count) {
        return driver->waitUntil([&] { return carOps(opType).size() >= count; });
    }
    // Every request sent so far has its reply applied.
    bool waitForReplies() {
        const bool idle = driver->waitUntil([] { return kit::HttpClient::inFlight() == 0; });
        driver->settle();
        return idle;
    }
    bool waitForHud(const std::string& status) {
        return driver->waitUntil([&] { return kit::ProgressHUD::status() == status; });
    }
    // The HUD's displays after the first `before` of them.
    static std::vector<std::string> hudsSince(std::size_t before) {
        const auto all = kit::ProgressHUD::history();
        return {all.begin() + std::ptrdiff_t(std::min(before, all.size())), all.end()};
    }
    // The HUD's displays since the test began ("error:...", "success:...").
    static bool hudShowed(const std::string& entry) {
        for (const auto& shown : kit::ProgressHUD::history()) {
            if (shown == entry) return true;
        }
        return false;
    }

    // The photo area of the screen or panel on top, then the album's picture.
    void chooseFromAlbum(const std::string& name) {
        ASSERT_TRUE(driver->tap(kit::testing::Query::identifier("certificationPhoto"))) << driver->lastError();
        ASSERT_TRUE(driver->answerAlert("从相册中选取"));
        driver->advance(0.5);
        ASSERT_TRUE(driver->tap(kit::testing::Query::identifier(name))) << driver->lastError();
        // The picker leaves, then the photo is staged half a second later.
        driver->advance(0.5);
        driver->advance(0.5);
    }
    // From the my-cars list on top: "添加车型", the brand, then the series;
    // the follow pushes the new type's certification screen.
    std::shared_ptr<CarFriendController> followFromList(const std::string& brand, const std::string& series) {
        if (!driver->tap("添加车型")) return nullptr;
        driver->advance(0.5);
        auto picker = std::dynamic_pointer_cast<CarTypeViewController>(nav->topViewController());
        if (!picker || !driver->waitUntil([&] { return !picker->brands.indexArr.empty(); })) return nullptr;
        driver->settle();
        if (!driver->tap(brand) || !driver->waitUntil([&] { return driver->sees(series); })) return nullptr;
        driver->advance(0.3);
        if (!driver->tap(series)) return nullptr;
        std::shared_ptr<CarFriendController> shown;
        const bool pushed = driver->waitUntil([&] {
            shown = std::dynamic_pointer_cast<CarFriendController>(nav->topViewController());
            return shown != nullptr;
        });
        driver->advance(0.5);
        return pushed ? shown : nullptr;
    }

    std::string album;
    std::shared_ptr<kit::ViewController> root;
    std::shared_ptr<kit::NavigationController> nav;
    std::unique_ptr<kit::testing::Driver> driver;
};

}  // namespace client::mycarstest
