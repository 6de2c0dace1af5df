// The user tab's figures: the profile and honour replies, the stored
// fallbacks, the badges and the opened message push.

#include <string>

#include "kit/foundation/Dispatch.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/media/ImageLoader.h"
#include "kit/ui/Application.h"
#include "kit/ui/TabBarController.h"
#include "src/net/CommonUtils.h"
#include "src/net/GrowthRequest.h"
#include "src/net/WebService.h"
#include "src/session/CommunityFile.h"
#include "src/session/PlistStore.h"
#include "src/session/Users.h"
#include "src/ui/AppShell.h"
#include "src/ui/TabBarBadge.h"
#include "src/ui/WeakSelf.h"
#include "src/user/UserViewController.h"

namespace client {

namespace {

const char* const kUserRecord = "me.plist";
const char* const kStoredRank = "exper_rank";
const char* const kStoredAssets = "assets";
const char* const kStoredCars = "userCarInfo";

bool isMessagePush(int type) { return type == 6 || type == 8 || type == 1001; }

// Who the requests ask about: "visitor" instead of no one.
std::string askedUid() {
    const std::string uid = Users::getUID();
    return uid.empty() ? "visitor" : uid;
}

// "%@专区%@ " for each role, or nothing when the reply has no usable list.
std::string rolesText(const kit::Value& roles) {
    std::string text;
    if (!roles.isArray()) return text;
    for (const kit::Value& role : roles.arr()) {
        const std::string rank = role.get("role").integerValue() == 1 ? "版主" : "副版主";
        text += role.get("postTagName").stringValue() + "专区" + rank + " ";
    }
    return text;
}

// The names of the certified cars, each followed by a blank, or "未认证".
std::string certifiedCarsText(const kit::Value& cars) {
    std::string text;
    if (cars.isArray()) {
        for (const kit::Value& car : cars.arr()) {
            if (car.get("cert_status").integerValue() == 1) text += car.get("name").stringValue() + " ";
        }
    }
    return text.empty() ? "未认证" : text;
}

// The car list as the user defaults can hold it: entries that are not
// dictionaries dropped, nulls inside an entry stored as empty texts.
kit::Value storableCars(const kit::Value& cars) {
    kit::Value out = kit::Value::array();
    for (const kit::Value& car : cars.arr()) {
        if (!car.isDict()) continue;
        kit::Value clean = car;
        PlistStore::cleanNulls(clean);
        out.push(std::move(clean));
    }
    return out;
}

// The profile laid over the stored record: the server's keys replace
// theirs, the user id and the keys only the sign-in wrote stay.
void storeProfile(const kit::Value& info, const std::string& uid) {
    kit::Value record = PlistStore::readDict(kUserRecord);
    kit::Value fresh = info;
    CommonUtils::convertNullData(fresh);
    PlistStore::cleanNulls(fresh);
    for (const auto& [key, value] : fresh.dict_()) record[key] = value;
    record["uid"] = uid;
    PlistStore::write(kUserRecord, std::move(record));
}

std::string figureText(const kit::Value& v) { return std::to_string(v.intValue()); }

}  // namespace

void UserViewController::setAvatar(const std::string& address) {
    auto weakButton = std::weak_ptr<kit::Button>(avatarButton);
    avatarButton->setBackgroundImage(kit::Image::named("us_headimage_default", {80, 80}));
    if (address.empty()) return;
    kit::ImageLoader::shared().load(address, [weakButton, address](const kit::ImageLoadResult& result) {
        auto button = weakButton.lock();
        // A later address (or a sign-out) wins over a slow picture.
        if (!button || !result.ok() || Users::headString() != address) return;
        button->setBackgroundImage(result.image);
    });
}

void UserViewController::loadUserInfo() {
    if (CommonUtils::checkLogin()) return;
    getUserInfo();
    getUserHonour();
}

void UserViewController::getUserInfo() {
    auto weak = weakSelf<UserViewController>(this);
    const std::string uid = Users::getUID();
    const std::uint64_t generation = profileGeneration_;
    auto current = [weak, uid, generation]() -> std::shared_ptr<UserViewController> {
        auto self = weak.lock();
        if (!self || self->profileGeneration_ != generation || Users::getUID() != uid || uid.empty()) return nullptr;
        return self;
    };
    WebService::getUserInfomationWithUserID(
        askedUid(),
        [current](kit::Value reply, kit::Value) {
            if (auto self = current()) self->profileLoaded(reply);
        },
        [current](const kit::HttpError&) {
            if (auto self = current()) self->showStoredProfile();
        });
}

void UserViewController::profileLoaded(const kit::Value& reply) {
    const kit::Value& info = reply.get("user_info");
    const std::string uid = Users::getUID();
    // Only a real answer about this user becomes the stored record; a server
    // error or another user's record would sign the user out or mix users.
    const kit::Value& replyUid = info.get("uid");
    const bool sameUser = replyUid.isNull() || replyUid.stringValue() == uid ||
                          (replyUid.isNumber() && std::to_string(replyUid.integerValue()) == uid);
    if (reply.get("result").get("status").intValue() != 1 || !info.isDict() || !sameUser) {
        showStoredProfile();
        return;
    }
    storeProfile(info, uid);

    const std::string roles = rolesText(info.get("post_tag_roles"));
    if (!roles.empty()) statusLab->setTitle(roles, true);
    if (!info.get("icon").isNull()) setAvatar(Users::headString());
    if (!info.get("nickname").isNull()) userNameLabel->setText(Users::nickname());
    const kit::Value& extra = info.get("user_extra_info");
    attentionLabelNumber->setText(figureText(extra.get("followCount")));
    fansLabelNumber->setText(figureText(extra.get("fansCount")));
    const kit::Value& sex = info.get("sex");
    avatarImg->image =
        kit::Image::named(sex.isNull() || sex.integerValue() == 1 ? "us_gender_male" : "us_gender_female");
    const kit::Value& cars = info.get("cert_car_types");
    if (cars.isNull()) {
        _userView->defaultsCarLab->setText("未认证");
    } else {
        // Only a list replaces the stored one; a mistyped value keeps it.
        if (cars.isArray()) {
            auto& defaults = kit::UserDefaults::standard();
            defaults.set(kStoredCars, storableCars(cars));
            defaults.synchronize();
        }
        _userView->defaultsCarLab->setText(certifiedCarsText(cars));
    }
}

void UserViewController::showStoredProfile() {
    if (CommonUtils::checkLogin()) return;
    userNameLabel->setText(Users::nickname());
    setAvatar(Users::headString());
    attentionLabelNumber->setText(figureText(kit::Value(Users::followCount())));
    fansLabelNumber->setText(figureText(kit::Value(Users::fansCount())));
}

void UserViewController::getUserHonour() {
    auto weak = weakSelf<UserViewController>(this);
    const std::uint64_t generation = profileGeneration_;
    auto current = [weak, generation]() -> std::shared_ptr<UserViewController> {
        auto self = weak.lock();
        return self && self->profileGeneration_ == generation ? self : nullptr;
    };
    GrowthRequest::getUserHonourWithUserID(
        askedUid(), 1,
        [current](kit::Value reply, kit::Value) {
            if (auto self = current()) self->honourLoaded(reply);
        },
        [current](const kit::HttpError&) {
            if (auto self = current()) self->showStoredHonour();
        });
}

void UserViewController::honourLoaded(const kit::Value& reply) {
    const kit::Value& figures = reply.get("rank_ref_infos");
    // Only a real answer replaces the fallbacks: a server error would store
    // "Lv." and an empty coin text over them.
    if (reply.get("result").get("status").intValue() != 1 || !figures.isDict()) {
        showStoredHonour();
        return;
    }
    const std::string rank = "Lv." + figures.get("exper_rank").stringValue();
    const std::string assets = figures.get("assets").stringValue();
    levelLabelNumber->setText(rank);
    integralLabelNumber->setText(assets);
    auto& defaults = kit::UserDefaults::standard();
    defaults.set(kStoredRank, rank);
    defaults.set(kStoredAssets, assets);
    defaults.synchronize();
}

void UserViewController::showStoredHonour() {
    auto& defaults = kit::UserDefaults::standard();
    levelLabelNumber->setText(defaults.stringForKey(kStoredRank));
    integralLabelNumber->setText(defaults.stringForKey(kStoredAssets));
}

// ---- Badges

void UserViewController::setUnReadMessage() { showUnread(CommunityFile::getUnreadMessage()); }

void UserViewController::showUnread(int unread) {
    _userView->communityMsgNumberLab->hidden = unread < 1;
    _userView->messageBadge->showNumber(unread);
}

void UserViewController::loginSuccess() {
    const int unread = CommunityFile::getUnreadMessage();
    showUnread(unread);
    const int waiting = CommunityFile::getUncatchedAchievementNumber();
    _userView->achevementNumberLab->hidden = waiting < 1;
    _userView->achievementBadge->showDot(waiting >= 1);
    auto tabs = tabBarController();
    if (unread > 0 || waiting >= 1) {
        if (tabs) showBadgeOnItemIndex(*tabs->tabBar(), kUserTab);
    } else {
        hideTabBadge();
        kit::Application::shared().applicationIconBadgeNumber = 0;
    }
}

void UserViewController::hideTabBadge() {
    if (auto tabs = tabBarController()) hideBadgeOnItemIndex(*tabs->tabBar(), kUserTab);
}

// ---- The opened message push

void UserViewController::notificate() {
    auto app = AppShell::shared();
    if (!app) return;
    const kit::Value payload = app->takePushInfo(AppShell::PushTab::Me);
    if (!payload.isDict() || !isMessagePush(payload.get("type").intValue())) return;
    // After the turn that brought the tab forward: the shell still takes
    // the tab back to its root once it is selected.
    auto weak = weakSelf<UserViewController>(this);
    kit::dispatch::async_main([weak] {
        if (auto self = weak.lock()) self->MessageCenter();
    });
}

}  // namespace client
