#pragma once
// A client test: the fresh foundation state of FoundationTest plus the
// stand-in back end on an ephemeral loopback port, with the settings'
// "backend.host" pointing at it, so the client's transport talks to it.

#include <memory>

#include "backend/server/BackendServer.h"
#include "tests/support/FoundationFixture.h"

namespace client::testsupport {

class ClientTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override;
    void TearDown() override;

    backend::BackendServer& backend() { return *backend_; }

private:
    std::unique_ptr<backend::BackendServer> backend_;
};

}  // namespace client::testsupport
