#pragma once
// Told by a ranking row when one of its leading users' avatars is tapped.

#include <string>

namespace client {

class CommunityRankHomeCellDelegate {
public:
    virtual ~CommunityRankHomeCellDelegate() = default;
    virtual void selectUserID(const std::string& uid) = 0;
};

}  // namespace client
