#pragma once
// The explorer: for each account (a visitor, the demo's user 10086, an
// account it registers), launches the app in a fresh home and walks it from
// each tab (Walk); then launches it again in that home kept, checks that
// every default the first launch set was kept, and takes every way again,
// comparing what each screen shows with the first launch; then once more,
// comparing with the second.  Lists what it reached and the screen classes
// of the client it never reached, with why.

#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "demo/DemoShell.h"
#include "demo/explore/ExploreLog.h"
#include "demo/explore/ScreenJudge.h"
#include "demo/explore/Walk.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Geometry.h"

namespace client::explore {

class Explorer {
public:
    struct Options {
        kit::Size screen{375, 667};
        // A home for each account below it, kept after the run; empty: fresh
        // temporary homes.
        std::string home;
        std::vector<int> tabs{0, 1, 2, 3};
        // "visitor", "10086", "new".
        std::vector<std::string> accounts{"visitor", "10086", "new"};
        // The launches in the kept home after the first (0: none).
        int relaunches = 2;
        Walk::Options walk;
    };

    Explorer(Options options, std::ostream& out);
    ~Explorer();
    // Walks; the status is 1 when there are findings.
    int run();

private:
    void explore(const std::string& account);
    DemoShell& launch(const std::string& home);
    // Signs in as the account, checking that a quick second tap on the
    // button that closes the sign-in acts nowhere; the commands taken.
    Path signIn(const std::string& account, const std::string& home);
    Path closeTwice(const std::string& button, Path path);
    // The defaults the launch set, compared with what the home keeps once it
    // is gone; those the launch set.
    kit::Value checkDefaultsKept(const Walk& walk, const std::string& prefsFile);
    // Those a step of the walk set, read by the app launched again in the home.
    void checkDefaultsRead(const Walk& walk, const kit::Value& set);
    void listUnreached();
    // A file of demo/explore/ listing screen classes, one a line with why
    // after a tab.
    static std::map<std::string, std::string> classesWithWhy(const std::string& file);
    DemoShell& shell() { return *shell_; }

    Options options_;
    std::ostream& out_;
    ExploreLog log_;
    ScreenJudge judge_;
    std::string home_;
    std::unique_ptr<DemoShell> shell_;
};

}  // namespace client::explore
