// A demo killed by a signal (as a closed terminal or an out-of-memory kill
// ends it) leaves its folders in the temporary folder: its sandbox and the
// stand-in's store.  The next run removes them, and leaves alone the folders
// of a demo that still runs.  The demos are the demo program itself, each a
// process of its own, with a temporary folder of the test's own.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kit/testing/RealWait.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

namespace fs = std::filesystem;
using kit::testsupport::ChildProcess;

class DemoLeftoversTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        root_ = home() + "/tmp-root";
        fs::create_directories(root_);
    }
    // A demo reading its commands from the test, once its first screen is up.
    std::unique_ptr<ChildProcess> demo() {
        const fs::path program = fs::path(ChildProcess::self()).parent_path().parent_path() / "demo" / "vantrel_demo";
        EXPECT_TRUE(fs::exists(program)) << program;
        auto child = std::make_unique<ChildProcess>(
            std::vector<std::string>{program.string(), "--settings", sourceRoot() + "/settings/standin.json"},
            std::vector<std::string>{"TMPDIR=" + root_});
        EXPECT_TRUE(child->readUntil("Window 375x667", kit::testing::kRealWait)) << child->output();
        return child;
    }
    std::set<std::string> folders() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) names.insert(entry.path().filename().string());
        return names;
    }
    static std::set<std::string> without(std::set<std::string> all, const std::set<std::string>& some) {
        for (const std::string& name : some) all.erase(name);
        return all;
    }
    std::string root_;
};

TEST_F(DemoLeftoversTest, TheNextRunRemovesAKilledDemosFoldersAndLeavesARunningOnesAlone) {
    auto running = demo();
    const std::set<std::string> runnings = folders();
    ASSERT_EQ(runnings.size(), 2u);

    std::set<std::string> killeds;
    {
        auto killed = demo();
        killeds = without(folders(), runnings);
        const int status = killed->kill(SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    // Its sandbox and the stand-in's store are left behind.
    ASSERT_EQ(killeds.size(), 2u);
    for (const char* prefix : {"vantrel-demo-", "vantrel-standin-"}) {
        EXPECT_EQ(std::count_if(killeds.begin(), killeds.end(),
                                [&](const std::string& name) { return name.rfind(prefix, 0) == 0; }),
                  1)
            << prefix;
    }
    EXPECT_EQ(folders().size(), 4u);

    // The next run, to its end: the killed demo's folders are gone, the running one's are there.
    auto next = demo();
    ASSERT_TRUE(next->write("quit\n"));
    next->closeInput();
    const int status = next->wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << next->output();
    EXPECT_EQ(folders(), runnings);

    // The running demo ends as it should, and takes its own.
    running->closeInput();
    running->wait();
    EXPECT_TRUE(folders().empty());
}

}  // namespace
}  // namespace client
