/*
 * Drives at most one current voice of the AudioSystem and keeps the settings that outlive it. Play
 * and PlayScheduled both go through StartAt, which hands the system a clip at its own rate and
 * stores the returned handle in voice_. Setters store their value first and forward it only while
 * HasVoice is true, so a change made while silent reaches the next start. A position set while
 * silent waits in pendingFrame_, and the next start uses it up. A batch start has no known sample
 * at first, so startPending_ stays set until LearnStartSample fetches it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == clip_) return;
    // Must run while voice_ still names the old clip's voice. It also drops any pending position,
    // which was measured in the old clip.
    Stop();
    clip_ = std::move(clip);
    converted_.reset();
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (HasVoice()) AudioSystem::Current()->SetLoop(voice_, loop);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (HasVoice()) AudioSystem::Current()->SetVolume(voice_, volume_);
}

void AudioSource::Play() {
    StartAt(kWithBatch);
}

void AudioSource::PlayScheduled(std::int64_t sample) {
    StartAt(std::max<std::int64_t>(sample, 0));
}

void AudioSource::StartAt(std::int64_t sample) {
    AudioSystem* system = AudioSystem::Current();
    if (!system || !clip_) return;
    // Read before the old voice is stopped: the system counts a voice as inactive from the moment
    // Stop is called, even when its sample lies ahead. A restart therefore needs a second free
    // voice while the old one plays out.
    const std::int64_t startFrame = HasVoice() ? 0 : pendingFrame_;
    // The old voice falls silent exactly where the new one begins.
    if (HasVoice()) system->Stop(voice_, sample);
    pendingFrame_ = 0;
    voice_ =
        system->Play(PlayableClip(*system),
                     {.loop = loop_, .volume = volume_, .startSample = sample, .startFrame = startFrame});
    startPending_ = voice_.valid() && sample == kWithBatch;
    // For a batch start this stores kWithBatch, which is also the -1 of "not known", until
    // LearnStartSample replaces it.
    startSample_ = voice_.valid() ? sample : -1;
}

std::shared_ptr<const AudioClip> AudioSource::PlayableClip(const AudioSystem& system) {
    if (clip_->sampleRate() == system.sampleRate()) return clip_;
    // The cached copy is rebuilt only when a system with another rate has taken over; SetClip
    // drops it when the clip changes.
    if (!converted_ || converted_->sampleRate() != system.sampleRate())
        converted_ = clip_->Resampled(system.sampleRate());
    return converted_;
}

void AudioSource::Stop() {
    if (HasVoice()) AudioSystem::Current()->Stop(voice_);
    voice_ = {};
    pendingFrame_ = 0;
    startSample_ = -1;
    startPending_ = false;
}

void AudioSource::Pause() {
    if (HasVoice()) AudioSystem::Current()->Pause(voice_);
}

void AudioSource::UnPause() {
    if (HasVoice()) AudioSystem::Current()->Resume(voice_);
}

bool AudioSource::HasVoice() const {
    const AudioSystem* system = AudioSystem::Current();
    return system && system->IsActive(voice_);
}

bool AudioSource::isPlaying() const {
    return HasVoice() && !AudioSystem::Current()->IsPaused(voice_);
}

std::int64_t AudioSource::timeSamples() const {
    // After a one-shot ends this gives 0, because StartAt cleared pendingFrame_.
    if (!HasVoice()) return pendingFrame_;
    return AudioSystem::Current()->Position(voice_);
}

float AudioSource::time() const {
    const AudioSystem* system = AudioSystem::Current();
    // Positions count frames at the system's rate, so the clip's own rate serves only while no
    // system exists.
    const int rate = system ? system->sampleRate() : (clip_ ? clip_->sampleRate() : kDefaultMixRate);
    return static_cast<float>(static_cast<double>(timeSamples()) / rate);
}

void AudioSource::SetTimeSamples(std::int64_t frames) {
    // The limit is the length after resampling, in the same frames as Seek expects. Without a clip
    // it is 0, so the position becomes 0.
    const std::int64_t frame = std::clamp<std::int64_t>(frames, 0, clipLengthFrames());
    if (HasVoice()) {
        AudioSystem::Current()->Seek(voice_, frame);
        return;
    }
    pendingFrame_ = frame;
}

void AudioSource::SetTime(float seconds) {
    const AudioSystem* system = AudioSystem::Current();
    const int rate = system ? system->sampleRate() : (clip_ ? clip_->sampleRate() : kDefaultMixRate);
    // At 48000 Hz, 1.5 seconds becomes frame 72000; negative times are clamped to 0 by
    // SetTimeSamples.
    SetTimeSamples(std::llround(static_cast<double>(seconds) * rate));
}

std::int64_t AudioSource::clipLengthFrames() const {
    if (!clip_) return 0;
    const AudioSystem* system = AudioSystem::Current();
    if (!system) return clip_->lengthFrames();
    return AudioClip::ResampledLength(clip_->lengthFrames(), clip_->sampleRate(), system->sampleRate());
}

std::int64_t AudioSource::startSample() const {
    LearnStartSample();
    return startSample_;
}

// Asks at most once per batch start: the flag is cleared even when the system no longer knows the
// voice, and startSample_ then stays -1.
void AudioSource::LearnStartSample() const {
    AudioSystem* system = AudioSystem::Current();
    if (!startPending_ || !system) return;
    // The system knows the voice until the flush after it ends: at least until this frame's Update.
    const std::int64_t sample = system->StartSample(voice_);
    if (sample >= 0) startSample_ = sample;
    startPending_ = false;
}

void AudioSource::Update() {
    // Only once the batch is out: asking earlier would fix this frame's batch sample too soon.
    const AudioSystem* system = AudioSystem::Current();
    if (startPending_ && system && system->StartSampleKnown(voice_)) LearnStartSample();
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
