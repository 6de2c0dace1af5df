#pragma once
// "qidList.plist" in the documents folder: question information per user
// id.  Every call reads or writes the whole file.

#include <string>

#include "kit/foundation/Value.h"

namespace client {

class QidList {
public:
    static constexpr const char* kFile = "qidList.plist";

    static bool getQidListPlistExist();
    // Replaces the file with the dictionary.
    static bool CreateQidListWithDic(const kit::Value& dic);
    // Replaces the file with one entry: the dictionary under the user id.
    static bool CreateQidListWithDic(const kit::Value& dic, const std::string& uid);
    // Only into an existing, readable file.
    static bool insertUserToQidListWithUid(const std::string& uid, const kit::Value& info);
    // Null when the file is missing, unreadable or empty.
    static kit::Value getQInfoByUid(const std::string& uid);
};

}  // namespace client
