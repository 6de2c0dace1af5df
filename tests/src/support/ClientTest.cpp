#include "tests/src/support/ClientTest.h"

#include <filesystem>

#include "backend/server/StandInSettings.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "kit/media/ImageCodec.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Color.h"
#include "kit/ui/Image.h"
#include "src/session/SessionTransportHost.h"

namespace client::testsupport {

void ClientTest::SetUp() {
    FoundationTest::SetUp();
    ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
    backend_ = std::make_unique<backend::BackendServer>(kit::Settings::all(),
                                                       backend::BackendServer::defaultFixturesDir());
    ASSERT_TRUE(backend_->start());
    // Every address of the back end in the settings (services, object storage,
    // the WeChat web API, the violation service) follows it to its port.
    kit::Settings::set(backend::StandInSettings::pointedAt(kit::Settings::all(), backend_->hostAndPort()));
    SessionTransportHost::install();
}

void ClientTest::TearDown() {
    // Requests in flight are dropped before their server goes away.
    kit::HttpClient::cancelAll();
    if (backend_) backend_->stop();
    backend_.reset();
    FoundationTest::TearDown();
}

void ClientTest::stageJpeg(const std::string& name, int width) {
    auto image = kit::Image::filled(kit::Color::rgb(200, 120, 40), {double(width), 4});
    auto bytes = kit::ImageCodec::encodeJpeg(*image, 0.9);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(kit::file::writeAtomically(kit::Sandbox::documentPath(name), *bytes));
}

void ClientTest::useAssets() {
    const std::filesystem::path fixtures = backend::BackendServer::defaultFixturesDir();
    kit::Image::setAssetsFolder((fixtures.parent_path().parent_path() / "assets").string());
}

}  // namespace client::testsupport
