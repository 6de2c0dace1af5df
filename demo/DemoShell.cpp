#include "demo/DemoShell.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <istream>
#include <ostream>

#include "backend/server/BackendServer.h"
#include "backend/server/handlers/SmsCodes.h"
#include "backend/server/RandomToken.h"
#include "backend/server/StandInSettings.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Dispatch.h"
#include "kit/foundation/Environment.h"
#include "kit/foundation/FileIO.h"
#include "kit/foundation/Random.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Sandbox.h"
#include "kit/foundation/TemporaryFolder.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/Screen.h"
#include "kit/foundation/Text.h"
#include "kit/net/HttpClient.h"
#include "kit/media/CaptureDevice.h"
#include "kit/media/Microphone.h"
#include "kit/media/PhotoLibrary.h"
#include "kit/render/Render.h"
#include "kit/services/MessagingClient.h"
#include "kit/services/LocationServices.h"
#include "kit/services/PushClient.h"
#include "kit/services/QQApi.h"
#include "kit/services/WeChatApi.h"
#include "kit/testing/Driver.h"
#include "kit/testing/Query.h"
#include "kit/testing/QrPicture.h"
#include "kit/ui/DeviceOrientation.h"
#include "kit/ui/Application.h"
#include "kit/ui/Image.h"
#include "kit/ui/MissingImages.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TextEntry.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"
#include "backend/server/LiveServers.h"
#include "demo/ControlsScreen.h"
#include "demo/PostsScreen.h"
#include "demo/RangeSlide.h"
#include "demo/ZonesScreen.h"
#include "kit/foundation/Json.h"
#include "demo/LiveCheckScreen.h"
#include "demo/StandInRooms.h"
#include "src/app/AppDelegate.h"
#include "src/app/ApplicationMain.h"
#include "src/app/BaseTabBarController.h"
#include "src/media/QRCodeReaderView.h"
#include "src/ui/ScreenRouter.h"

namespace client {

namespace {

// Replies from a loopback back end come in milliseconds; this only bounds a stuck one.
constexpr double kReplySeconds = 10;
// `wait` stops at every timer on its way; a timer that keeps re-arming at
// once must not hold the shell for ever.
constexpr int kMaxTimerStops = 100000;
constexpr double kMaxWaitSeconds = 24 * 3600;
// Pictures at the phone's retina density.
constexpr double kPictureScale = 2;
// The account service's token operation; kind 2 is the object-storage upload token.
constexpr const char* kAccountService = "vantrel_account";
constexpr int kTokenFunction = 16;
constexpr int kUploadTokenKind = 2;
// Any fixed number: what matters is that every run draws the same sequence.
constexpr std::uint64_t kShellRandomSeed = 20261215;
// Far enough past an end to set off a refresh header or a load-more footer.
constexpr double kPullDistance = 100;
// The QQ account the stand-in signs in with.
constexpr const char* kDemoQQOpenId = "DEMOQQOPENID";
// The WeChat user who consents in the stand-in; each consent hands a code
// never seen before for them, as WeChat does, whatever the home kept.
constexpr const char* kDemoWeChatUser = "demo-wx";
// How long a page's command lets the clock run for a web page to come on
// screen and load (a push's transition, the page's load), and in what steps.
constexpr double kPageWaitSeconds = 10;
constexpr double kPageWaitStep = 0.1;

std::string stepPicture(const std::string& dir, int step) {
    char name[32];
    std::snprintf(name, sizeof name, "step-%02d.png", step);
    return (std::filesystem::path(dir) / name).string();
}

bool parseSeconds(const std::string& s, double& seconds) {
    if (s.empty()) return false;
    char* end = nullptr;
    seconds = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && std::isfinite(seconds) && seconds >= 0 && seconds <= kMaxWaitSeconds;
}

}  // namespace

DemoShell::DemoShell(Options options) : options_(std::move(options)) {
    if (options_.settingsFile.empty()) options_.settingsFile = backend::BackendServer::defaultSettingsFile();
}

DemoShell::~DemoShell() {
    stopWaitingForLive();
    // Requests in flight are dropped before their server goes away.
    kit::HttpClient::cancelAll();
    driver_.reset();
    app_.reset();
    rooms_.reset();
    // The back end's workers grant chat tokens on the live servers: they stop first.
    if (backend_) backend_->stop();
    live_.reset();
    if (env_) kit::dispatch::drainBackground();
    // A home the shell made goes with it (a run killed before this is
    // cleared by a later run: kit::TemporaryFolder).
    ownHome_.reset();
}

bool DemoShell::start() {
    auto settings = backend::StandInSettings::read(options_.settingsFile);
    if (!settings) {
        error_ = "cannot read settings from " + options_.settingsFile;
        return false;
    }
    if (!options_.pngDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.pngDir, ec);
        if (ec) {
            error_ = "cannot make the picture folder " + options_.pngDir + ": " + ec.message();
            return false;
        }
    }

