#pragma once
// Facts about the running app and device that the platform would report.

#include <string>

namespace kit {

struct Bundle {
    std::string shortVersion = "1.0";   // the app's short version string
    std::string displayName = "托凡";     // the name shown under the app's icon
    std::string buildNumber = "20";
    std::string systemVersion = "9.3.4"; // the operating system's version text
    std::string deviceModel = "iPhone";
    std::string machineName = "x86_64";
    std::string bundleIdentifier = "com.vantrel.client";

    // The device is a tablet (by its model's name).
    bool isTablet() const { return deviceModel.rfind("iPad", 0) == 0; }

    static Bundle& main();
};

}  // namespace kit
