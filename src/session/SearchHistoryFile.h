#pragma once
// The search and visit history, "searchHistoryList.plist" in the documents
// folder: the words last searched for under "article", "post" and "car"
// (newest first, no two equal in upper case), and under "scanPlate" a list
// of {"tagName", "tagID" (decimal text)}, most recent first.  Every list
// holds at most ten.  The file is the only state; every call reads it anew.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class SearchHistoryFile {
public:
    static constexpr const char* kFile = "searchHistoryList.plist";
    static constexpr const char* kScanPlate = "scanPlate";
    static constexpr const char* kArticle = "article";
    static constexpr const char* kPost = "post";
    static constexpr const char* kCar = "car";
    static constexpr std::size_t kLimit = 10;

    // The key of a search kind: 0 articles, 1 posts, any other cars.
    static const char* keyAtIndex(int index);
    // Puts the word first in the kind's list, dropping an earlier entry equal
    // to it in upper case and the eleventh word.
    static void writeSearchHistoryAtIndex(int index, const std::string& word);
    // The kind's words, newest first; null when the file or the key is missing.
    static kit::Value getSearchHistoryAtIndex(int index);
    static void removeSearchHistoryAtIndex(int index);
    static void writeSearchData(const std::string& word, const std::string& key);

    // Puts the board first.  True only when it already was first (nothing
    // changed); a board without a name or with an id below 1 is not recorded.
    static bool hasScanPlateHistoryWithName(const std::string& name, std::int64_t tagID);
    // The visited boards, newest first; null when the file or the key is missing.
    static kit::Value getScanPlateHistory();
    // Empties the visited boards (the key stays, with an empty list).
    static void removeScanPlateHistory();

    static kit::Value getSearchKey(const std::string& key);
    static void removeSearchKey(const std::string& key);
};

}  // namespace client
