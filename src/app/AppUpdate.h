#pragma once
// Tells the user that the server offers a newer version and opens the app's
// page in the app store on request.  No state: the news tab asks once per
// launch, so the alert comes back every launch until the app is updated.

#include <string>

namespace client {

class AppUpdate {
public:
    static constexpr const char* kTitle = "系统通知";
    static constexpr const char* kLater = "稍后提醒我";
    static constexpr const char* kUpdateNow = "现在更新";

    static void checkVersion();
    static void showAlertWithAppStoreVersion(const std::string& version, const std::string& notes);
    static void alertViewClickedButtonAtIndex(int index);

    // The app's name as the home screen shows it.
    static std::string displayName();
    // The app's page in the app store, from the deployment settings
    // ("app_store.base_url" + "/app/id" + "app_store.app_id"); "" when not configured.
    static std::string appStoreURL();
};

}  // namespace client
