#pragma once
// A demo shell on the test's own sandbox and stand-in, without the live
// servers unless asked, and the text of a script from demo/.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "backend/server/BackendServer.h"
#include "demo/DemoShell.h"
#include "kit/foundation/FileIO.h"
#include "tests/src/app/AppTest.h"

namespace client::testsupport {

class ScriptShellTest : public AppTest {
protected:
    void TearDown() override {
        shell.reset();
        AppTest::TearDown();
    }
    // picturesDir: where a png command's relative name goes (--pictures);
    // liveServers: the chat broker and the stream server, for live rooms.
    bool startShell(const std::string& picturesDir = {}, bool liveServers = false) {
        DemoShell::Options options;
        options.liveServers = liveServers;
        options.home = home();
        options.picturesDir = picturesDir;
        copySeededStore(backend::BackendServer::databaseIn(home()));
        shell = std::make_unique<DemoShell>(options);
        return shell->start();
    }
    // The script's text; empty when there is no such script.
    static std::string scriptText(const std::string& name) {
        const std::string fixtures = backend::BackendServer::defaultFixturesDir();
        const std::string root = fixtures.substr(0, fixtures.rfind("/backend/fixtures"));
        return kit::file::read(root + "/demo/" + name).value_or("");
    }
    static std::string lastOf(const std::string& text, std::size_t n = 3000) {
        return text.substr(text.size() > n ? text.size() - n : 0);
    }
    std::unique_ptr<DemoShell> shell;
};

}  // namespace client::testsupport
