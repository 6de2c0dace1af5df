/*
 * Runs the demo app through whole sessions: signs in, walks from the tabs, quits and starts again
 * in the same home, then compares what is shown and kept. run() does this account by account
 * through explore(), and lists unreached classes after the last one. The log and judge are shared
 * by the accounts, so their results add up. shell_ holds the running app and launch() replaces it,
 * so a shell or driver reference taken before a launch must not be used after it.
 */
#include "demo/explore/Explorer.h"

#include <filesystem>
#include <map>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>

#include "backend/server/BackendServer.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Plist.h"
#include "kit/foundation/TemporaryFolder.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/Driver.h"
#include "kit/testing/Query.h"
#include "kit/ui/View.h"
#include "demo/explore/DefaultsKept.h"
#include "demo/explore/ScreenState.h"

namespace client::explore {

namespace {

// The launch screen stays this long.
constexpr const char* kLaunch = "wait 5";
// The account the walk registers, with its password.
constexpr const char* kNewPhone = "13700137000";
// Eight characters, within the 6 to 23 that the sign-up form's placeholder names.
constexpr const char* kNewPassword = "abc12345";

std::string sourceRoot() { return backend::BackendServer::sourceRoot(); }

std::string albumOf(const std::string& home) { return (std::filesystem::path(home) / "album").string(); }

}  // namespace

Explorer::Explorer(Options options, std::ostream& out)
    : options_(std::move(options)),
      out_(out),
      log_(out),
      judge_(ScreenJudge::readKnownChecks(sourceRoot() + "/tests/demo/screen-check-known.txt")) {
    // Writes to the member options_, since the parameter has been moved from by now. The reasons
    // in the file are not used here.
    for (const auto& [screen, why] : classesWithWhy("arrival-only.txt")) options_.walk.notWalked.insert(screen);
}

Explorer::~Explorer() = default;

// Ends the whole process with status 2 when the app does not start, so callers get a running shell
// or do not continue. Status 1 is left for runs with findings.
DemoShell& Explorer::launch(const std::string& home) {
    // Destroys the old app before the new one is built. Assigning over it instead would construct
    // the second while the first still held the home.
    shell_.reset();
    DemoShell::Options o;
    o.home = home;
    o.screen = options_.screen;
    o.showScreen = false;
    shell_ = std::make_unique<DemoShell>(o);
    if (!shell_->start()) {
        out_ << "cannot start the app: " << shell_->error() << std::endl;
        std::exit(2);
    }
    // What the app shows as it starts (its advertisement) is reached at each launch.
    for (const auto& screen : ScreenState::shownControllers(shell_->driver())) log_.reached(screen, {"wait 0"});
    std::ostringstream sink;
    shell_->execute(kLaunch, sink);
    // The phone has a photo album a saved picture goes to.
    std::filesystem::create_directories(albumOf(home));
    // signIn() begins its path with the launch wait and this same command; a change to either must
    // be made in both places, or the printed scripts stop matching what was run.
    shell_->execute("album " + albumOf(home), sink);
    return *shell_;
}

// Returns the path with both taps added, or unchanged when the button is missing, which is logged
// as a finding.
Path Explorer::closeTwice(const std::string& button, Path path) {
    auto& d = shell().driver();
    auto view = d.find(kit::testing::Query::text(button));
    const auto at = view ? d.fingerPoint(view) : std::nullopt;
    if (!at) {
        log_.found({"cannot sign in", ScreenState::className(d), "no " + button + " to tap", path});
        return path;
    }
    // The point is found once, before the first tap, so the second lands on the same spot whatever
    // stands there by then.
    Element e{"", "the " + button + " button, and again while the screen closes on its answer", *at, false};
    // The second tap lands while the screen closes: on nothing.
    std::ostringstream sink;
    shell().execute(e.command(), sink);
    shell().execute(e.command(), sink);
    // Settling waits until both taps are made. A settle between them would let the screen finish
    // closing, and the second tap would no longer fall within the change.
    shell().execute(Walk::kSettle, sink);
    log_.tapped(2);
    // The path is extended before the check below, so a finding's script includes the two taps
    // that caused it.
    path = [&] {
        Path p = path;
        p.push_back("# " + e.what);
        p.push_back(e.command());
        p.push_back(e.command());
        p.push_back(Walk::kSettle);
        return p;
    }();
    auto& after = shell().driver();
    // Signed in, the person is back on the user tab.
    if (ScreenState::depth(after) != 0) {
        log_.found({"touch during a screen change", ScreenState::className(after),
                    "a second tap on " + button + " while the sign-in closes opens " + ScreenState::className(after) +
                        " on the screen beneath",
                    path});
        std::ostringstream more;
        // Leaves whatever the second tap opened, so the walk starts at depth 0. A back that is not
        // taken ends the loop, which could otherwise run forever.
        while (ScreenState::depth(shell().driver()) > 0 && shell().execute("back", more) == DemoShell::Outcome::Done) {
            shell().execute(Walk::kSettle, more);
        }
    }
    return path;
}

// A visitor needs nothing beyond the launch commands, "10086" logs in with an existing account,
// and any other name goes through registration.
Path Explorer::signIn(const std::string& account, const std::string& home) {
    Path path{kLaunch, "album " + albumOf(home)};
    if (account == "visitor") return path;
    std::ostringstream out;
    // The command joins the path before it runs, so one that is refused is the last line of its
    // finding's script. The steps after it are still tried.
    auto step = [&](const std::string& command) {
        path.push_back(command);
        if (shell().execute(command, out) != DemoShell::Outcome::Done) {
            log_.found({"cannot sign in", ScreenState::className(shell().driver()), command + " was not taken", path});
        }
        // The forms on the way in are screens a person reaches from the user tab.
        for (const auto& screen : ScreenState::shownControllers(shell().driver())) log_.reached(screen, path);
    };
    for (const char* c : {"tab 3", "tap 手机号登录/注册", Walk::kSettle}) step(c);
    if (account == "10086") {
        step("type 请输入手机号 = 13800138000");
        step("type 请输入密码 = demo1234");
        // A small screen slides the form above the keyboard: the button takes touches once it rests.
        step(Walk::kSettle);
        return closeTwice("登录", path);
    }
    step("tap 注册");
    step(Walk::kSettle);
    step(std::string("type 请输入手机号 = ") + kNewPhone);
    // Clears the earlier output, so the search below sees what this one request printed.
    out.str("");
    step("tap 获取验证码");
    // The code the stand-in texted, as the demo prints it.
    const std::string shown = out.str();
    const std::string said = "收到验证码 ";
    const auto at = shown.rfind(said);
    // Takes the four bytes after the last message. Sizes count bytes: the label is 16 in UTF-8, so
    // a message found at 20 has its code at 36 to 39. Without a message, 0000 is typed and the
    // remaining steps still run.
    step("type 请输入验证码 = " + (at == std::string::npos ? std::string("0000") : shown.substr(at + said.size(), 4)));
    step("tap 下一步");
    step(Walk::kSettle);
    step(std::string("type 请设置密码（6-23位） = ") + kNewPassword);
    step(Walk::kSettle);
    return closeTwice("完成注册", path);
}

// The order matters: the defaults and the screen's name are read while the app runs, then the app
// is destroyed, and the file is read last, so that writes made on quitting count. Afterwards
// shell() is unusable until the next launch().
kit::Value Explorer::checkDefaultsKept(const Walk& walk, const std::string& prefsFile) {
    const kit::Value set = kit::UserDefaults::standard().dictionaryRepresentation();
    const std::string screen = ScreenState::className(shell().driver());
    shell_.reset();
    for (const auto& key : DefaultsKept::lost(set, kit::plist::readDict(prefsFile))) {
        const auto by = walk.defaultsSetBy().find(key);
        // A default with no recorded step gets the walk's prefix, the launch and sign-in commands,
        // as its script.
        Path path = by == walk.defaultsSetBy().end() ? walk.prefix() : by->second;
        path.push_back("# quit, then start the demo again with the same --home: \"" + std::string(key) +
                       "\" reads as before the set");
        log_.found({"not kept", screen, "the default \"" + std::string(key) + "\" set on one launch is not there on the next",
                    path});
    }
    return set;
}

// Needs the app launched again, since the standard defaults are then those read from the kept
// home.
void Explorer::checkDefaultsRead(const Walk& walk, const kit::Value& set) {
    kit::Value walked = kit::Value::dict();
    for (const auto& [key, path] : walk.defaultsSetBy()) {
        // A key that one step set and a later one removed is not in the set, so it is not expected
        // back.
        if (set.has(key)) walked[std::string_view(key)] = set[key];
    }
    const std::string screen = ScreenState::className(shell().driver());
    for (const auto& key : DefaultsKept::lost(walked, kit::UserDefaults::standard().dictionaryRepresentation())) {
        // at() relies on lost() naming keys of its first argument, which were copied from this
        // same map.
        Path path = walk.defaultsSetBy().at(key);
        path.push_back("# quit, then start the demo again with the same --home: \"" + key + "\" reads as before the set");
        log_.found({"not kept", screen, "the default \"" + key + "\" set by a step reads otherwise after the relaunch", path});
    }
}

void Explorer::explore(const std::string& account) {
    // Declared out here so that the temporary home outlasts the relaunches below.
    std::unique_ptr<kit::TemporaryFolder> fresh;
    std::string home;
    if (options_.home.empty()) {
        fresh = std::make_unique<kit::TemporaryFolder>("vantrel-explore-");
        home = fresh->path();
    } else {
        home = (std::filesystem::path(options_.home) / account).string();
        std::filesystem::create_directories(home);
    }
    out_ << "# " << account << (account == "visitor" ? "" : " signed in") << ", home " << home << std::endl;
    launch(home);
    const Path prefix = signIn(account, home);
    const std::string prefsFile = DefaultsKept::file();
    // Looks shell_ up at each call, because a relaunch puts a new object there and a stored
    // reference would dangle.
    auto current = [this]() -> DemoShell& { return *shell_; };
    auto relaunch = [this, home]() -> DemoShell& { return launch(home); };

    Walk first(current, relaunch, log_, judge_, prefix, options_.walk);
    std::set<std::string> opened;
    for (int tab : options_.tabs) first.fromTab(tab, opened);
    const kit::Value set = checkDefaultsKept(first, prefsFile);

    // Stays valid as the vector grows: the later walks are held by pointer, so growth does not
    // move them.
    const Walk* earlier = &first;
    std::vector<std::unique_ptr<Walk>> again;
    // With two relaunches, the first is compared with the fresh launch and the second with the
    // first relaunch.
    for (int i = 0; i < options_.relaunches; ++i) {
        launch(home);
        // Runs before the replay, whose steps could change defaults, and once, as the set
        // describes the first launch.
        if (i == 0) checkDefaultsRead(first, set);
        Walk::Options replay = options_.walk;
        replay.actions = false;
        // Has no sign-in commands: a relaunch does not sign in again but depends on what the home
        // kept.
        const Path prefix{"# a launch in the kept home of the one before (vantrel_demo --home DIR again)", kLaunch};
        again.push_back(std::make_unique<Walk>(current, relaunch, log_, judge_, prefix, replay));
        again.back()->compare(earlier->arrivals(), *earlier,
                              i == 0 ? "the launch in a fresh home" : "the launch before in this home");
        earlier = again.back().get();
    }
    // The app must be gone before the temporary home is destroyed on return.
    shell_.reset();
}

// Splits a line at its first tab, so a reason may itself contain tabs. A file that cannot be read
// gives an empty map, and of two lines for one class the later wins.
std::map<std::string, std::string> Explorer::classesWithWhy(const std::string& file) {
    std::map<std::string, std::string> why;
    std::istringstream lines(kit::file::read(sourceRoot() + "/demo/explore/" + file).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        const auto tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
        why[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return why;
}

void Explorer::listUnreached() {
    // Every screen class of the client, by its declaration, and what it
    // builds on: a base class is reached with any screen made of it.
    static const std::regex declared(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+([\w:]*(?:Controller|Screen))\b)");
    std::set<std::string> all;
    std::map<std::string, std::string> base;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceRoot() + "/src")) {
        if (entry.path().extension() != ".h") continue;
        const std::string text = kit::file::read(entry.path().string()).value_or("");
        for (std::sregex_iterator it(text.begin(), text.end(), declared), end; it != end; ++it) {
            const std::string parent = (*it)[2];
            // The size test comes first because a parent such as "Screen" has 6 letters, and 6 -
            // 10 would wrap around and make compare() throw. Classes built on a name ending in
            // "Screen" enter the base map but not the list.
            if (parent.size() >= 10 && parent.compare(parent.size() - 10, 10, "Controller") == 0) all.insert((*it)[1]);
            base[(*it)[1]] = parent;
        }
    }
    std::set<std::string> reachedClasses = log_.screenClasses();
    for (const auto& screen : log_.screenClasses()) {
        // Climbs until a name has no entry: if A builds on B and B on C, reaching A marks B and C
        // too.
        for (auto b = base.find(screen); b != base.end(); b = base.find(b->second)) reachedClasses.insert(b->second);
    }
    const auto why = classesWithWhy("unreached.txt");
    int reached = 0;
    for (const auto& screen : all) {
        if (reachedClasses.count(screen)) {
            ++reached;
            continue;
        }
        const auto reason = why.find(screen);
        out_ << "not reached: " << screen << " ("
             << (reason == why.end() ? std::string("no way found from the tabs") : reason->second) << ")\n";
    }
    out_ << "screen classes of the client reached: " << reached << " of " << all.size() << "\n";
}

// Findings alone decide the status; unreached classes are printed but do not make the run fail.
int Explorer::run() {
    for (const auto& account : options_.accounts) explore(account);
    listUnreached();
    out_ << log_.summary() << std::endl;
    return log_.findings() > 0 ? 1 : 0;
}

}  // namespace client::explore