    std::string home = options_.home;
    if (home.empty()) {
        ownHome_ = std::make_unique<kit::TemporaryFolder>("vantrel-demo-");
        if (ownHome_->path().empty()) {
            ownHome_.reset();
            error_ = "cannot make a sandbox folder";
            return false;
        }
        home = ownHome_->path();
    }
    // A world of its own, in which the shell's commands move time.  Inside
    // another one (a test) it keeps that one's quiet logs.
    kit::EnvironmentOptions environment;
    environment.home = home;
    if (!options_.realTime) environment.manualClockStart = kit::Clock::now();
    environment.quietLogs = kit::Environment::exists() && kit::Environment::current().options().quietLogs;
    env_ = std::make_unique<kit::Environment>(std::move(environment));
    // On the shell's clock a run of the same commands draws the same random
    // numbers too (a bullet's lane, say), so its pictures come out the same.
    if (!options_.realTime) kit::random::seed(kShellRandomSeed);
    // The app's pictures (the default avatars a registration uploads) lie in
    // the source tree, wherever the demo is started from.
    kit::Image::setAssetsFolder(
        (std::filesystem::path(backend::BackendServer::defaultFixturesDir()).parent_path().parent_path() / "assets")
            .string());

    // The stand-in keeps its store in a kept home, so one home remembers both
    // sides.  A home the shell made goes at exit: the store is then one of its
    // own, never synced to disk, rather than a file synced only to be removed.
    backend_ = std::make_unique<backend::BackendServer>(
        *settings, backend::BackendServer::defaultFixturesDir(), backend::ServerLimits{},
        ownHome_ ? std::string() : backend::BackendServer::databaseIn(home));
    if (options_.liveServers) startLiveOnDemand();
    if (!backend_->start()) {
        error_ = "cannot start the stand-in back end on 127.0.0.1";
        return false;
    }
    kit::Settings::set(backend::StandInSettings::pointedAt(std::move(*settings), backend_->hostAndPort()));
    if (options_.liveServers) live_ = std::make_unique<backend::LiveServers>();
    issueMessagingTokens();
    admitCheckedViewers();
    if (options_.liveServers) {
        // The chat rooms' broker has no address until it runs.
        kit::Value all = kit::Settings::all();
        all["messaging"]["chat_server"] = "";
        kit::Settings::set(all);
    }
    // The device stands in Shenzhen and lets the app locate it.
    auto& places = kit::LocationServices::shared();
    places.setPosition(kit::Coordinate{22.54, 114.06});
    places.placeCity(kit::Coordinate{22.54, 114.06}, "深圳市");
    places.setAutoAnswer(true);
    // What the microphone hears while a voice button is held: a steady hum.
    kit::Microphone::shared().hearTone(220, 0.4);

    // The app shows the window once its first screen is up, over the main
    // interface: that is laid out when it first shows.
    driver_ = std::make_unique<kit::testing::Driver>(AppDelegate::makeMainInterface(), options_.screen,
                                                     kit::testing::Driver::Showing::ByTheApp);
    loadWebPagesOverHttp();
    app_ = startApplication(driver_->window());
    ControlsScreen::registerTarget();
    PostsScreen::registerTarget();
    ZonesScreen::registerTarget();
    if (!options_.realTime) waitForQuiet();
    return true;
}

// The messaging service and its chat broker know the tokens the app's
// server registers with them.  Here both sides are stand-ins in one
// process, so every token the account service hands out for messaging is
// registered as it is issued, before the reply can reach the client.
void DemoShell::issueMessagingTokens() {
    const backend::ServiceHandler* builtIn =
        backend::Registry::builtIn().findHandler(kAccountService, kTokenFunction, std::nullopt);
    if (!builtIn) return;
    backend::LiveServers* live = live_.get();
    backend_->addHandler(kAccountService, kTokenFunction, std::nullopt, [issue = *builtIn, live](backend::ServiceCall& call) {
        kit::Value reply = issue(call);
        const kit::Value& data = call.request.data;
        const std::string token = reply["token"].stringValue();
        const std::string uid = data["phead"]["uid"].stringValue();
        if (data["ttype"].intValue() != kUploadTokenKind && !token.empty() && !uid.empty()) {
            if (live) live->grantChat(uid, token);
            kit::RunLoop::main().post([token, uid] { kit::MessagingClient::shared().issueToken(token, uid); });
        }
        return reply;
    });
}

bool DemoShell::waitForQuiet() {
    for (int round = 0; round < 20; ++round) {
        bool idle = driver_->waitUntil([] { return kit::HttpClient::inFlight() == 0; }, kReplySeconds);
        kit::dispatch::drainBackground();
        driver_->settle();
        if (!idle) return false;
        // A page's work off the loop's thread (a large page's parse, its
        // tree) hands more back to the loop: waited for as requests are.
        if (kit::HttpClient::inFlight() == 0 && !kit::dispatch::backgroundBusy()) {
            settleLive();
            return true;
        }
    }
    return false;
}

std::optional<double> DemoShell::trailingSeconds(const std::string& rest) {
    const auto space = rest.rfind(' ');
    if (space == std::string::npos || space == 0) return std::nullopt;
    const std::string number = rest.substr(space + 1);
    char* end = nullptr;
    const double seconds = std::strtod(number.c_str(), &end);
    if (number.empty() || *end != '\0' || !(seconds > 0) || seconds > 600) return std::nullopt;
    return seconds;
}

