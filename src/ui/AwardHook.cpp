/*
 * Tests whether a reply announces an achievement and passes such a reply to the installed opener.
 * The opener and the card maker sit in one record of the current environment.
 */
#include "src/ui/AwardHook.h"

#include <utility>

#include "kit/foundation/Environment.h"

namespace client {

namespace {

struct Installed {
    AwardHook::Opener opener;
    AwardHook::SignInCardMaker signInCardMaker;
};

Installed& installed() { return kit::Environment::current().get<Installed>(); }

}  // namespace

bool AwardHook::announcesAchievement(const kit::Value& reply) {
    if (!reply.isDict() || reply["status"].integerValue() != 1) return false;
    const kit::Value& awards = reply["awards"];
    // Only the key counts: status 1 with "achievementTitle" set to null still announces.
    return awards.isDict() && awards.has("achievementTitle");
}

bool AwardHook::showAchivement(const std::shared_ptr<kit::View>& view, const kit::Value& reply,
                               std::weak_ptr<GetAchivementViewDelegate> delegate) {
    // Without an opener the answer is false even for a reply that announces one.
    if (!announcesAchievement(reply) || !installed().opener) return false;
    installed().opener(view, reply, std::move(delegate));
    return true;
}

std::shared_ptr<SignInCard> AwardHook::makeSignInCard(const kit::Rect& frame) {
    return installed().signInCardMaker ? installed().signInCardMaker(frame) : nullptr;
}

void AwardHook::install(Opener opener, SignInCardMaker signInCardMaker) {
    // Both functions are replaced together, so an empty argument removes the earlier one.
    installed() = Installed{std::move(opener), std::move(signInCardMaker)};
}

}  // namespace client
