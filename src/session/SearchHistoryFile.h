#pragma once
// The search and visit history, "searchHistoryList.plist" in the documents
// folder.  Only the visited boards live here so far: under "scanPlate" a
// list of {"tagName", "tagID" (decimal text)}, most recent first, at most
// ten.  The file is the only state; every call reads it anew.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class SearchHistoryFile {
public:
    static constexpr const char* kFile = "searchHistoryList.plist";
    static constexpr const char* kScanPlate = "scanPlate";
    static constexpr std::size_t kLimit = 10;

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
