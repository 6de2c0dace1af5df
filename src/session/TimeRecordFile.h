#pragma once
// Remembers, across starts, which app version ran last and which one-time
// hints have been shown ("firstInStatus.plist").

namespace client {

class TimeRecordFile {
public:
    // True on the first run of this app version; records the version either way.
    static bool showGuide();
    static bool showHighEditPostNotice();
    static void highEditPostWrite();
    static bool showLongPostNotice();
    static void highLongPostNotice();
    static bool showRecommentPostWriteNotice();
    static void recommentPostWriteNotice();
};

}  // namespace client
