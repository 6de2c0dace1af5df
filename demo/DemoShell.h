#pragma once
// The demo: the client on a headless window, against the stand-in back end
// started in the same process, driven by simple typed commands.  A person
// (or a script) taps texts, types, goes back, switches tabs, scrolls, lets
// time pass, delivers push payloads and takes pictures; after each command
// the shell shows the screen as the driver's text tree.
//
// Time is the shell's: the clock stands still between commands and `wait`
// moves it, so a run is the same every time.  Requests still take real
// time, so every command ends when the back end's replies are in (bounded).

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/TemporaryFolder.h"
#include "kit/foundation/Value.h"
#include "kit/ui/Geometry.h"

namespace backend {
class BackendServer;
class LiveServers;
}
namespace kit {
class Environment;
class RunLoop;
class ScrollView;
class WebView;
}
namespace kit::testing {
class Driver;
}

namespace client {

class AppDelegate;

class DemoShell {
public:
    struct Options {
        // The settings document (the stand-in's shipped file by default).
        std::string settingsFile;
        // The sandbox home; empty: a fresh temporary one, removed at the end.
        std::string home;
        kit::Size screen{375, 667};
        // Script mode writes the screen after every step here (step-NN.png).
        std::string pngDir;
        // Where a `png` command's relative name goes; empty: pngDir, else the
        // sandbox's "pictures" folder.
        std::string picturesDir;
        // Starts the chat broker and the RTMP server and keeps the stand-in
        // live rooms live once something first needs them: the room list, a
        // room check, a broadcast, `open liveCheck` (tests that need no live
        // rooms turn it off).
        bool liveServers = true;
        // The clock runs on the wall clock from the start and the start does
        // not wait for the launch's replies: for the desktop window, which
        // opens on the launch screen at once and whose frames let them come.
        bool realTime = false;
        // Script mode calls this after the start and after every step, with
        // the step's number and command ("" for the start), the screen settled.
        std::function<void(int step, const std::string& command)> afterStep;
        // Writes the screen's tree after each command that acts; a program
        // that reads the screen through the driver instead turns it off.
        bool showScreen = true;
    };

    enum class Outcome { Done, Failed, Quit };

    explicit DemoShell(Options options);
    ~DemoShell();
    DemoShell(const DemoShell&) = delete;
    DemoShell& operator=(const DemoShell&) = delete;

    // Starts the back end on an ephemeral loopback port, points the settings
    // at it, chooses the sandbox, stops the clock (unless realTime) and
    // launches the client.
    // False when something could not start; error() says what.
    bool start();
    const std::string& error() const { return error_; }

    // One command line; what a person would see goes to out.
    Outcome execute(const std::string& line, std::ostream& out);
    // Prompts with "> " and runs lines until quit or the end of input; 0.
    // echo: repeats each line after the prompt (input that is not a terminal).
    int runInteractive(std::istream& in, std::ostream& out, bool echo = false);
    // Runs every line, echoing it; stops at the first failing step (1).
    int runScript(std::istream& in, std::ostream& out);

    static std::string help();
    std::string tree() const;
    // The current screen as a PNG file; false (with why) when it cannot.
    std::string picturePath(const std::string& name) const;
    bool writePicture(const std::string& path, std::string& why) const;
    // The texts of the screen a `png` command writes beside its picture, and where.
    std::string screenTexts() const;
    static std::string textsPath(const std::string& picture);

    backend::BackendServer& backend() { return *backend_; }
    // Starts the live servers and the stand-in rooms now, if not yet, as a
    // first need of them would (on the main thread); whether they run.
    bool startLiveNow();
    // The live servers (running once something needed them); null when turned off.
    backend::LiveServers* liveServers() { return live_.get(); }
    kit::testing::Driver& driver() { return *driver_; }

private:
    void banner(std::ostream& out) const;
    // Runs the loop until no request is in flight, no work is under way off
    // the loop's thread, and posted work is done.
    bool waitForQuiet();
    // Moves the clock from timer to timer so that what they start (requests
    // included) completes before time goes on.
    void letTimePass(double seconds);
    bool startedWork() const;
    // A live check page or a room's viewer is on screen.
    bool liveOnScreen() const;
    // "hold TEXT SECONDS": the seconds at the end, when there are some.
    static std::optional<double> trailingSeconds(const std::string& rest);
    Outcome holdFor(const std::string& text, double seconds, std::ostream& out);
    void issueMessagingTokens();
    void admitCheckedViewers();
    // The live servers, the settings pointing at them and the stand-in rooms;
    // a failure is only reported (the rest of the demo works without them).
    void startLive(std::ostream& out);
    // Has the back end wait, before it answers an operation of the live
    // rooms, until the main loop has started them (and, for the room list or
    // a room still recording, until the recordings are replays).
    void startLiveOnDemand();
    // startLive, then tells the waiting workers how it went.
    void runLiveStart();
    void awaitLive(kit::RunLoop& loop, bool recordings);
    bool roomRecording(const std::string& id);
    // Lets workers waiting for the live start go (the shell is closing).
    void stopWaitingForLive();
    // Waits (bounded) for the chat lines and pictures the stand-in rooms sent
    // to reach an open live check page.
    void settleLive();
    Outcome act(const std::string& verb, const std::string& rest, std::ostream& out);
    Outcome tapText(const std::string& text);
    Outcome typeText(const std::string& rest);
    Outcome clearField(const std::string& field);
    Outcome goBack(std::ostream& out);
    Outcome tapAt(const std::string& rest, std::ostream& out);
    Outcome pull(const std::string& rest, std::ostream& out);
    // The web page on screen posts a script message (its pictures when no body is given).
    Outcome postMessage(const std::string& rest, std::ostream& out);
    // The page on screen calls OBJECT.METHOD of an object the app published in it.
    Outcome callPageObject(const std::string& rest, std::ostream& out);
    // The web page of the screen on top once it is there and loaded: the
    // clock moves as `wait` moves it (from timer to timer), for at most ten
    // seconds; nullptr when none comes.
    std::shared_ptr<kit::WebView> readyWebPage();
    Outcome consent(const std::string& rest, std::ostream& out);
    Outcome openNotification(const std::string& rest, std::ostream& out);
    std::shared_ptr<kit::ScrollView> scrollViewUnderCentre(bool vertical) const;
    Outcome openTarget(const std::string& target, std::ostream& out);
    Outcome showCamera(const std::string& text, std::ostream& out);
    Outcome switchTab(const std::string& rest, std::ostream& out);
    Outcome scroll(const std::string& rest, std::ostream& out);
    Outcome failed(std::ostream& out) const;
    // The SMS codes the stand-in was asked to text, by number.
    kit::Value textedCodes();
    void showTextedCodes(const kit::Value& before, std::ostream& out);

    Options options_;
    std::string error_;
    // The sandbox home the shell made (no --home given), removed with it.
    std::unique_ptr<kit::TemporaryFolder> ownHome_;
    // The shell's own process-wide state; it outlives everything below.
    std::unique_ptr<kit::Environment> env_;
    std::unique_ptr<backend::BackendServer> backend_;
    std::unique_ptr<backend::LiveServers> live_;
    struct LiveDemand;
    std::shared_ptr<LiveDemand> demand_;
    std::unique_ptr<class StandInRooms> rooms_;
    std::unique_ptr<kit::testing::Driver> driver_;
    std::shared_ptr<AppDelegate> app_;
};

}  // namespace client
