/*
 * Starts a back end for each HTTP test and points the services' settings at it. The server is
 * built from a copy of the default settings holding the test's app id and secret; its own address
 * can be filled in only after start(). Tear-down cancels open requests before the server goes.
 */
#include "tests/kit/services/ServicesTest.h"

#include "backend/server/handlers/UploadRecords.h"
#include "kit/foundation/Settings.h"
#include "kit/net/HttpClient.h"
#include "kit/services/Analytics.h"
#include "kit/services/MessagingClient.h"
#include "kit/services/PerformanceAgent.h"
#include "kit/services/PushClient.h"
#include "kit/services/QQApi.h"
#include "kit/services/VideoPlayerService.h"
#include "kit/services/WeChatApi.h"

namespace kit::testsupport {

void ServicesHttpTest::SetUp() {
    ServicesTest::SetUp();
    ASSERT_TRUE(Settings::load(backend::BackendServer::defaultSettingsFile()));
    Value settings = Settings::all();
    settings["wechat"]["app_id"] = kAppId;
    settings["wechat"]["app_secret"] = kAppSecret;
    backend_ = std::make_unique<backend::BackendServer>(settings, backend::BackendServer::defaultFixturesDir());
    ASSERT_TRUE(backend_->start());
    // Needs the started server's store; the token belongs to user "10086".
    backend_->withStore([&](backend::Store& store) { uploadToken_ = backend::UploadRecords::issueToken(store, "10086"); });
    settings["wechat"]["api_base"] = baseUrl();
    settings["storage"]["upload_url"] = baseUrl() + "/storage/upload";
    settings["storage"]["public_base"] = baseUrl() + "/storage/files/";
    Settings::set(std::move(settings));
}

void ServicesHttpTest::TearDown() {
    HttpClient::cancelAll();
    // TearDown also runs when an ASSERT ends SetUp early, and then there may be no server yet.
    if (backend_) backend_->stop();
    backend_.reset();
    ServicesTest::TearDown();
}

}  // namespace kit::testsupport
