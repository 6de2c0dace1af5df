#pragma once
// The signed-in user record, kept in "me.plist".  A missing or empty "uid"
// means a visitor.  Every getter reads the file through the property-list
// cache, so an unchanged file is not parsed again; every setter writes the
// whole file back.

#include <cstdint>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class Users {
public:
    struct Coordinate {
        double latitude = 0;
        double longitude = 0;
    };

    static std::string getUID();
    static bool isExpert();
    static bool isCarFriend();
    static std::string phoneNumber();
    static void setPhoneNumber(const std::optional<std::string>& phone);
    static std::string headString();
    static void setHeadString(const std::optional<std::string>& icon);
    // "男" or "女".
    static std::string sex();
    static int age();
    static void setAge(int age);
    static std::string nickname();
    static void setNickName(const std::optional<std::string>& nickname);
    static std::string fansCount();
    static std::string followCount();
    static std::string signature();
    static void setSignature(const std::optional<std::string>& signature);
    // The stored position, or a random point near the home city when none is stored.
    static Coordinate coordinate();
    static Coordinate getRandCoordinate();
    static std::string cartype();
    // The push client's id, kept in the user defaults.
    static std::string cliendID();
    static bool isOnline();
    static void setOnline(bool online);
    // Stores one value under one key of an existing record; a null value or
    // an empty key writes nothing.
    static void writeObject(const kit::Value& value, const std::string& key);
    static void logout();
    // The board id when the user manages that board, otherwise 0.
    static std::int64_t getCommunityIdentityAtPlateID(std::int64_t plateId);
    static bool isPlateManager();

    // Stores the "user_info" of a sign-in reply as the whole new record,
    // keeping "channelid" from the previous one.  True when it was written.
    static bool updateSignInRecord(const kit::Value& reply);
};

}  // namespace client
