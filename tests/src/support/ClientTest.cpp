#include "tests/src/support/ClientTest.h"

#include <filesystem>
#include <memory>
#include <string>

#include "backend/server/StandInSettings.h"
#include "backend/server/Store.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/TemporaryFolder.h"
#include "kit/media/ImageCodec.h"
#include "kit/net/HttpClient.h"
#include "kit/ui/Color.h"
#include "kit/ui/Image.h"
#include "src/session/SessionTransportHost.h"

namespace client::testsupport {

namespace {

constexpr const char* kClientTestFolder = "vantrel-client-test-";

// The stand-in's store seeded from the fixtures once per process, into a
// folder removed when the process ends (or by a later run, when it is
// killed): each test starts from a copy of it, which costs a small part of
// parsing the fixtures again.
class SeededStore {
public:
    SeededStore() {
        if (folder_.path().empty()) return;
        const std::string file = folder_.path() + "/store.sqlite";
        backend::Store store(backend::BackendServer::defaultFixturesDir(), file);
        if (store.databasePath() == file) file_ = file;
    }
    const std::string& file() const { return file_; }

private:
    kit::TemporaryFolder folder_{kClientTestFolder};
    std::string file_;
};

}  // namespace

bool ClientTest::copySeededStore(const std::string& file) {
    static const SeededStore seeded;
    if (seeded.file().empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    return std::filesystem::copy_file(seeded.file(), file, ec);
}

void ClientTest::SetUp() {
    FoundationTest::SetUp();
    ASSERT_TRUE(kit::Settings::load(backend::BackendServer::defaultSettingsFile()));
    storeFolder_ = std::make_unique<kit::TemporaryFolder>(kClientTestFolder);
    const std::string store = storeFolder_->path() + "/store.sqlite";
    backend_ = std::make_unique<backend::BackendServer>(
        kit::Settings::all(), backend::BackendServer::defaultFixturesDir(), backend::ServerLimits{},
        !storeFolder_->path().empty() && copySeededStore(store) ? store : std::string());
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
    storeFolder_.reset();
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
