#include "engine/host/sdl/SdlAudioBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace engine {

SdlAudioBackend::SdlAudioBackend(int blockFrames) : requestedBlockFrames_(std::max(64, blockFrames)) {}

SdlAudioBackend::~SdlAudioBackend() {
    Close();
}

bool SdlAudioBackend::Open(int sampleRate) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(fmt::format("SdlAudioBackend: audio is not available ({0})", SDL_GetError()));
        return false;
    }
    audioInitialised_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = static_cast<Uint16>(std::min(requestedBlockFrames_, 8192));
    wanted.callback = &SdlAudioBackend::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // Only the block size may change: SDL converts rate and format, so the mixer's clock is ours.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (device_ == 0) {
        Log::Warning(fmt::format("SdlAudioBackend: no audio device could be opened ({0})", SDL_GetError()));
        Close();
        return false;
    }
    sampleRate_ = sampleRate;
    blockFrames_ = obtained.samples;
    return true;
}

void SdlAudioBackend::Start(Mixer& mixer) {
    if (device_ == 0) return;
    SDL_LockAudioDevice(device_);
    mixer_ = &mixer;
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
}

void SdlAudioBackend::Stop() {
    if (device_ == 0) return;
    SDL_PauseAudioDevice(device_, 1);
    // The callback runs under the device lock: once we hold it, none is running or will run.
    SDL_LockAudioDevice(device_);
    mixer_ = nullptr;
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioBackend::Close() {
    if (device_ != 0) {
        Stop();
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audioInitialised_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioInitialised_ = false;
    }
    sampleRate_ = 0;
    blockFrames_ = 0;
}

void SdlAudioBackend::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* backend = static_cast<SdlAudioBackend*>(self);
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    if (!backend->mixer_) {
        std::memset(stream, 0, static_cast<size_t>(bytes));
        return;
    }
    // SDL hands a byte buffer allocated for float samples of the format we asked for.
    backend->mixer_->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
