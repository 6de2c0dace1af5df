/*
 * Gives typed access to one stored dictionary about the signed-in user. Getters start from record,
 * so a visitor without a file takes the same path as a user, only with an empty dictionary. Single
 * values are changed through writeObject, while updateSignInRecord replaces the whole dictionary
 * and logout removes the file. cliendID is the exception and reads the user defaults.
 */
#include "src/session/Users.h"

#include <cmath>
#include <memory>

#include "kit/foundation/Random.h"
#include "kit/foundation/UserDefaults.h"
#include "src/net/CommonUtils.h"
#include "src/session/PlistStore.h"

namespace client {

namespace {

const char* const kFile = "me.plist";
// Where a user without a stored position is placed.
constexpr double kHomeLatitude = 23.102687;
constexpr double kHomeLongitude = 113.354383;

// The stored record, shared with the cache; an empty one when there is none.
std::shared_ptr<const kit::Value> record() {
    if (auto stored = PlistStore::readShared(kFile)) return stored;
    static const auto empty = std::make_shared<const kit::Value>(kit::Value::dict());
    return empty;
}

std::string text(const char* key) { return (*record())[key].stringValue(); }

void writeText(const std::optional<std::string>& value, const std::string& key) {
    // No value leaves the stored text as it is; an empty string is a value and is passed on.
    if (value) Users::writeObject(kit::Value(*value), key);
}

double randomOffset() {
    // A remainder of 0 gives -0.005 and one of 999 gives 0.0949, in degrees.
    return double(float(double(kit::random::next32() % 1000) / 10000.0 - 0.005));
}

}  // namespace

std::string Users::getUID() { return text("uid"); }
bool Users::isExpert() { return (*record()).get("e_verify_status").integerValue() != 0; }
bool Users::isCarFriend() { return (*record()).get("f_verify_status").integerValue() != 0; }

std::string Users::phoneNumber() { return text("phone"); }
void Users::setPhoneNumber(const std::optional<std::string>& phone) { writeText(phone, "phone"); }
std::string Users::headString() { return text("icon"); }
void Users::setHeadString(const std::optional<std::string>& icon) { writeText(icon, "icon"); }

// Only a stored 1 gives "男"; every other number gives "女".
std::string Users::sex() { return (*record()).get("sex").integerValue() == 1 ? "男" : "女"; }
int Users::age() { return (*record()).get("age").intValue(); }
void Users::setAge(int age) { writeObject(kit::Value(age), "age"); }

std::string Users::nickname() { return text("nickname"); }
void Users::setNickName(const std::optional<std::string>& nickname) { writeText(nickname, "nickname"); }

std::string Users::fansCount() { return (*record()).get("user_extra_info").get("fansCount").stringValue(); }
std::string Users::followCount() { return (*record()).get("user_extra_info").get("followCount").stringValue(); }

std::string Users::signature() { return text("comment"); }
void Users::setSignature(const std::optional<std::string>& signature) { writeText(signature, "comment"); }

Users::Coordinate Users::coordinate() {
    // The pointer is kept in a local so that the record stays alive while r refers into it.
    const auto stored = record();
    const kit::Value& r = *stored;
    if (r.has("latitude")) {
        Coordinate c{r.get("latitude").doubleValue(), r.get("longitude").doubleValue()};
        // One value of at least 1 degree in size is enough. A stored 0, 0 counts as no position
        // and falls through to the random point, while 0.5, 113 is returned.
        if (std::fabs(c.latitude) >= 1 || std::fabs(c.longitude) >= 1) return c;
    }
    return getRandCoordinate();
}

Users::Coordinate Users::getRandCoordinate() {
    Coordinate c;
    c.latitude = kHomeLatitude + randomOffset();
    c.longitude = kHomeLongitude + randomOffset();
    return c;
}

std::string Users::cartype() {
    const auto stored = record();
    const kit::Value& cars = (*stored)["ref_car_types"];
    // A missing list and an empty one both give an empty name; otherwise the first car type is
    // used.
    if (!cars.isArray() || cars.empty()) return {};
    return cars.at(0).get("name").stringValue();
}

std::string Users::cliendID() { return kit::UserDefaults::standard().stringForKey("channelid"); }

bool Users::isOnline() { return (*record()).get("isonline").integerValue() != 0; }
void Users::setOnline(bool online) { writeObject(kit::Value(online ? 1 : 0), "isonline"); }

void Users::writeObject(const kit::Value& value, const std::string& key) {
    PlistStore::setValue(kFile, key, value);
}

void Users::logout() { PlistStore::remove(kFile); }

std::int64_t Users::getCommunityIdentityAtPlateID(std::int64_t plateId) {
    // A copy, because the loop converts the roles in place and the cached record is const and
    // shared.
    kit::Value roles = (*record())["post_tag_roles"];
    if (!roles.isArray()) return 0;
    for (auto& role : roles.arr()) {
        CommonUtils::convertNullData(role);
        // Returning the id itself makes 0 the answer for "not managed", so asking for board 0
        // gives 0 either way.
        if (role.get("postTagId").integerValue() == plateId) return plateId;
    }
    return 0;
}

bool Users::isPlateManager() {
    const auto stored = record();
    const kit::Value& roles = (*stored)["post_tag_roles"];
    return roles.isArray() && !roles.empty();
}

bool Users::updateSignInRecord(const kit::Value& reply) {
    // Without a file, a record with an empty "channelid" is written first, so that the code below
    // finds a previous one to carry over.
    if (!PlistStore::exists(kFile)) PlistStore::write(kFile, kit::Value{{"channelid", ""}});
    const kit::Value& info = reply["user_info"];
    if (!info.isDict()) return false;
    kit::Value fresh = info;
    // Works on a copy, since the reply is const.
    CommonUtils::convertNullData(fresh);
    const auto previous = record();
    // The new dictionary replaces the old one as a whole: any other key that the reply does not
    // send is gone afterwards, so this one is put back by hand.
    if (previous->has("channelid")) fresh["channelid"] = (*previous)["channelid"];
    return PlistStore::write(kFile, std::move(fresh));
}

}  // namespace client
