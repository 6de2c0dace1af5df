#pragma once
// The analytics client: a session started with an app id and a channel,
// page visits and events.  Every record is kept in memory (tests read it)
// and appended, one line each, to "analytics.log" in Library/Caches.

#include <map>
#include <string>
#include <vector>

namespace kit {

struct AnalyticsRecord {
    enum class Kind { Start, PageBegin, PageEnd, Event };
    Kind kind = Kind::Event;
    std::string name;  // page or event name; the channel for Start
    std::string label;
    std::map<std::string, std::string> attributes;
    double time = 0;      // kit::Clock seconds
    double duration = 0;  // PageEnd: seconds since the page began
};

class Analytics {
public:
    static void setCrashReportEnabled(bool enabled);
    static void start(const std::string& appId, const std::string& channel);
    static void pageBegin(const std::string& page);
    static void pageEnd(const std::string& page);
    static void event(const std::string& name);
    static void event(const std::string& name, const std::string& label);
    static void event(const std::string& name, const std::map<std::string, std::string>& attributes);

    static bool crashReportEnabled();
    static bool started();
    static const std::string& appId();
    static const std::string& channel();
    static std::vector<AnalyticsRecord> records();
    // The records as the log file's lines ("event Wechat_Login").
    static std::vector<std::string> lines();
    static std::string logFilePath();
    static void reset();
};

}  // namespace kit
