#pragma once
// The desktop's audio device: SDL2 opens the default output as stereo float at the mixer's rate
// (SDL converts if the hardware differs) and its callback renders straight from the mixer.
// Main thread only; the callback runs on SDL's audio thread and does nothing but Mixer::Render.
#include <cstdint>

#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioBackend : public AudioDevice {
public:
    // `blockFrames` is a request; SDL may pick another size, which blockFrames() then reports.
    explicit SdlAudioBackend(int blockFrames = 512);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;  // deleted on purpose: it owns the SDL device
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    bool Open(int sampleRate) override;
    void Start(Mixer& mixer) override;
    void Stop() override;
    bool isOpen() const override { return device_ != 0; }
    int sampleRate() const override { return sampleRate_; }
    int blockFrames() const override { return blockFrames_; }

private:
    static void Callback(void* self, std::uint8_t* stream, int bytes);
    void Close();

    int requestedBlockFrames_;
    std::uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 while closed
    bool audioInitialised_ = false;
    int sampleRate_ = 0;
    int blockFrames_ = 0;
    // Written under SDL's device lock, which SDL holds around every callback.
    Mixer* mixer_ = nullptr;
};

}  // namespace engine
