#pragma once
// Shared pieces of the audio tests: clips whose samples tell where they are, and an offline
// mixer whose whole output is kept for reading.
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/OfflineAudioBackend.h"

namespace audio_test {

using engine::AudioClip;

// Stereo, silent but for impulses of `amplitude` on one channel (0 left, 1 right) at the given frames.
inline std::shared_ptr<const AudioClip> ImpulseClip(std::int64_t frames, int channel,
                                                    std::vector<std::int64_t> at = {0}, float amplitude = 1) {
    std::vector<float> samples(static_cast<size_t>(2 * frames), 0.0f);
    for (std::int64_t frame : at)
        samples[static_cast<size_t>(2 * frame + channel)] = amplitude;
    return AudioClip::FromSamples("impulse", std::move(samples), 2, engine::kDefaultMixRate);
}

// Mono, every sample `value`: the output shows the voice's gain directly.
inline std::shared_ptr<const AudioClip> ConstantClip(std::int64_t frames, float value = 1) {
    return AudioClip::FromSamples("constant", std::vector<float>(static_cast<size_t>(frames), value), 1,
                                  engine::kDefaultMixRate);
}

// Mono, sample i is i / frames: the output shows the read position.
inline float PositionValue(std::int64_t frame, std::int64_t frames) {
    return static_cast<float>(frame) / static_cast<float>(frames);
}
inline std::shared_ptr<const AudioClip> PositionClip(std::int64_t frames) {
    std::vector<float> samples(static_cast<size_t>(frames));
    for (std::int64_t i = 0; i < frames; ++i)
        samples[static_cast<size_t>(i)] = PositionValue(i, frames);
    return AudioClip::FromSamples("position", std::move(samples), 1, engine::kDefaultMixRate);
}

// An AudioSystem on an offline device; everything rendered stays in `out` (interleaved stereo).
class OfflineMix {
public:
    static constexpr std::int64_t kFrameSamples = 800;  // one 1/60 s frame at 48 kHz

    explicit OfflineMix(const engine::AudioSystemConfig& config = {}) {
        auto device = std::make_unique<engine::OfflineAudioBackend>();
        backend_ = device.get();
        backend_->SetBlockListener([this](std::span<const float> samples) {
            out.insert(out.end(), samples.begin(), samples.end());
        });
        audio_ = std::make_unique<engine::AudioSystem>(std::move(device), config);
    }

    engine::AudioSystem& audio() { return *audio_; }
    engine::OfflineAudioBackend& backend() { return *backend_; }

    // The end of one game frame: the batch goes out, then the frame's samples are rendered.
    void Frame(std::int64_t samples = kFrameSamples) {
        audio_->Flush();
        backend_->Render(samples);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }

    float At(std::int64_t frame, int channel) const { return out[static_cast<size_t>(2 * frame + channel)]; }
    std::int64_t rendered() const { return static_cast<std::int64_t>(out.size() / 2); }

    // Frames whose sample on `channel` is not silent.
    std::vector<std::int64_t> Sounding(int channel, std::int64_t from = 0) const {
        std::vector<std::int64_t> frames;
        for (std::int64_t i = from; i < rendered(); ++i)
            if (At(i, channel) != 0.0f) frames.push_back(i);
        return frames;
    }

    std::vector<float> out;

private:
    engine::OfflineAudioBackend* backend_ = nullptr;
    std::unique_ptr<engine::AudioSystem> audio_;
};

// Waits for the audio thread to get somewhere; a generous deadline only guards against a hang.
template <class Done>
bool WaitFor(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace audio_test
