/*
 * Turns the update details held by CommonConfig into an alert, and a tap on it into a visit to the
 * store page. checkVersion decides, showAlertWithAppStoreVersion builds the alert, and its click
 * handler reads the page address only once the user has chosen.
 */
#include "src/app/AppUpdate.h"

#include <memory>

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Settings.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Application.h"
#include "src/session/CommonConfig.h"

namespace client {

void AppUpdate::checkVersion() {
    // The build number is only logged; the decision rests on the flag from CommonConfig.
    kit::log::printf("当前版本号: %s", kit::Bundle::main().buildNumber.c_str());
    if (CommonConfig::getUpdateVersion()) {
        showAlertWithAppStoreVersion(CommonConfig::getNewVersion(), CommonConfig::getUpdateInfo());
    } else {
        kit::log::line("当前安装的版本已经是最新版本");
    }
}

void AppUpdate::showAlertWithAppStoreVersion(const std::string& version, const std::string& notes) {
    const std::string message = displayName() + "【" + version + "】包含以下更新:\n\n" + notes;
    auto alert = std::make_shared<kit::AlertView>(kTitle, message, std::weak_ptr<kit::AlertViewDelegate>{}, kLater,
                                                  std::vector<std::string>{kUpdateNow});
    alert->onClick = [](kit::AlertView&, int index) { alertViewClickedButtonAtIndex(index); };
    alert->show();
}

void AppUpdate::alertViewClickedButtonAtIndex(int index) {
    // Index 1 is kUpdateNow, the one entry in the list of further buttons; any other index just
    // ends here.
    if (index != 1) return;
    const std::string url = appStoreURL();
    if (url.empty()) {
        kit::log::line("app store page not configured");
        return;
    }
    kit::Application::shared().openURL(url);
}

std::string AppUpdate::displayName() { return kit::Bundle::main().displayName; }

std::string AppUpdate::appStoreURL() {
    const std::string base = kit::Settings::string("app_store.base_url");
    const std::string id = kit::Settings::string("app_store.app_id");
    // Both settings are needed, and "" tells the click handler to log instead of opening anything.
    // A base "B" with id "42" gives "B/app/id42".
    if (base.empty() || id.empty()) return "";
    return base + "/app/id" + id;
}

}  // namespace client