DemoShell::Outcome DemoShell::holdFor(const std::string& text, double seconds, std::ostream& out) {
    if (!driver_->touchDown(text)) return failed(out);
    letTimePass(seconds);
    if (!driver_->lift()) return failed(out);
    waitForQuiet();
    return Outcome::Done;
}

void DemoShell::letTimePass(double seconds) {
    const double end = kit::Clock::now() + seconds;
    waitForQuiet();
    kit::RunLoop& loop = kit::RunLoop::main();
    for (int stops = 0;; ++stops) {
        const double now = kit::Clock::now();
        if (now >= end) break;
        // Time jumps to the next timer (or the end); the timers due then fire in order.
        const double next = loop.nextFireTime();
        const double to = next < 0 || next > end || stops >= kMaxTimerStops ? end : std::max(next, now);
        loop.advance(to - now);
        // What a burst of timers started (requests, background work, chat lines
        // to a room on screen) completes before time goes on; the screen is laid
        // out then, or once at the end.
        if (startedWork()) waitForQuiet();
    }
    waitForQuiet();
}

bool DemoShell::startedWork() const {
    if (kit::HttpClient::inFlight() > 0 || kit::dispatch::backgroundBusy()) return true;
    return rooms_ && rooms_->inFlight() > 0 && liveOnScreen();
}

std::string DemoShell::help() {
    return "commands:\n"
           "  tap TEXT               tap what shows TEXT (exactly or as its accessibility label, else a page's\n"
           "                         link or picture, else containing it, else a button's picture)\n"
           "  type TEXT              type into the field being edited\n"
           "  type FIELD = TEXT      type into the field showing FIELD (its text or placeholder)\n"
           "  clear FIELD            empty the field showing FIELD (its text or placeholder)\n"
           "  return                 the keyboard's return key (search, send) in the field being edited\n"
           "  back                   as Escape: what lies on top closes, else the screen goes back (not under an alert)\n"
           "  tapat X Y              tap the screen at a point (a tap outside a pop-up closes it)\n"
           "  tab N                  switch tab: 0 news, 1 discover, 2 car, 3 user\n"
           "  scroll down|up|bottom|top  the innermost list under the screen's centre\n"
           "  scroll left|right      turn the page of the pager under the screen's centre (a gallery's photos)\n"
           "  pull down|up           drag past the top (refresh) or the bottom (load more) and let go\n"
           "  wait SECONDS           let time pass (it stands still between commands)\n"
           "  push JSON              deliver a push payload, e.g. push {\"type\":10,\"content\":\"hello\"}\n"
           "  notification JSON      with the app in the background, open a notification carrying the payload,\n"
           "                         e.g. notification {\"type\":6} (a reply: the message centre opens)\n"
           "  open TARGET [JSON]     open a screen by its router name over the current one, with its data\n"
           "                         (open posts: the post list; open posts {\"tag_id\":103,\"role\":1} a board as its moderator)\n"
           "                         (open controls: the shared pop-up controls, the zones page and the hot boards)\n"
           "                         (open liveCheck: a stand-in live room's video, count, chat, bullets and comment bar)\n"
           "  hold TEXT              press long on what shows TEXT\n"
           "  hold TEXT SECONDS      keep a finger on the button showing TEXT that long, then lift it\n"
           "  pick ROW               turn a wheel of the picker on screen to the row with that title\n"
           "                         (a date picker's too: pick 1990年)\n"
           "  slide VALUE            drag the slider on screen to a value, or to N% of its range\n"
           "  slide LOW HIGH         drag the two thumbs of the range slider on screen (条件选车's price) to LOW and HIGH\n"
           "  camera TEXT            hold a QR code of TEXT before the camera (e.g. the web editor's page code)\n"
           "  consent wechat|qq [no]  answer the WeChat or QQ stand-in's consent (yes by default)\n"
           "  album FOLDER           the photo album is this folder's pictures\n"
           "  date YYYY-MM-DD        turn the date picker on screen to that day\n"
           "  prompt TEXT [= ARG]    the web page on screen calls prompt(TEXT, ARG); prints the answer\n"
           "  message NAME [= JSON]  the web page on screen posts a script message; without JSON it posts\n"
           "                         the addresses of its pictures, as a page's script does\n"
           "  call OBJECT.METHOD     the web page on screen calls a method of an object the app published,\n"
           "                         e.g. call vantrel.plateCheerUp on a club's cheer page\n"
           "                         (prompt, message and call let time pass until the page on top has loaded)\n"
           "  turn landscape|portrait  turn the device (only the comparison table follows)\n"
           "  png FILE               write the screen to a PNG file and its texts beside it (FILE.txt\n"
           "                         for FILE.png; a relative name goes under --pictures, else\n"
           "                         --png-dir, else the sandbox's pictures folder)\n"
           "  tree                   show the screen again\n"
           "  placeholders           the picture names drawn as placeholders so far (no asset)\n"
           "  help                   this list\n"
           "  quit                   end the demo\n";
}

