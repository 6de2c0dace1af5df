#pragma once
// What this device has liked ("zan.plist"): posts and their floors, featured
// questions and, for one day, users of the hot and god rankings.  Screens
// record a like here only after the server accepted it, and read it back to
// show a like as given.  Every call reads and writes the whole file.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class RankingFile {
public:
    static constexpr const char* kFile = "zan.plist";

    // Creates the file, or empties the ranking likes once their day is over.
    static void writeRankingFile();
    static void zanHotRankingWithUID(const kit::Value& uid);
    static void zanGodRankingWithUID(const kit::Value& uid);
    static void zanQuestionRankingWithUID(const kit::Value& questionID);
    // Index 0 is the post itself, n its floor n.  A missing file is created
    // first, so a like given before any list screen opened is not lost.
    static void zanPostsWithPostID(const std::string& postID, std::int64_t index);
    static void removeRankingIDs();
    static void removeQuestionIDs();
    static void removeIDsWithKey(const std::string& key);
    static void writeUID(const kit::Value& id, const std::string& key);

    static kit::Value returnHotRankingIDs();
    static kit::Value returnGodRankingIDs();
    static kit::Value returnQuestionIDs();
    static kit::Value returnPostIDs();
    static std::string returnRankingTime();
    // Whether the post's stored list holds that index.
    static bool hasLikedPost(std::int64_t postID, std::int64_t index);

    static void writeHotUpload(std::int32_t status);
    static void writeGodUpload(std::int32_t status);
    static void writeQuestionUpload(std::int32_t status);
    static void writeuploadStatus(std::int32_t status, const std::string& key);
    static std::int32_t getHotisUpload();
    static std::int32_t getGodisUpload();
    static std::int32_t getQuestionisUpload();
};

}  // namespace client
