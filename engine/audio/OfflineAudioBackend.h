#pragma once
// The audio device of headless runs: renders exactly the samples that the virtual clock's steps
// add up to (fractions carry over, so N steps of 1/60 s at 48 kHz render exactly N * 800 frames),
// and can record everything it renders to a WAV file.
// Main thread only: rendering happens inside Advance and Render, on the caller's thread.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/WavFile.h"

namespace engine {

class OfflineAudioBackend : public AudioDevice {
public:
    // Called with every rendered block (interleaved stereo), e.g. to inspect the output.
    using BlockListener = std::function<void(std::span<const float> samples)>;

    explicit OfflineAudioBackend(int blockFrames = 512);
    ~OfflineAudioBackend() override;

    bool Open(int sampleRate) override;
    void Start(Mixer& mixer) override;
    void Stop() override;
    bool isOpen() const override { return sampleRate_ > 0; }
    int sampleRate() const override { return sampleRate_; }
    int blockFrames() const override { return blockFrames_; }

    // Renders the frames that `seconds` of virtual time add, the fraction carried to the next
    // call. A frame due within a millionth of a frame counts as due, so a step's rounding error
    // (about 1e-14 frames) never drops a frame: the count stays exact for days of steps.
    void Advance(double seconds);
    // Renders exactly `frames` frames (nothing while stopped).
    void Render(std::int64_t frames);
    std::int64_t renderedFrames() const { return renderedFrames_; }

    // Everything rendered from now on is also written to `path` until StopRecording.
    bool StartRecording(const std::string& path, WavFormat format = WavFormat::Float32);
    bool StopRecording();
    bool isRecording() const { return recorder_.isOpen(); }

    void SetBlockListener(BlockListener listener) { listener_ = std::move(listener); }

private:
    int blockFrames_;
    int sampleRate_ = 0;
    Mixer* mixer_ = nullptr;
    std::vector<float> block_;
    std::int64_t renderedFrames_ = 0;
    double pendingFrames_ = 0;
    WavWriter recorder_;
    BlockListener listener_;
};

}  // namespace engine
