#pragma once
// What the tab roots of the subsystems ask of the application above them:
// the push payloads stored for them, the flags they share with the launch
// sequence.  The application delegate implements it; screens reach it
// through the shared application (so only once it has launched), and no
// subsystem has to include the app.

#include <cstdint>
#include <functional>
#include <memory>

#include "kit/foundation/Value.h"

namespace client {

class AppShell {
public:
    // The tabs whose roots act on an opened push payload.
    enum class PushTab { News, Topic, Me };

    virtual ~AppShell() = default;

    // The shell of the running application; nullptr before a launch or when
    // the application's delegate is not one.
    static std::shared_ptr<AppShell> shared();

    // The payload stored for the tab's root, handed over once: null when
    // none waits, and null afterwards.
    virtual kit::Value takePushInfo(PushTab tab) = 0;
    // The news tab has been on screen (later pushes may then show a banner).
    virtual void newsPageShown() = 0;
    // True once after the user's record changed elsewhere; reading resets it.
    virtual bool takeUserInfoChanged() = 0;
    // The user's cars may have changed (the car list was opened).
    virtual void userInfoChanged() {}
    // The last status the reachability monitor reported: -1 unknown, 0 not
    // reachable, 1 cellular, 2 Wi-Fi; 0 until the first report.
    virtual std::int64_t currentNetworkStatus() const { return 0; }
    // Keeps the block that a WeChat sign-in continues with: it gets WeChat's
    // user information once the code WeChat hands back has been exchanged.
    // The next WeChat sign-in replaces it.
    virtual void finishWxRegister(std::function<void(const kit::Value&)> completion) = 0;
    // Gives the window back to the tab bar controller (a finished registration).
    virtual void restoreRootToTabBar() = 0;
};

}  // namespace client
