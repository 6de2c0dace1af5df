// Every screen the demo scripts reach, looked at at every step: no two
// texts drawn over each other, no text cut by a view too small for it, no
// picture that melts into its background, no text under an opaque view, no
// view without a size or past the screen's edge, and nothing drawn that the
// screen tree leaves out.  What a screen does on
// purpose, and what is known and not mended yet, is listed in
// screen-check-known.txt by group with its reason; anything else fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/render/ScreenCheck.h"
#include "kit/testing/Driver.h"
#include "kit/testing/ScreenTree.h"
#include "tests/demo/ScriptShellTest.h"
#include "tests/support/FoundationFixture.h"

namespace client {
namespace {

using kit::render::ScreenCheck;

// A finding's key: its kind, screen and view, digits as "#" (counts and
// times change from run to run).
std::string keyOf(const ScreenCheck::Finding& f) {
    std::string key = f.kind + "\t" + f.screen + "\t" + f.view;
    for (char& c : key) {
        if (c >= '0' && c <= '9') c = '#';
    }
    return key;
}

std::string sourceRoot() {
    return kit::testsupport::FoundationTest::sourceRoot();
}

// The findings known when the check came in, one key a line under a
// comment giving the reason of each group (tests/demo/screen-check-known.txt).
// A finding mended leaves its line unused; a new finding fails the test.
std::set<std::string> knownFindings() {
    std::set<std::string> known;
    std::istringstream in(kit::file::read(sourceRoot() + "/tests/demo/screen-check-known.txt").value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#') known.insert(line);
    }
    return known;
}

std::vector<std::string> scriptNames() {
    std::vector<std::string> names;
    const std::filesystem::path folder = std::filesystem::path(sourceRoot()) / "demo";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".txt" && name != "CMakeLists.txt") names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The live rooms' scripts need the chat broker and the stream server.
bool needsLiveServers(const std::string& name) { return name == "broadcast.txt" || name == "live.txt"; }

class ScreenCheckTest : public testsupport::ScriptShellTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ScreenCheckTest, EveryStepReadsWhole) {
    const std::string name = GetParam();
    std::string script = scriptText(name);
    ASSERT_FALSE(script.empty()) << name;
    // Pictures are the person's to keep, not the test's.
    std::istringstream lines(script);
    std::string kept, line;
    while (std::getline(lines, line)) {
        if (line.rfind("png ", 0) != 0) kept += line + "\n";
    }

    struct Seen {
        ScreenCheck::Finding finding;
        std::string where;  // the step that first showed it
    };
    std::map<std::string, Seen> found;
    std::string lastTree;
    DemoShell::Options options;
    options.liveServers = needsLiveServers(name);
    options.home = home();
    copySeededStore(backend::BackendServer::databaseIn(home()));
    options.afterStep = [&](int step, const std::string& command) {
        const std::string tree = shell->tree();
        if (tree == lastTree) return;
        lastTree = tree;
        const auto window = shell->driver().window();
        for (const auto& f : ScreenCheck::run(window, kit::testing::ScreenTree::accountsFor(window))) {
            const std::string key = keyOf(f);
            if (!found.count(key)) found[key] = {f, "step " + std::to_string(step) + ": " + command};
        }
    };
    shell = std::make_unique<DemoShell>(options);
    ASSERT_TRUE(shell->start()) << shell->error();
    std::istringstream in(kept);
    std::ostringstream out;
    EXPECT_EQ(0, shell->runScript(in, out)) << lastOf(out.str());

    const std::set<std::string> known = knownFindings();
    std::string unexcused;
    int total = 0;
    for (const auto& [key, seen] : found) {
        ++total;
        const std::string text = seen.finding.line() + "  [" + seen.where + "]";
        std::cout << name << ": " << text << "\n";
        if (!known.count(key)) unexcused += text + "\n" + "    known-list line: " + key + "\n";
    }
    std::cout << name << ": " << total << " findings\n";
    EXPECT_TRUE(unexcused.empty()) << "findings not on the reviewed list:\n" << unexcused;
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScreenCheckTest, ::testing::ValuesIn(scriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.substr(0, info.param.find('.'));
                         });

}  // namespace
}  // namespace client
