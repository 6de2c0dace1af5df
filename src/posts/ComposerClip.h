#pragma once
// A recorded clip held by a comment composer until the reply goes out: the
// hold-to-talk pop-up that records it, its bubble in the composer's edit bar
// (tap plays, the mark deletes), the clip as base64 AMR in the composer, its
// seconds and its file name in the caches folder.  Hosts that answer with
// voice (the post screen, the message centre's replies) share it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/ui/View.h"
#include "src/media/RecorderView.h"
#include "src/posts/CommentView.h"
#include "src/posts/PlayVoiceBubble.h"
#include "src/ui/PopupController.h"

namespace client {

class ComposerClip {
public:
    std::shared_ptr<RecorderView> speechView;
    std::shared_ptr<PopupController> alertController;
    std::shared_ptr<PlayVoiceBubble> playView;
    std::string voice_Path;
    std::int64_t voice_flag = 0;

    // The composer gives up the keyboard and the recorder shows over `host`;
    // a finished recording of 1 s or more reaches `finished` with the file's
    // name and its seconds.
    void showRecorder(CommentView& composer, kit::View& host,
                      std::function<void(const std::string& name, int seconds)> finished);
    // Puts a recording into the composer (replacing an earlier one); the
    // bubble's taps reach `event` (PlayVoiceBubble::kPlay, kDelete).  The
    // clip becomes AMR off the main thread; the composer's send button
    // waits for it, and a file that cannot be read as a clip takes the
    // bubble away again.  False, with nothing attached, for no recording.
    bool attach(CommentView& composer, const std::string& name, int seconds,
                std::function<void(std::int64_t event)> event);
    // Whether the clip is still being converted.
    bool converting() const { return converting_ != nullptr; }
    // Plays the clip, or stops it while it plays.
    void play() const;
    // Takes the clip out of the composer and removes its file; the bubble
    // goes either way, so no bubble stands for a clip that would not be
    // sent.  False when the file could not be removed.
    bool remove(CommentView& composer, const std::string& name);

private:
    // Which conversion is the current one; a later attach or a removal lets go of it.
    std::shared_ptr<int> converting_;
};

}  // namespace client
