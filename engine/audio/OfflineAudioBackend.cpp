/*
 * Turns elapsed time into whole frames and pulls them from the attached mixer block by block.
 * Advance works out the count and hands it to Render, which passes each block to the recorder and
 * then the listener. Advance needs an earlier Open, and Render needs a Start.
 */
#include "engine/audio/OfflineAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Mixer.h"

namespace engine {
namespace {
constexpr double kDueTolerance = 1e-6;
}

OfflineAudioBackend::OfflineAudioBackend(int blockFrames)
    : blockFrames_(std::max(1, blockFrames)), block_(2 * static_cast<size_t>(blockFrames_)) {}

OfflineAudioBackend::~OfflineAudioBackend() {
    StopRecording();
}

bool OfflineAudioBackend::Open(int sampleRate) {
    if (sampleRate <= 0) return false;
    sampleRate_ = sampleRate;
    return true;
}

void OfflineAudioBackend::Start(Mixer& mixer) {
    mixer_ = &mixer;
}

void OfflineAudioBackend::Stop() {
    mixer_ = nullptr;
}

void OfflineAudioBackend::Advance(double seconds) {
    if (seconds <= 0 || sampleRate_ <= 0) return;
    pendingFrames_ += seconds * sampleRate_;
    // At 44100 Hz a 0.001 s step adds 44.1 frames: 44 are rendered and 0.1 stays pending. When the
    // tolerance rounds up, the remainder goes slightly negative and the next step absorbs it.
    const double due = std::floor(pendingFrames_ + kDueTolerance);
    pendingFrames_ -= due;
    Render(static_cast<std::int64_t>(due));
}

void OfflineAudioBackend::Render(std::int64_t frames) {
    if (!mixer_) return;
    while (frames > 0) {
        // With 512-frame blocks, 1200 frames go out as 512, 512 and 176.
        const int count = static_cast<int>(std::min<std::int64_t>(frames, blockFrames_));
        mixer_->Render(block_.data(), count);
        const std::span<const float> samples(block_.data(), 2 * static_cast<size_t>(count));
        recorder_.Write(samples);
        if (listener_) listener_(samples);
        renderedFrames_ += count;
        frames -= count;
    }
}

bool OfflineAudioBackend::StartRecording(const std::string& path, WavFormat format) {
    return recorder_.Open(path, 2, sampleRate_ > 0 ? sampleRate_ : kDefaultMixRate, format);
}

bool OfflineAudioBackend::StopRecording() {
    return recorder_.Close();
}

}  // namespace engine
