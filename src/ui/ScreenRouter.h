#pragma once
// Opens the screens that push messages and tab roots lead to, by pushing
// onto a navigation stack.  Each target is one function, so the screen it
// opens can be replaced in one place.

#include <cstdint>
#include <memory>
#include <string>

#include "kit/foundation/Value.h"
#include "kit/ui/NavigationController.h"

namespace client {

class ScreenRouter {
public:
    static void openPost(kit::NavigationController& nav, const kit::Value& postId, const std::string& title);
    static void openTopic(kit::NavigationController& nav, const kit::Value& topicId, const std::string& title);
    // The live room described by a push payload.
    static void openLive(kit::NavigationController& nav, const kit::Value& payload);
    // The article of a push payload; its "articleType" picks the kind of page.
    static void openArticle(kit::NavigationController& nav, const kit::Value& payload);
    static void openMessageCenter(kit::NavigationController& nav);
};

}  // namespace client
