#pragma once
// Fresh outside services for every test, and for the HTTP ones the stand-in
// back end on an ephemeral port with the settings pointing at it.

#include <memory>
#include <string>

#include "backend/server/BackendServer.h"
#include "tests/support/FoundationFixture.h"

namespace kit::testsupport {

// The services' state lives in the test's environment, so each test starts
// with new ones.
class ServicesTest : public FoundationTest {};

class ServicesHttpTest : public ServicesTest {
protected:
    static constexpr const char* kAppId = "wx5c8e2a9f41d07b36";
    static constexpr const char* kAppSecret = "9d4f1a7c3e8b2065f1c9a4d7e0b3f628";

    void SetUp() override;
    void TearDown() override;

    backend::BackendServer& backend() { return *backend_; }
    std::string baseUrl() const { return "http://" + backend_->hostAndPort(); }
    // An upload token the stand-in issued to a signed-in user.
    const std::string& uploadToken() const { return uploadToken_; }

private:
    std::unique_ptr<backend::BackendServer> backend_;
    std::string uploadToken_;
};

}  // namespace kit::testsupport
