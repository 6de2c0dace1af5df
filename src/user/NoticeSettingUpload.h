#pragma once
// What the notice and privacy screens do when they disappear: send the five
// choices while the upload-pending flag reads 1.  An accepted upload clears
// the flag only when nothing changed since the values were sent (a choice
// made meanwhile still waits), then asks for the settings once more and
// only logs them.

namespace client {

class NoticeSettingUpload {
public:
    static void uploadIfPending();
    // The settings as the server holds them now, written to the log only.
    static void getUserSetting();
};

}  // namespace client
