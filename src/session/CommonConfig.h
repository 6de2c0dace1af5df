#pragma once
// The server configuration stored at start-up in "commonConfig.plist".
// Every question reads the file afresh and falls back to a default when the
// file or the key is missing.

#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class CommonConfig {
public:
    // The splash advert's image address; nothing when none is stored.
    static std::optional<std::string> getAdUrl();
    // The splash advert's page, or the service's web host.
    static std::string getAdHtml();
    static std::string getAdStartTime();
    static std::string getAdEndTime();
    // False only while this very version is under store review.
    static bool isReleased();
    static bool showLiveEntrance();
    static bool showPostReadCount();
    static bool is_Car_Illegal_Switch();
    // The app version that wrote the configuration, or "1.0".
    static std::string getVersion();
    // True when a newer build than this one is offered.
    static bool getUpdateVersion();
    static std::string getNewVersion();
    static std::string getUpdateInfo();
    // Stores one value under one key of an existing configuration file.
    static void writeObject(const kit::Value& value, const std::string& key);

    // Stores the configuration reply of the start-up request: the file is
    // replaced by the reply's "configs", and three user-defaults keys follow
    // it.  firstStart tells whether no configuration had been stored before.
    // True when the file was written.
    static bool storeConfigurationReply(const kit::Value& reply, bool& firstStart);
};

}  // namespace client
