// The demo scripts that no other test walks run to their end in the shell:
// every command finds what it names, and every picture comes from an asset.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "demo/DemoShell.h"
#include "kit/ui/MissingImages.h"
#include "tests/src/app/AppTest.h"

namespace client {
namespace {

class ScriptsRunTest : public testsupport::AppTest, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override {
        shell.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<DemoShell> shell;
};

TEST_P(ScriptsRunTest, RunsToItsEnd) {
    DemoShell::Options options;
    options.liveServers = false;
    options.home = home();
    shell = std::make_unique<DemoShell>(options);
    ASSERT_TRUE(shell->start()) << shell->error();
    std::ifstream file(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "demo" /
                       GetParam());
    ASSERT_TRUE(file) << GetParam();
    std::istringstream in(std::string(std::istreambuf_iterator<char>(file), {}));
    std::ostringstream out;
    const std::string tail = [&] {
        const int code = shell->runScript(in, out);
        const std::string text = out.str();
        return std::to_string(code) + "\n" + text.substr(text.size() > 3000 ? text.size() - 3000 : 0);
    }();
    EXPECT_EQ(tail.substr(0, 2), "0\n") << tail;
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptsRunTest,
                         ::testing::Values("discover.txt", "favourites.txt", "myposts.txt", "users.txt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace client
