#pragma once
// A notification the app schedules for itself, and the kinds of
// notification a person lets the app show.

#include <string>
#include <vector>

#include "kit/foundation/Value.h"

namespace kit {

struct LocalNotification {
    double fireDate = 0;  // seconds since 1970; 0: now
    std::string alertTitle;
    std::string alertBody;
    std::string alertAction;
    std::string alertLaunchImage;  // the picture shown while the app starts from the notification
    std::string soundName;
    std::string category;
    Value userInfo;
    int applicationIconBadgeNumber = 0;
    bool operator==(const LocalNotification&) const = default;
};

struct NotificationSettings {
    enum : unsigned { None = 0, Badge = 1 << 0, Sound = 1 << 1, Alert = 1 << 2 };
    unsigned types = None;
    std::vector<std::string> categories;
    bool operator==(const NotificationSettings&) const = default;
};

}  // namespace kit
