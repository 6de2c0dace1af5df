#pragma once
// Opens screens by target name, so one subsystem reaches another's screens
// without including them.  Each subsystem registers the screens it builds
// (a maker per target) when the application launches; a target nobody has
// registered yet opens a RoutedScreen placeholder that keeps what it was
// opened with.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/NavigationController.h"

namespace client {

class ScreenRouter {
public:
    // Makes the screen of a target from what it is opened with.
    using Maker = std::function<std::shared_ptr<kit::ViewController>(const kit::Value& data)>;
    // The latest registration of a target wins.
    static void registerScreen(const std::string& target, Maker maker);
    static bool hasScreen(const std::string& target);
    // A target whose screen comes later (after a fetch, say) registers an
    // opener instead: push hands it the stack and returns no screen.
    using Opener = std::function<void(kit::NavigationController& nav, const kit::Value& data)>;
    static void registerOpener(const std::string& target, Opener opener);
    // The registered screen, or a placeholder titled `title`.
    static std::shared_ptr<kit::ViewController> make(const std::string& target, const std::string& title,
                                                     const kit::Value& data);
    // Pushes the target's screen onto nav (or runs its opener).
    static std::shared_ptr<kit::ViewController> push(kit::NavigationController& nav, const std::string& target,
                                                     const std::string& title, const kit::Value& data);
    // Pushes the target's screen under the opener's heading: `title`
    // replaces the title the screen gives itself as it loads.
    static std::shared_ptr<kit::ViewController> pushTitled(kit::NavigationController& nav, const std::string& target,
                                                           const std::string& title, const kit::Value& data);
    // Presents the target's screen modally over `from`, wrapped in a
    // navigation controller when `withNavigation`.
    static std::shared_ptr<kit::ViewController> present(kit::ViewController& from, const std::string& target,
                                                        const std::string& title, const kit::Value& data,
                                                        bool withNavigation = true);

    static void openPost(kit::NavigationController& nav, const kit::Value& postId, const std::string& title);
    static void openTopic(kit::NavigationController& nav, const kit::Value& topicId, const std::string& title);
    // The live room described by a push payload.
    static void openLive(kit::NavigationController& nav, const kit::Value& payload);
    // The article of a push payload; its "articleType" picks the kind of page.
    static void openArticle(kit::NavigationController& nav, const kit::Value& payload);
    static void openMessageCenter(kit::NavigationController& nav);
};

}  // namespace client
