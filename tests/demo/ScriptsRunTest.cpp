// The demo scripts that no other test walks run to their end in the shell:
// every command finds what it names, and every picture comes from an asset.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kit/ui/MissingImages.h"
#include "tests/demo/ScriptShellTest.h"

namespace client {
namespace {

class ScriptsRunTest : public testsupport::ScriptShellTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ScriptsRunTest, RunsToItsEnd) {
    ASSERT_TRUE(startShell()) << shell->error();
    const std::string script = scriptText(GetParam());
    ASSERT_FALSE(script.empty()) << GetParam();
    std::istringstream in(script);
    std::ostringstream out;
    EXPECT_EQ(0, shell->runScript(in, out)) << lastOf(out.str());
    EXPECT_TRUE(kit::missingImageNames().empty()) << kit::missingImageNames().front();
}
INSTANTIATE_TEST_SUITE_P(Scripts, ScriptsRunTest,
                         ::testing::Values("discover.txt", "favourites.txt", "myposts.txt", "users.txt", "signin.txt",
                                           "pictures.txt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace client
