#pragma once
// What a post cell tells its list: a tapped board tag and the voice clip it
// started or stopped.  Every message is optional.

#include <cstdint>
#include <memory>
#include <string>

namespace client {

class PlayVoiceBubble;
class ZHRecordTool;

class CommunityTagDelegate {
public:
    virtual ~CommunityTagDelegate() = default;
    // The cell's bubble was tapped to play (its tag is the row's section).
    virtual void voiceBubbleDidStartPlaying(PlayVoiceBubble& /*bubble*/) {}
    virtual void selectTag(std::int64_t /*tagID*/, const std::string& /*name*/) {}
    // The shared voice player, so that the host can stop it when it leaves.
    virtual void getCurrentVoiceView(const std::shared_ptr<ZHRecordTool>& /*player*/) {}
};

}  // namespace client