std::string DemoShell::tree() const { return driver_->tree(); }

// A script's relative picture name never lands in the folder the demo was
// started from (often the checkout): it goes under --pictures, else
// --png-dir, else the sandbox's "pictures" folder.
std::string DemoShell::picturePath(const std::string& name) const {
    const std::filesystem::path given(name);
    if (given.is_absolute()) return name;
    const std::filesystem::path dir = !options_.picturesDir.empty() ? std::filesystem::path(options_.picturesDir)
                                      : !options_.pngDir.empty()    ? std::filesystem::path(options_.pngDir)
                                                                    : std::filesystem::path(kit::Sandbox::home()) / "pictures";
    const std::filesystem::path path = dir / given;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return path.string();
}

std::string DemoShell::textsPath(const std::string& picture) {
    return std::filesystem::path(picture).replace_extension(".txt").string();
}

// Every text a person sees, one a line in the order the screen tree lists
// them; a line break inside a text is written as "\n".  A control and the
// label inside it that show the same text give one line.
std::string DemoShell::screenTexts() const {
    driver_->settle();
    std::string out, last;
    for (const auto& view : driver_->findIf([](kit::View& v) { return !kit::testing::shownText(v).empty(); })) {
        std::string line;
        for (char c : kit::testing::shownText(*view)) line += c == '\n' ? std::string("\\n") : std::string(1, c);
        if (line == last) continue;
        out += line + '\n';
        last = std::move(line);
    }
    return out;
}

