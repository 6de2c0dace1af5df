#pragma once
// The compare list, "compareListData.plist": per user id (empty for a
// visitor) a dictionary whose "compareListData" holds the model records set
// aside for comparing, oldest first.  Every call reads the file again; every
// write replaces the user's whole value.  The five-model limit and
// uniqueness are kept by the screens that add.

#include <string>

#include "kit/foundation/Value.h"

namespace client {

class CompareData {
public:
    static constexpr const char* kFile = "compareListData.plist";
    static constexpr const char* kListKey = "compareListData";
    static constexpr int kMaxModels = 5;

    // The signed-in user's list.
    static void writeCompareListData(const kit::Value& list);
    // Nulls inside the records are stored as empty texts, and a file that
    // cannot be read is started afresh, so one bad record never makes the
    // list unwritable.  False when nothing could be written.
    static bool writeCompareListData(const kit::Value& data, const std::string& key, const std::string& user);
    // Always an array: empty when there is no file, entry or key.
    static kit::Value getCompareListData();
    // The stored value under key; an empty array when there is none.
    static kit::Value getCompareListDataWitKey(const std::string& key);
    // carID is plain decimal text; each record's "id" is read as a 32-bit
    // integer ("12", 12 and "12abc" all match "12"; "012" matches nothing).
    static bool compareListDataContainsCarID(const std::string& carID);
    static bool compareListDataContainsCarIDWithKey(const std::string& key, const std::string& carID);
};

}  // namespace client
