#include "src/session/CommonConfig.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Settings.h"
#include "kit/foundation/UserDefaults.h"
#include "src/net/CommonUtils.h"
#include "src/session/PlistStore.h"

namespace client {

namespace {

const char* const kFile = "commonConfig.plist";

// const, so that lookups never add keys to the copy.
const kit::Value config() { return PlistStore::readDict(kFile); }

std::string nonEmptyText(const char* key) { return config()[key].stringValue(); }

bool switchOn(const char* key) { return config()[key].integerValue() != 0; }

}  // namespace

std::optional<std::string> CommonConfig::getAdUrl() {
    const kit::Value c = config();
    if (!c.has("loading_ad_page_url")) return std::nullopt;
    return c.get("loading_ad_page_url").stringValue();
}

std::string CommonConfig::getAdHtml() {
    std::string page = nonEmptyText("loading_ad_page_html");
    return page.empty() ? kit::Settings::string("backend.web_host") : page;
}

std::string CommonConfig::getAdStartTime() { return nonEmptyText("loading_ad_page_start"); }
std::string CommonConfig::getAdEndTime() { return nonEmptyText("loading_ad_page_end"); }

bool CommonConfig::isReleased() {
    const kit::Value c = config();
    if (!c.has("ios_release")) return true;
    return c.get("ios_release").stringValue() != kit::Bundle::main().shortVersion;
}

bool CommonConfig::showLiveEntrance() { return switchOn("live_show_switch"); }
bool CommonConfig::showPostReadCount() { return switchOn("post_read_count_switch"); }
bool CommonConfig::is_Car_Illegal_Switch() { return switchOn("car_illegal_switch"); }

std::string CommonConfig::getVersion() {
    const kit::Value c = config();
    return c.has("Version") ? c.get("Version").stringValue() : "1.0";
}

bool CommonConfig::getUpdateVersion() {
    return config().get("versioncode").integerValue() > kit::leadingInteger(kit::Bundle::main().buildNumber);
}

std::string CommonConfig::getNewVersion() { return nonEmptyText("cversionname"); }
std::string CommonConfig::getUpdateInfo() { return nonEmptyText("update_info"); }

void CommonConfig::writeObject(const kit::Value& value, const std::string& key) {
    PlistStore::setValue(kFile, key, value);
}

bool CommonConfig::storeConfigurationReply(const kit::Value& reply, bool& firstStart) {
    firstStart = !PlistStore::exists(kFile);
    // An empty dictionary rather than an empty file, so that the next start
    // sees a readable configuration and is not taken for a first start.
    if (firstStart) PlistStore::write(kFile, kit::Value::dict());

    const kit::Value& received = reply["configs"];
    if (!received.isDict()) return false;
    kit::Value configs = received;
    CommonUtils::convertNullData(configs);
    configs["Version"] = kit::Bundle::main().shortVersion;
    bool written = PlistStore::write(kFile, configs);

    auto& defaults = kit::UserDefaults::standard();
    defaults.set("Vantrel", configs["secretary_uid"]);
    defaults.set("qrcode", configs["downurl"]);
    defaults.set("qrcode_info", configs["downurl_info"]);
    defaults.synchronize();
    return written;
}

}  // namespace client
