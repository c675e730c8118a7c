#pragma once
// A component that plays one clip through the process's AudioSystem: clip, loop, volume, play,
// stop, pause, playback position, and starts scheduled on an exact output sample (for restarts
// on a cycle boundary). Disabling or destroying it stops its sound.
// Without an AudioSystem it keeps its settings and plays nothing.
// Main thread only.
#include <cstdint>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/world/Component.h"

namespace engine {

class AudioSource : public Component {
public:
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
    // A new clip stops the one playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    float volume() const { return volume_; }
    // Clamped to [0, 1]. Changes ramp over a few milliseconds; 0 keeps the position running.
    void SetVolume(float volume);
    bool playOnAwake() const { return playOnAwake_; }
    // Plays whenever the component becomes live (active and enabled) with a clip.
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Starts the clip with this frame's batch, from the position set while stopped (else its
    // beginning); a source that is playing or paused restarts from the beginning.
    void Play();
    // The same, starting on the absolute output sample `sample` (see AudioSystem::StartSample).
    void PlayScheduled(std::int64_t sample);
    void Stop();
    void Pause();
    void UnPause();

    // Playing or scheduled to play: not paused, stopped, or at the end of a clip it does not loop.
    bool isPlaying() const;
    // Playback position within the clip, in seconds and in frames.
    float time() const;
    void SetTime(float seconds);
    std::int64_t timeSamples() const;
    void SetTimeSamples(std::int64_t frames);

    // The output sample on which the last Play or PlayScheduled began (or begins), also after a
    // one-shot ended, so the next cycle's boundary startSample() + clipLengthFrames() can be
    // scheduled then. -1 before any play and after Stop. Asking in the frame of a Play fixes
    // that frame's batch sample early (see AudioSystem::BatchSample).
    std::int64_t startSample() const;
    // In the mixer's frames (a clip at another rate plays resampled).
    std::int64_t clipLengthFrames() const;

protected:
    void OnEnable() override;
    // Learns the start sample of a play of the previous frame, whose batch has been sent.
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Starts the clip on `sample` of the mix (or with the batch of this frame).
    void StartAt(std::int64_t sample);
    bool HasVoice() const;
    void LearnStartSample() const;
    // The clip at the system's rate, converted once rather than on every play.
    std::shared_ptr<const AudioClip> PlayableClip(const AudioSystem& system);

    std::shared_ptr<const AudioClip> clip_;
    std::shared_ptr<const AudioClip> converted_;
    bool loop_ = false;
    float volume_ = 1;
    bool playOnAwake_ = false;
    VoiceHandle voice_;
    std::int64_t pendingFrame_ = 0;  // SetTime while stopped: where the next Play begins
    mutable std::int64_t startSample_ = -1;
    mutable bool startPending_ = false;  // played with the batch; the sample is known after the flush
};

}  // namespace engine
