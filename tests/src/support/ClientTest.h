#pragma once
// A client test: the fresh foundation state of FoundationTest plus the
// stand-in back end on an ephemeral loopback port, with the settings'
// "backend.host" pointing at it, so the client's transport talks to it.

#include <memory>
#include <string>

#include "backend/server/BackendServer.h"
#include "kit/foundation/TemporaryFolder.h"
#include "tests/support/FoundationFixture.h"

namespace client::testsupport {

class ClientTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override;
    void TearDown() override;

    backend::BackendServer& backend() { return *backend_; }

    // Writes a real JPEG of the given pixel width (4 pixels high) into the
    // documents folder, as screens stage their photos before an upload.
    static void stageJpeg(const std::string& name, int width = 8);
    // Named pictures come from the repository's assets, as in the app (for
    // pictures of screens and for uploads of default pictures).
    static void useAssets();
    // Puts a copy of the stand-in's store, seeded from the fixtures once per
    // process, at `file` (a store kept in a sandbox home starts from it
    // instead of parsing the fixtures again).  False when it could not.
    static bool copySeededStore(const std::string& file);

private:
    std::unique_ptr<backend::BackendServer> backend_;
    // The folder of this test's copy of the seeded store.
    std::unique_ptr<kit::TemporaryFolder> storeFolder_;
};

}  // namespace client::testsupport
