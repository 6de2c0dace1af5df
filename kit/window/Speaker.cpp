/*
 * Queues 16-bit samples to an SDL audio device. open() loads the library, then starts the audio
 * subsystem, then opens the device; the Speaker holds both until its destructor. write() adds to
 * the queue within a fixed limit.
 */
#include "kit/window/Speaker.h"

#include "kit/window/SdlLibrary.h"

namespace kit::window {

namespace {
// More than this is not queued: a player running ahead would only grow the delay.
constexpr std::uint32_t kMostQueuedBytes = SoundOutput::kRate * SoundOutput::kChannels * 2 * 2;
}  // namespace

std::shared_ptr<Speaker> Speaker::open(std::string* error, bool playing) {
    if (!sdl::library()) {
        if (error) *error = "no sound: the window libraries could not be loaded";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no sound: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = SoundOutput::kRate;
    want.format = AUDIO_S16SYS;
    want.channels = SoundOutput::kChannels;
    want.samples = 1024;
    // With no callback set, SDL plays from its queue; the null obtained spec has it convert when
    // the device's format differs.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device == 0) {
        if (error) *error = std::string("no sound device: ") + SDL_GetError();
        // Balances the init above, as no Speaker exists to do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (playing) SDL_PauseAudioDevice(device, 0);
    return std::shared_ptr<Speaker>(new Speaker(device));
}

Speaker::~Speaker() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::write(const std::int16_t* samples, std::size_t frames) {
    const std::size_t bytes = frames * SoundOutput::kChannels * sizeof(std::int16_t);
    // Dropped whole, not cut: with 1.5 of the two seconds allowed queued, 0.6 more is refused, 0.5
    // fits.
    if (SDL_GetQueuedAudioSize(device_) + bytes > kMostQueuedBytes) return;
    SDL_QueueAudio(device_, samples, Uint32(bytes));
}

void Speaker::clear() { SDL_ClearQueuedAudio(device_); }

std::uint32_t Speaker::queuedBytes() const { return SDL_GetQueuedAudioSize(device_); }

}  // namespace kit::window
