#pragma once
// The news tab's three files in the documents folder, each read and written
// whole: "newsTag.plist" (the user's channels and whether a change still has
// to reach the service), "news.txt" (page 1 of each channel's feed, a
// property list despite its name) and "newsHistory.plist" (the articles
// opened during the last day, whose titles the feeds grey).

#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class NewsLocalModel {
public:
    static constexpr const char* kTagFile = "newsTag.plist";
    static constexpr const char* kNewsFile = "news.txt";
    static constexpr const char* kHistoryFile = "newsHistory.plist";
    static constexpr double kStaleAfter = 480;
    static constexpr double kHistoryKept = 86400;

    // The built-in channels: seven once the service's configuration is stored
    // and released, else the single "原创".
    static kit::Value getUnReleasedTag();
    // Creates the channel file (the defaults, "update" 1) when it is missing;
    // otherwise stores the list (nothing for a null list, the defaults while
    // the release switch is off).
    static void writeLocalTagData(const kit::Value& tags);
    // The stored channel records, or null.
    static kit::Value getLocalNewsTag();
    static void writeTagUpdate(int update);
    static bool getTagIsUpdate();

    // Page 1 of a channel ({"banners", "newsList"}), stored with the time.
    static void writeNewsOfTag(int tagID, const kit::Value& data);
    // Each element with its nulls, at any depth, turned into empty texts.
    static kit::Value handleNullData(const kit::Value& list);
    // {"freshTime", "data"} of a channel, or null.
    static kit::Value getNewsOfTag(int tagID);
    static bool needRefreshOfTag(int tagID);

    static void writeLocalNewshistoryID(int articleID, const std::string& title);
    // The whole history dictionary, or null.
    static kit::Value getNewsReadHistory();
    // Whether the history lists the article (without copying the history).
    static bool hasRead(int articleID);
    // Drops entries opened more than a day ago.
    static void deleteHistoryRead();

    static std::string tagKey(int id);
};

}  // namespace client
