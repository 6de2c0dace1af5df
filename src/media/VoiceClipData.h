#pragma once
// The one form in which every sender (posts, replies, answers) carries a
// recorded clip: the recorder's file read by its chunks, its samples as
// AMR-NB ("#!AMR\n" and one frame per whole 20 ms, a shorter tail
// dropped), as base64 text.

#include <optional>
#include <string>
#include <string_view>

#include "kit/media/PcmAudio.h"

namespace client {

class VoiceClipData {
public:
    // Nothing for a missing, unreadable or non-8 kHz file: no header byte
    // is ever taken for sound.
    static std::optional<std::string> base64FromFile(const std::string& path);
    static std::optional<std::string> base64FromBytes(std::string_view bytes);
    static std::string base64FromPcm(const kit::PcmAudio& audio);
};

}  // namespace client
