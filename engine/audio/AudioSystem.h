#pragma once
// The process's audio: owns the output device and the one mixer that runs on its clock, hands out
// voices, and gathers a frame's commands into one batch that goes to the mixer when the frame
// ends (the engine's audioFlush). Every command of a frame takes effect on one output sample,
// the batch sample: the mixer's position when the batch is sent plus a fixed lookahead. A start
// may name an exact output sample instead, so that an item restarted at the end of a cycle lands
// on the sample where the cycle ended:
//
//     const std::int64_t boundary = audio.StartSample(voice) + clip->lengthFrames();
//     audio.Play(clip, {.startSample = boundary});
//
// Main thread only (the device renders on its own thread, or inside the host's step).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Signal.h"

namespace engine {

// "Start with this frame's batch", where a sample is asked for.
inline constexpr std::int64_t kWithBatch = -1;

struct VoiceHandle {
    int slot = -1;
    std::uint16_t generation = 0;

    bool valid() const { return slot >= 0; }
    bool operator==(const VoiceHandle&) const = default;
};

struct PlayOptions {
    bool loop = false;
    float volume = 1;
    std::int64_t startSample = kWithBatch;  // or an absolute output sample
    std::int64_t startFrame = 0;            // where in the clip to begin
};

struct AudioSystemConfig {
    MixerConfig mixer;
    // Ahead of the mixer's position, so a batch reaches it before its sample is rendered. It is
    // raised to two of the device's blocks when those are larger.
    int lookaheadFrames = 1024;
};

class AudioSystem {
public:
    // Opens the device when its owner has not, and starts it. If it cannot be opened the system
    // still works (nothing renders); the host checks device().isOpen() and falls back first.
    explicit AudioSystem(std::unique_ptr<AudioDevice> device, const AudioSystemConfig& config = {});
    ~AudioSystem();                            // stops the device before the mixer goes
    AudioSystem(const AudioSystem&) = delete;  // deleted on purpose: one per process (Current)
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The live system, or null when none exists.
    static AudioSystem* Current();

    // Flushes on every raise of `flush`. The constructor connects to the current engine's audioFlush.
    void ConnectTo(Signal<>& flush);
    // Sends this frame's batch. Normally called by the engine's audioFlush.
    void Flush();

    // An invalid handle when the clip is absent or every voice is busy (logged). A clip at
    // another rate is resampled first, which costs a copy: load clips at the mixer's rate.
    VoiceHandle Play(std::shared_ptr<const AudioClip> clip, const PlayOptions& options = {});
    // Fades out over the ramp from `sample` (the batch sample by default). Handles of voices
    // that ended or were stopped are ignored by every command.
    void Stop(VoiceHandle voice, std::int64_t sample = kWithBatch);
    void Pause(VoiceHandle voice);
    void Resume(VoiceHandle voice);
    // Ramps to `volume` over the mixer's ramp; volume 0 keeps the voice running silently.
    void SetVolume(VoiceHandle voice, float volume);
    void SetLoop(VoiceHandle voice, bool loop);
    void Seek(VoiceHandle voice, std::int64_t frame);

    // From Play until it is stopped or reaches the end of a clip it does not loop. Paused counts.
    bool IsActive(VoiceHandle voice) const;
    bool IsPaused(VoiceHandle voice) const;
    // Frames into the clip: the mixer's published position, or the requested one until the
    // mixer has reached the request (a start, a seek). 0 for inactive voices.
    std::int64_t Position(VoiceHandle voice) const;
    // The output sample of the voice's first frame (fixes this frame's batch sample when the
    // voice starts with the batch). -1 for unknown handles.
    std::int64_t StartSample(VoiceHandle voice);
    // True once StartSample would not fix anything: the batch was sent or its sample asked for.
    bool StartSampleKnown(VoiceHandle voice) const;

    // The sample this frame's batch takes effect on. Fixed from the first ask until the flush.
    std::int64_t BatchSample();
    // The mixer's position: output frames rendered so far.
    std::int64_t outputSample() const { return mixer_.renderedFrames(); }
    int sampleRate() const { return mixer_.sampleRate(); }
    int lookaheadFrames() const { return lookahead_; }
    Mixer& mixer() { return mixer_; }
    AudioDevice& device() { return *device_; }

    // The first sample at or after `sample` on the grid origin + n * period (n >= 0).
    static std::int64_t NextBoundary(std::int64_t origin, std::int64_t period, std::int64_t sample);

private:
    // The main thread's view of a mixer voice.
    struct Slot {
        std::shared_ptr<const AudioClip> clip;  // kept until the mixer reports the voice free
        std::uint16_t generation = 0;
        bool reserved = false;  // from Play until the mixer reports this generation free
        bool stopped = false;
        bool paused = false;
        std::int64_t startSample = kWithBatch;
        // Position answers `requestedFrame` until the mixer has rendered past `requestSample`.
        std::int64_t requestedFrame = 0;
        std::int64_t requestSample = kWithBatch;
    };

    Slot* Find(VoiceHandle voice);
    const Slot* Find(VoiceHandle voice) const;
    bool Ended(VoiceHandle voice) const;
    void Send(MixerCommandType type, VoiceHandle voice, float volume = 0, bool loop = false,
              std::int64_t frame = 0);
    void Reclaim();

    std::unique_ptr<AudioDevice> device_;
    Mixer mixer_;
    int lookahead_;
    std::vector<Slot> slots_;
    std::vector<MixerCommand> batch_;
    std::int64_t batchSample_ = kWithBatch;
    bool warnedFull_ = false;
    Connection flushConnection_;
};

}  // namespace engine