bool DemoShell::writePicture(const std::string& path, std::string& why) const {
    driver_->settle();
    kit::ImagePtr picture = kit::render::renderWindow(*driver_->window(), kPictureScale);
    if (!picture) {
        why = "the screen could not be drawn";
        return false;
    }
    if (!kit::render::writePng(*picture, path)) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

void DemoShell::banner(std::ostream& out) const {
    out << "Vantrel demo: stand-in back end on http://" << backend_->hostAndPort() << ", sandbox "
        << kit::Sandbox::home() << "\n"
        << "The clock stands still between commands (\"wait 2\" lets the launch screen go); \"help\" lists the "
           "commands.\n\n";
}

DemoShell::Outcome DemoShell::failed(std::ostream& out) const {
    // The driver's reason already shows the screen.
    out << driver_->lastError() << "\n";
    return Outcome::Failed;
}

DemoShell::Outcome DemoShell::execute(const std::string& line, std::ostream& out) {
    const std::string command = kit::text::trim(line);
    if (command.empty() || command[0] == '#') return Outcome::Done;
    const auto space = command.find(' ');
    const std::string verb = command.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : kit::text::trim(command.substr(space + 1));

    if (verb == "quit" || verb == "exit") return Outcome::Quit;
    if (verb == "help") {
        out << help();
        return Outcome::Done;
    }
    if (verb == "tree") {
        out << tree() << "\n";
        return Outcome::Done;
    }
    if (verb == "placeholders") {
        const auto names = kit::missingImageNames();
        if (names.empty()) out << "no placeholders: every picture shown so far has an asset\n";
        for (const auto& name : names) out << name << "\n";
        return Outcome::Done;
    }
    if (verb == "png") {
        if (rest.empty()) {
            out << "png needs a file name: png FILE\n";
            return Outcome::Failed;
        }
        std::string why;
        const std::string path = picturePath(rest);
        if (!writePicture(path, why)) {
            out << why << "\n";
            return Outcome::Failed;
        }
        const std::string texts = textsPath(path);
        if (!kit::file::writeAtomically(texts, screenTexts())) {
            out << "cannot write " << texts << "\n";
            return Outcome::Failed;
        }
        out << "wrote " << path << " and " << texts << "\n";
        return Outcome::Done;
    }
    const kit::Value textedBefore = textedCodes();
    Outcome outcome = act(verb, rest, out);
    if (outcome != Outcome::Done) return outcome;
    if (!waitForQuiet()) out << "(the back end did not answer within " << kReplySeconds << " s)\n";
    showTextedCodes(textedBefore, out);
    if (options_.showScreen) out << tree() << "\n";
    return Outcome::Done;
}

DemoShell::Outcome DemoShell::act(const std::string& verb, const std::string& rest, std::ostream& out) {
    if (verb == "tap") {
        if (rest.empty()) {
            out << "tap needs a text: tap TEXT\n";
            return Outcome::Failed;
        }
        return tapText(rest) == Outcome::Done ? Outcome::Done : failed(out);
    }
    if (verb == "type") {
        if (rest.empty()) {
            out << "type needs a text: type TEXT, or type FIELD = TEXT\n";
            return Outcome::Failed;
        }
        return typeText(rest) == Outcome::Done ? Outcome::Done : failed(out);
    }
    // The key reaches the field being edited whatever its delegate makes of
    // it: a comment bar sends its line and keeps the line break out.
    if (verb == "return") {
        if (!driver_->editingView()) {
            out << "nothing is being edited\n";
            return Outcome::Failed;
        }
        driver_->pressReturn();
        return Outcome::Done;
    }
    if (verb == "back") return goBack(out);
    if (verb == "clear") {
        if (rest.empty()) {
            out << "clear needs the field: clear FIELD\n";
            return Outcome::Failed;
        }
        return clearField(rest) == Outcome::Done ? Outcome::Done : failed(out);
    }
    if (verb == "tapat") return tapAt(rest, out);
    if (verb == "pull") return pull(rest, out);
    if (verb == "consent") return consent(rest, out);
    if (verb == "tab") return switchTab(rest, out);
    if (verb == "scroll") return scroll(rest, out);
    if (verb == "wait") {
        double seconds = 0;
        if (!parseSeconds(rest, seconds)) {
            out << "wait takes a number of seconds from 0 to " << kMaxWaitSeconds << ": wait 2\n";
            return Outcome::Failed;
        }
        letTimePass(seconds);
        return Outcome::Done;
    }
    if (verb == "push") {
        if (rest.empty()) {
            out << "push needs a payload: push {\"type\":10,\"content\":\"hello\"}\n";
            return Outcome::Failed;
        }
        kit::PushClient::shared().deliverPayload(rest, false);
        return Outcome::Done;
    }
    if (verb == "notification") return openNotification(rest, out);
    if (verb == "open") return openTarget(rest, out);
    if (verb == "hold") {
        if (rest.empty()) {
            out << "hold needs a text: hold TEXT\n";
            return Outcome::Failed;
        }
        if (auto seconds = trailingSeconds(rest)) return holdFor(rest.substr(0, rest.rfind(' ')), *seconds, out);
        const bool exact = driver_->find(kit::testing::Query::text(rest)) != nullptr;
        const bool held = exact ? driver_->longPress(rest) : driver_->longPress(kit::testing::Query::textContaining(rest));
        return held ? Outcome::Done : failed(out);
    }
    if (verb == "pick") {
        if (rest.empty()) {
            out << "pick needs a row's title: pick 广东省\n";
            return Outcome::Failed;
        }
        return driver_->pick(rest) ? Outcome::Done : failed(out);
    }
    if (verb == "turn" && (rest == "landscape" || rest == "portrait")) {
        const bool turned = kit::DeviceOrientation::force(rest == "landscape" ? kit::InterfaceOrientation::LandscapeRight
                                                                               : kit::InterfaceOrientation::Portrait);
        if (!turned) out << "the screen stays as it is\n";
        return Outcome::Done;
    }
    if (verb == "camera") return showCamera(rest, out);
    if (verb == "date") return driver_->pickDate(rest) ? Outcome::Done : failed(out);
    if (verb == "slide") {
        if (rest.empty()) {
            out << "slide needs a value: slide 30 or slide 50%, or a range: slide 10 30\n";
            return Outcome::Failed;
        }
        const auto space = rest.find(' ');
        if (space != std::string::npos) {
            std::string why;
            if (RangeSlide::run(*driver_, rest.substr(0, space), kit::text::trim(rest.substr(space + 1)), why)) {
                return Outcome::Done;
            }
            out << why << "\n";
            return Outcome::Failed;
        }
        return driver_->slide(rest) ? Outcome::Done : failed(out);
    }
    if (verb == "prompt") {
        auto page = rest.empty() ? nullptr : readyWebPage();
        if (!page || rest.empty()) {
            out << "prompt needs a web page on screen and a text: prompt getUid\n";
            return Outcome::Failed;
        }
        const auto eq = rest.find(" = ");
        const auto answer = page->pagePrompt(rest.substr(0, eq), eq == std::string::npos ? "" : rest.substr(eq + 3));
        out << "prompt answered: \"" << answer.value_or("") << "\"\n";
        return Outcome::Done;
    }
    if (verb == "message") return postMessage(rest, out);
    if (verb == "call") return callPageObject(rest, out);
    if (verb == "album") {
        // A relative folder not found from here is looked for in the source tree (demo/album).
        const auto inTree =
            std::filesystem::path(backend::BackendServer::defaultFixturesDir()).parent_path().parent_path() / rest;
        const std::string folder =
            std::filesystem::is_directory(rest) || std::filesystem::path(rest).is_absolute() ? rest : inTree.string();
        if (rest.empty() || !std::filesystem::is_directory(folder)) {
            out << "album takes a folder of PNG or JPEG pictures\n";
            return Outcome::Failed;
        }
        kit::PhotoLibrary::setAlbumFolder(folder);
        return Outcome::Done;
    }
    out << "unknown command: " << verb << "\n" << help();
    return Outcome::Failed;
}

DemoShell::Outcome DemoShell::showCamera(const std::string& text, std::ostream& out) {
    const auto& screen = kit::Screen::main();
    // A phone held up to a page frames the code, quiet zone and all, in the reader's
    // scan window: the camera's picture lies under the reader, at two pixels a point.
    const int w = static_cast<int>(screen.width * 2), h = static_cast<int>((screen.height - 64) * 2);
    const auto window = QRCodeReaderView::geometryFor(screen.width, screen.height);
    auto alone = text.empty() ? nullptr : kit::testing::qrPicture(text, 1);
    kit::ImagePtr frame;
    if (alone) {
        const int modules = static_cast<int>(alone->pixelWidth()), side = static_cast<int>(window.side * 2);
        const int module = std::max(1, side * 4 / 5 / modules), drawn = modules * module;
        frame = kit::testing::qrPicture(text, module, w, h, static_cast<int>(window.x * 2) + (side - drawn) / 2,
                                        static_cast<int>(window.originY * 2) + (side - drawn) / 2);
    }
    if (!frame) {
        out << "camera needs a text to show as a QR code: camera vantrel-edit:7Hq2Lm9x\n";
        return Outcome::Failed;
    }
    kit::CaptureDevice::feedFrame(frame);
    return Outcome::Done;
}

kit::Value DemoShell::textedCodes() {
    kit::Value codes;
    backend_->withStore([&](backend::Store& store) { codes = backend::SmsCodes::all(store); });
    return codes;
}

// The stand-in texts no phone: the codes it was asked to send show here,
// as the phone would show them.
void DemoShell::showTextedCodes(const kit::Value& before, std::ostream& out) {
    const kit::Value after = textedCodes();
    if (!after.isDict()) return;
    for (const auto& [phone, code] : after.dict_()) {
        if (before[phone] != code) out << "[短信] " << phone << " 收到验证码 " << code.stringValue() << "\n";
    }
}

DemoShell::Outcome DemoShell::openTarget(const std::string& command, std::ostream& out) {
    // "TARGET" or "TARGET {json}": the data the screen is opened with.
    const auto space = command.find(' ');
    const std::string target = command.substr(0, space);
    std::optional<kit::Value> given;
    if (space != std::string::npos) {
        given = kit::json::parse(command.substr(space + 1));
        if (!given || !given->isDict()) {
            out << "the data after the target is a JSON object: open posts {\"tag_id\":103}\n";
            return Outcome::Failed;
        }
    }
    // The live check page watches a stand-in room: the live servers start first.
    if (target == LiveCheckScreen::kTarget) startLiveNow();
    if (!ScreenRouter::hasScreen(target)) {
        out << "no screen is registered as \"" << target << "\"\n";
        return Outcome::Failed;
    }
    auto shown = driver_->visibleController();
    auto nav = shown ? shown->navigationController() : nullptr;
    // With no data given, the comparison table opened by name compares a pair of
    // the stand-in's models, a board page shows a sample board, and the level
    // page, which nothing opens, shows the demo user's level.
    kit::Value data = kit::Value::dict();
    if (given) {
        data = *given;
    } else if (target == "compareTable") {
        data = kit::Value{{"ids", kit::Value::array({"30012", "30021"})}};
    } else if (target == "carPlate") {
        data = kit::Value{{"tagID", 102}, {"platename", "用车养车"}};
    } else if (target == "level") {
        data = kit::Value{{"imgUrl", "http://img.vantrel.test/avatar/10086.jpg"},
                          {"userLv", "LV6 老司机"},
                          {"userNextLv", "距LV7还需320经验值，多发帖、回帖可以更快升级"},
                          {"percentage", 0.62}};
    }
    if (nav) {
        ScreenRouter::push(*nav, target, target, data);
    } else if (shown) {
        ScreenRouter::present(*shown, target, target, data);
    } else {
        out << "no screen to open it from\n";
        return Outcome::Failed;
    }
    return Outcome::Done;
}

DemoShell::Outcome DemoShell::tapText(const std::string& text) {
    // An exact text or accessibility label wins; otherwise the first text
    // that contains it, so long titles can be tapped by a word; else a button
    // showing a picture of that name (the tree shows picture names).
    using kit::testing::Query;
    if (driver_->find(Query::text(text))) return driver_->tap(text) ? Outcome::Done : Outcome::Failed;
    // A control showing only a picture, by what a screen reader says of it.
    if (driver_->find(Query::label(text))) return driver_->tap(Query::label(text)) ? Outcome::Done : Outcome::Failed;
    if (driver_->tapLink(text)) return Outcome::Done;  // a link of the page on screen
    if (driver_->tapPicture(text)) return Outcome::Done;  // a picture of the page, by its alternative text
    // A link inside a label's text (a post's topic), where the finger lands on it.
    if (driver_->find(Query::textContaining(text)) && driver_->tapSubstring(text)) return Outcome::Done;
    if (driver_->find(Query::textContaining(text))) {
        return driver_->tap(Query::textContaining(text)) ? Outcome::Done : Outcome::Failed;
    }
    return driver_->tap(Query::picture(text)) ? Outcome::Done : Outcome::Failed;
}

DemoShell::Outcome DemoShell::clearField(const std::string& field) {
    using kit::testing::Query;
    for (const auto& view : driver_->findAll(Query::text(field))) {
        if (kit::TextEntry(view.get())) return driver_->clearText(view) ? Outcome::Done : Outcome::Failed;
    }
    driver_->type(Query::text(field), "");  // says why nothing could be cleared
    return Outcome::Failed;
}

DemoShell::Outcome DemoShell::goBack(std::ostream& out) {
    // As the window's Escape: what is on top closes first, and an open
    // alert keeps the screens under it until it is answered.
    return driver_->back() ? Outcome::Done : failed(out);
}

DemoShell::Outcome DemoShell::tapAt(const std::string& rest, std::ostream& out) {
    double x = 0, y = 0;
    char extra = 0;
    const auto& screen = kit::Screen::main();
    if (std::sscanf(rest.c_str(), "%lf %lf %c", &x, &y, &extra) != 2 || !(x >= 0 && x < screen.width) ||
        !(y >= 0 && y < screen.height)) {
        out << "tapat takes a point on the screen in points: tapat 20 600\n";
        return Outcome::Failed;
    }
    return driver_->tapAt({x, y}) ? Outcome::Done : failed(out);
}

DemoShell::Outcome DemoShell::pull(const std::string& rest, std::ostream& out) {
    if (rest != "down" && rest != "up") {
        out << "pull takes down (past the top: refresh) or up (past the bottom: load more)\n";
        return Outcome::Failed;
    }
    auto view = scrollViewUnderCentre(true);
    if (!view) {
        out << "nothing to pull on the screen\n" << tree() << "\n";
        return Outcome::Failed;
    }
    bool ok = rest == "down" ? driver_->pullDown(view, kPullDistance) : driver_->scrollToBottom(view, kPullDistance);
    return ok ? Outcome::Done : failed(out);
}

DemoShell::Outcome DemoShell::callPageObject(const std::string& rest, std::ostream& out) {
    const std::string call = kit::text::trim(rest);
    const auto dot = call.find('.');
    const bool wellFormed = dot != std::string::npos && dot != 0 && dot + 1 != call.size();
    auto page = wellFormed ? readyWebPage() : nullptr;
    if (!page) {
        out << "call needs a web page on screen and OBJECT.METHOD: call vantrel.plateCheerUp\n";
        return Outcome::Failed;
    }
    const std::string object = call.substr(0, dot);
    const std::string method = call.substr(dot + 1);
    if (!page->callScriptObject(object, method)) {
        out << "the page on screen has no " << call << " from the app\n";
        return Outcome::Failed;
    }
    out << "called " << call << "\n";
    waitForQuiet();
    return Outcome::Done;
}

DemoShell::Outcome DemoShell::postMessage(const std::string& rest, std::ostream& out) {
    const auto eq = rest.find(" = ");
    const std::string name = kit::text::trim(rest.substr(0, eq));
    auto page = name.empty() ? nullptr : readyWebPage();
    if (!page) {
        out << "message needs a web page on screen and a name: message postOriginalArticleImageUrl\n";
        return Outcome::Failed;
    }
    kit::Value body;
    if (eq != std::string::npos) {
        auto parsed = kit::json::parse(rest.substr(eq + 3));
        if (!parsed) {
            out << "the message body is not JSON: message actionOriginalArticleImageClick = 0\n";
            return Outcome::Failed;
        }
        body = std::move(*parsed);
    } else {
        // What a page's script posts about itself: the addresses of its pictures.
        body = kit::Value::array();
        if (page->document()) {
            for (const std::string& url : page->document()->pictureURLs()) body.push(url);
        }
    }
    if (!page->postScriptMessage(name, body)) {
        out << "the page on screen does not listen for " << name << "\n";
        return Outcome::Failed;
    }
    out << "posted " << name << " " << kit::json::write(body, false).value_or("") << "\n";
    driver_->settle();
    return Outcome::Done;
}

// A page's command typed right after what opens the page (a push's
// transition, the page's load) finds it once time has let it come, as a
// person's finger would wait for it.
std::shared_ptr<kit::WebView> DemoShell::readyWebPage() {
    const double end = kit::Clock::now() + kPageWaitSeconds;
    while (true) {
        auto page = driver_->first<kit::WebView>();
        auto shown = driver_->visibleController();
        const bool onTop = page && shown && shown->isViewLoaded() && page->isDescendantOf(shown->view().get());
        if (onTop && !page->isLoading()) return page;
        if (kit::Clock::now() >= end) return nullptr;
        letTimePass(std::min(kPageWaitStep, end - kit::Clock::now()));
    }
}

DemoShell::Outcome DemoShell::consent(const std::string& rest, std::ostream& out) {
    const auto space = rest.find(' ');
    const std::string who = rest.substr(0, space);
    const std::string answer = space == std::string::npos ? "yes" : kit::text::trim(rest.substr(space + 1));
    if ((who != "wechat" && who != "qq") || (answer != "yes" && answer != "no")) {
        out << "consent takes wechat or qq, then yes or no: consent wechat\n";
        return Outcome::Failed;
    }
    const bool yes = answer == "yes";
    std::string url;
    if (who == "wechat") {
        url = yes ? kit::WeChatApi::approveAuth(std::string(kDemoWeChatUser) + "." + backend::randomToken())
                  : kit::WeChatApi::cancelAuth();
    } else {
        url = yes ? kit::QQApi::approveAuthorization(kDemoQQOpenId) : kit::QQApi::cancelAuthorization();
    }
    if (url.empty()) {
        out << "the " << (who == "wechat" ? "WeChat" : "QQ") << " stand-in is not asking for consent\n";
        return Outcome::Failed;
    }
    // The other app hands back to this one through its address.
    app_->openURL(kit::Application::shared(), url, who == "wechat" ? "com.tencent.xin" : "com.tencent.mqq", {});
    return Outcome::Done;
}

DemoShell::Outcome DemoShell::openNotification(const std::string& rest, std::ostream& out) {
    auto payload = kit::json::parse(rest);
    if (!payload || !payload->isDict()) {
        out << "notification needs a JSON payload: notification {\"type\":6}\n";
        return Outcome::Failed;
    }
    // The person leaves the app, then opens the notification: the system
    // brings the app forward and hands it the payload before it is active.
    auto& application = kit::Application::shared();
    application.moveToBackground();
    application.enterForeground();
    app_->didReceiveRemoteNotification(application, *payload);
    application.becomeActive();
    return Outcome::Done;
}

DemoShell::Outcome DemoShell::typeText(const std::string& rest) {
    const auto eq = rest.find(" = ");
    bool ok = eq == std::string::npos
                  ? driver_->type(rest)
                  : driver_->type(kit::testing::Query::text(kit::text::trim(rest.substr(0, eq))), rest.substr(eq + 3));
    return ok ? Outcome::Done : Outcome::Failed;
}

DemoShell::Outcome DemoShell::switchTab(const std::string& rest, std::ostream& out) {
    const int index = rest.size() == 1 && rest[0] >= '0' && rest[0] <= '3' ? rest[0] - '0' : -1;
    if (index < 0) {
        out << "tab takes 0 (news), 1 (discover), 2 (car) or 3 (user)\n";
        return Outcome::Failed;
    }
    auto bar = driver_->first<kit::TabBar>();
    if (!bar || index >= static_cast<int>(bar->buttons().size())) {
        out << "no tab bar on the screen\n" << tree() << "\n";
        return Outcome::Failed;
    }
    return driver_->tap(bar->buttons()[static_cast<std::size_t>(index)]) ? Outcome::Done : failed(out);
}

DemoShell::Outcome DemoShell::scroll(const std::string& rest, std::ostream& out) {
    if (rest == "left" || rest == "right") {
        // Sideways, a little over half a screen: a pager turns one page.
        auto pager = scrollViewUnderCentre(false);
        if (!pager) {
            out << "nothing to scroll sideways on the screen\n" << tree() << "\n";
            return Outcome::Failed;
        }
        const double swipe = options_.screen.width * 0.55;
        return driver_->drag(pager, {rest == "left" ? -swipe : swipe, 0}) ? Outcome::Done : failed(out);
    }
    if (rest != "down" && rest != "up" && rest != "bottom" && rest != "top") {
        out << "scroll takes down, up, bottom, top, left or right\n";
        return Outcome::Failed;
    }
    auto view = scrollViewUnderCentre(true);
    if (!view) {
        out << "nothing to scroll on the screen\n" << tree() << "\n";
        return Outcome::Failed;
    }
    // Half a screen per swipe; the finger moves against the content.
    const double swipe = options_.screen.height / 2;
    bool ok = rest == "down"     ? driver_->drag(view, {0, -swipe})
              : rest == "up"     ? driver_->drag(view, {0, swipe})
              : rest == "bottom" ? driver_->scrollToBottom(view)
                                 : driver_->scrollToTop(view);
    return ok ? Outcome::Done : failed(out);
}

std::shared_ptr<kit::ScrollView> DemoShell::scrollViewUnderCentre(bool vertical) const {
    const auto& screen = kit::Screen::main();
    auto view = driver_->scrollViewAt({screen.width / 2, screen.height / 2}, vertical);
    return view ? view : driver_->scrollView();
}

int DemoShell::runInteractive(std::istream& in, std::ostream& out, bool echo) {
    banner(out);
    out << tree() << "\n";
    std::string line;
    while (true) {
        out << "> " << std::flush;
        if (!std::getline(in, line)) break;
        if (echo) out << line << "\n";
        if (execute(line, out) == Outcome::Quit) break;
        out << std::flush;
    }
    out << "\n" << std::flush;
    return 0;
}

int DemoShell::runScript(std::istream& in, std::ostream& out) {
    banner(out);
    out << tree() << "\n";
    auto picture = [&](int step, const std::string& command = {}) {
        if (options_.afterStep) {
            driver_->settle();
            options_.afterStep(step, command);
        }
        if (options_.pngDir.empty()) return true;
        std::string why;
        if (writePicture(stepPicture(options_.pngDir, step), why)) return true;
        out << why << "\n";
        return false;
    };
    int step = 0;
    if (!picture(step)) return 1;
    std::string line;
    while (std::getline(in, line)) {
        const std::string command = kit::text::trim(line);
        if (command.empty() || command[0] == '#') continue;
        ++step;
        out << "> " << command << "\n";
        Outcome outcome = execute(command, out);
        out << std::flush;
        if (outcome == Outcome::Quit) break;
        if (outcome == Outcome::Failed) {
            out << "step " << step << " failed: " << command << "\n";
            return 1;
        }
        if (!picture(step, command)) return 1;
    }
    return 0;
}

}  // namespace client
