#pragma once
// The signed-in user's notice and privacy choices and their upload-pending
// flag, kept per user id in "userSetting.plist".  Every call reads the file
// afresh; every setter writes the whole file back.  A value that was never
// set or fetched reads as -1.

#include <string>

namespace client {

class UserSetting {
public:
    // Replies to my posts: 1 on, 0 off.
    static void discussReplySetWithStatus(int status);
    static int getUserDiscussReplySet();
    // Replies to my article comments: 1 on, 0 off.
    static void commentReplySetWithStatus(int status);
    static int getUserCommentReplySet();
    // Live notices: 0 official only, 1 from followings, 2 from friends.
    static void liveNoticeSetWithStatus(int status);
    static int getUserLiveNoticeSet();
    // New-post notices: 0 none, 1 from followings, 2 from friends.
    static void receiveDynamicSetWithStatus(int status);
    static int getUserReceiveDynamicSet();
    // Who may see my posts: 0 everyone, 1 fans, 2 friends.
    static void dynamicPermissionSetWithStatus(int status);
    static int getUserDynamicPermissionSet();
    // 1 while local changes wait for the server, 0 when none do.
    static void updateUserSettingWithStatus(int status);
    static int getUserUpdateSetting();

    // The one write path: sets one key of the user's entry, keeping the others.
    static void writeUserSettingDataWithStatu(int status, const std::string& key, const std::string& user);
    // The one read path, on the signed-in user's entry.
    static int getUserSettingDataWitKey(const std::string& key);
};

}  // namespace client
