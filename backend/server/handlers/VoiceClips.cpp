// Voice clips of posts and replies, as the service's file host serves them:
// the clips of posts published in this run (AMR), and the seeded posts' one
// clip, made here: a two-second voiced sound (a falling pitch with its
// harmonics, rising and fading like a spoken syllable) at 8 kHz, 16-bit
// mono, in a WAV file.

#include "backend/server/handlers/VoiceClips.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>

#include "backend/server/Registry.h"

namespace backend {
namespace {

constexpr int kRate = 8000;
constexpr double kSeconds = 2.0;

void putLE(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string demoClip() {
    const auto count = static_cast<std::uint32_t>(kRate * kSeconds);
    std::string out = "RIFF";
    putLE(out, 36 + count * 2, 4);
    out += "WAVEfmt ";
    putLE(out, 16, 4);
    putLE(out, 1, 2);
    putLE(out, 1, 2);
    putLE(out, kRate, 4);
    putLE(out, kRate * 2, 4);
    putLE(out, 2, 2);
    putLE(out, 16, 2);
    out += "data";
    putLE(out, count * 2, 4);
    double phase = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        const double pitch = 180 - 30 * t / kSeconds;
        phase += pitch / kRate;
        const double envelope = std::sin(std::numbers::pi * t / kSeconds);
        double v = 0;
        for (int h = 1; h <= 5; ++h) v += std::sin(2 * std::numbers::pi * h * phase) / h;
        const auto sample = static_cast<std::int16_t>(std::lround(9000 * envelope * v));
        putLE(out, static_cast<std::uint16_t>(sample), 2);
    }
    return out;
}

HttpReply serve(RouteCall& call) {
    const std::string name = call.http.path.substr(std::string("/voice/").size());
    const kit::Value& published = std::as_const(call.store.at("voice_clips", [] { return kit::Value::dict(); }))[name];
    if (published.isData()) {
        const kit::Bytes& bytes = published.data();
        HttpReply reply = HttpReply::text(std::string(bytes.begin(), bytes.end()));
        reply.contentType = "audio/amr";
        return reply;
    }
    if (call.http.path != "/voice/demo.wav") return HttpReply::text("no such clip", 404);
    HttpReply reply;
    reply.contentType = "audio/wav";
    reply.body = demoClip();
    return reply;
}

const RouteRegistration voiceClips("GET", "/voice/*", serve);

}  // namespace

kit::Value withClipAddress(kit::Value post, const std::string& hostAndPort) {
    if (auto address = clipAddress(post, hostAndPort)) post["voice"] = std::move(*address);
    return post;
}

std::optional<std::string> clipAddress(const kit::Value& post, const std::string& hostAndPort) {
    const kit::Value& clip = post["voice"];
    if (!clip.isString() || clip.str().empty() || clip.str()[0] != '/') return std::nullopt;
    return "http://" + hostAndPort + clip.str();
}

}  // namespace backend
