// A run's temporary folder: there while the run lives, gone when it ends;
// a run killed by a signal leaves it, and the next run's sweep removes it,
// never the folder of a run that still lives, nor a folder it cannot tell
// is a run's.  The runs are processes of their own: this program run again.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "kit/foundation/TemporaryFolder.h"
#include "kit/testing/RealWait.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FoundationFixture.h"

namespace {

namespace fs = std::filesystem;
using kit::TemporaryFolder;
using kit::testsupport::ChildProcess;

constexpr const char* kChildFolders = "VANTREL_TEMPORARY_FOLDER_CHILD";

// Run by the tests below in a process of its own, with TMPDIR set: makes a
// folder, says where, and lives until its input ends.
TEST(TemporaryFolderRun, MakesAFolderAndLivesUntilItsInputEnds) {
    if (!std::getenv(kChildFolders)) GTEST_SKIP() << "run by the tests of leftovers";
    TemporaryFolder folder("vantrel-run-");
    std::printf("<folder>%s</folder>\n", folder.path().c_str());
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
}

class TemporaryFolderTest : public kit::testsupport::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // A temporary folder of the test's own, in place of the machine's.
        root_ = home() + "/tmp-root";
        fs::create_directories(root_);
        const char* was = std::getenv("TMPDIR");
        if (was) before_ = was;
        hadBefore_ = was != nullptr;
        ::setenv("TMPDIR", root_.c_str(), 1);
    }
    void TearDown() override {
        if (hadBefore_) {
            ::setenv("TMPDIR", before_.c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
        FoundationTest::TearDown();
    }
    // Another run, started with this temporary folder; its folder's path.
    std::unique_ptr<ChildProcess> run(std::string& folder) {
        auto child = std::make_unique<ChildProcess>(
            std::vector<std::string>{ChildProcess::self(), "--gtest_filter=TemporaryFolderRun.*"},
            std::vector<std::string>{"TMPDIR=" + root_, std::string(kChildFolders) + "=1"});
        EXPECT_TRUE(child->readUntil("</folder>", kit::testing::kRealWait)) << child->output();
        const std::string& said = child->output();
        const auto from = said.find("<folder>");
        const auto to = said.find("</folder>");
        folder = from == std::string::npos || to == std::string::npos ? "" : said.substr(from + 8, to - from - 8);
        EXPECT_FALSE(folder.empty()) << child->output();
        return child;
    }
    std::string root_;
    std::string before_;
    bool hadBefore_ = false;
};

TEST_F(TemporaryFolderTest, AFolderIsThereWhileItsRunLivesAndGoesWithIt) {
    std::string path;
    {
        TemporaryFolder folder("vantrel-demo-");
        path = folder.path();
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(fs::path(path).parent_path(), fs::path(root_));
        EXPECT_EQ(fs::path(path).filename().string().rfind("vantrel-demo-", 0), 0u);
        EXPECT_TRUE(fs::exists(fs::path(path) / TemporaryFolder::kLockName));
        std::ofstream(fs::path(path) / "store.sqlite") << "kept";
        // Its own run's sweep leaves it.
        EXPECT_EQ(TemporaryFolder::removeLeftovers(), 0u);
        EXPECT_TRUE(fs::exists(fs::path(path) / "store.sqlite"));
    }
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(TemporaryFolderTest, ASweepRemovesTheFoldersOfKilledRunsOnly) {
    // A run that lives on, a run killed by a signal, and a folder with no lock (an older build's).
    std::string living, killed;
    auto live = run(living);
    {
        auto gone = run(killed);
        const int status = gone->kill(SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }
    const fs::path unlocked = fs::path(root_) / "vantrel-fuzz-old";
    fs::create_directories(unlocked);
    ASSERT_TRUE(fs::exists(killed));
    ASSERT_TRUE(fs::exists(living));

    EXPECT_EQ(TemporaryFolder::removeLeftovers(), 1u);
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(living));
    EXPECT_TRUE(fs::exists(unlocked));

    // Once that run is killed too, its folder goes at the next sweep.
    live->kill(SIGKILL);
    EXPECT_TRUE(fs::exists(living));
    EXPECT_EQ(TemporaryFolder::removeLeftovers(), 1u);
    EXPECT_FALSE(fs::exists(living));
    EXPECT_TRUE(fs::exists(unlocked));
}

TEST_F(TemporaryFolderTest, ARunThatEndsOfItselfLeavesNothing) {
    std::string folder;
    auto child = run(folder);
    child->closeInput();
    const int status = child->wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child->output();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::is_empty(root_));
}

}  // namespace
