#pragma once
// How screens reach the credits' pop-ups without including them: the award
// pop-up an earning reply may open, and the daily sign-in card.  The credits
// folder installs the real ones at launch; until then nothing opens and no
// card is made.

#include <functional>
#include <memory>

#include "kit/foundation/Value.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/View.h"
#include "src/ui/GetAchivementViewDelegate.h"
#include "src/ui/SignInCard.h"

namespace client {

class AwardHook {
public:
    using Opener = std::function<void(const std::shared_ptr<kit::View>& view, const kit::Value& reply,
                                      std::weak_ptr<GetAchivementViewDelegate> delegate)>;
    using SignInCardMaker = std::function<std::shared_ptr<SignInCard>(const kit::Rect& frame)>;

    // The one rule of every caller: a reply whose top-level "status" is 1 and
    // whose "awards" dictionary holds the key "achievementTitle" (whatever
    // its value) announces a new achievement.
    static bool announcesAchievement(const kit::Value& reply);
    // Opens the award pop-up over the app when the reply announces an
    // achievement; answers whether it did.  The view and frame a caller has
    // do not matter: the pop-up covers the whole window.
    static bool showAchivement(const std::shared_ptr<kit::View>& view, const kit::Value& reply,
                               std::weak_ptr<GetAchivementViewDelegate> delegate = {});
    // A new, empty sign-in card of that frame (null when none is installed).
    static std::shared_ptr<SignInCard> makeSignInCard(const kit::Rect& frame);

    static void install(Opener opener, SignInCardMaker signInCardMaker);
};

}  // namespace client
