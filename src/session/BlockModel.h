#pragma once
// What this device has blocked ("blockReport.plist"): posts, featured
// questions ("selection") and users, each a list of id texts in the order
// they were blocked.  Every call reads the file anew and writes it back whole
// and at once, so a block is on disk before the caller goes on (a screen may
// leave right after).  A file that does not read as a dictionary is replaced
// by the next write instead of blocking every later write.

#include <cstdint>
#include <string>

#include "kit/foundation/Value.h"

namespace client {

class BlockModel {
public:
    static constexpr const char* kFile = "blockReport.plist";
    static constexpr const char* kPost = "post";
    static constexpr const char* kSelection = "selection";
    static constexpr const char* kUsers = "users";

    // Appends the id (a repeat is kept too); false when the file could not be written.
    static bool writeFileWithContent(const std::string& id, const std::string& key);
    // Removes every entry equal to the id; nothing is written when there is none.
    static bool cancelContent(const std::string& id, const std::string& key);

    static bool writeBlockingWithPostID(std::int64_t postID);
    static bool cancelBlockingWithPostID(std::int64_t postID);
    static bool writeBlockingWithselectionID(const std::string& selectionID);
    static bool cancelBlockingWithselectionID(const std::string& selectionID);
    static bool writeBlockingWithUserID(const std::string& uid);
    static bool cancelBlockingWithUserID(const std::string& uid);

    // The key's list; null when the file or the key is missing.
    static kit::Value getBlockingPost();
    static kit::Value getBlockingSelection();
    static kit::Value getBlockingUsers();
    static bool contains(const std::string& key, const std::string& id);

    // How a post opens: 2 its author is blocked, 1 the post itself is, 0
    // neither.  Only reads: the post's own entry stays when its author is
    // blocked, so unblocking the author later leaves the post blocked.
    static int blockStateOfPost(std::int64_t postID, const std::string& authorUid);
};

}  // namespace client
