#pragma once
// The process mixer: renders interleaved stereo float at a fixed rate from preallocated voices,
// on the audio clock (the device's thread, or the offline back-end when the host advances).
// Everything is counted in output samples (frames) since the mixer began, so start times,
// loop wraps and cycle boundaries are exact integers that never drift.
//
// Thread rules:
//   Submit                        one producer thread (the main thread, through AudioSystem)
//   Render                        the audio thread only. Do not use from outside it.
//   renderedFrames, Report, stats any thread (lock-free reads of what the audio thread published)
// NOTE: Render never locks, waits or allocates: commands arrive through a preallocated SPSC
// queue and results go back through atomics.
#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SpscQueue.h"

namespace engine {

struct MixerConfig {
    int sampleRate = kDefaultMixRate;
    int voiceCount = 64;
    int queueCapacity = 4096;  // commands in flight between two renders
    // Volume changes, pauses, resumes and stops ramp over this long, so none of them clicks.
    double rampSeconds = 0.005;
};

enum class MixerCommandType : std::uint8_t { Start, Stop, Pause, Resume, SetVolume, SetLoop, Seek };

// One instruction to one voice. A voice is a slot number plus the generation the sender gave it
// when starting it; commands for an older generation are ignored.
struct MixerCommand {
    MixerCommandType type = MixerCommandType::Start;
    std::uint16_t generation = 0;
    int voice = 0;
    // Start: the output sample of the first frame. Stop: the output sample where the voice starts
    // to fade out. Others: the output sample at which the command takes effect (a command that
    // arrives late takes effect at once).
    std::int64_t sample = 0;
    // Start only. The sender keeps the clip alive until the voice reports Free.
    const AudioClip* clip = nullptr;
    std::int64_t frame = 0;  // Start: read position at the start sample. Seek: the new read position
    float volume = 1;        // Start, SetVolume
    bool loop = false;       // Start, SetLoop
};

enum class VoiceState : std::uint8_t { Free, Scheduled, Playing, Paused };

// What the mixer last published about a voice slot.
struct VoiceReport {
    std::uint16_t generation = 0;
    VoiceState state = VoiceState::Free;
    std::int64_t position = 0;  // frames into the clip
};

class Mixer {
public:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    explicit Mixer(const MixerConfig& config = {});
    ~Mixer();
    Mixer(const Mixer&) = delete;  // deleted on purpose: devices and the main thread hold it by reference
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return sampleRate_; }
    int voiceCount() const { return static_cast<int>(voices_.size()); }
    int rampFrames() const { return rampFrames_; }

    // Producer thread. Queues the commands in order; all of them become visible to the next
    // Render together. Answers how many leading commands fit (the rest must be sent again).
    size_t Submit(std::span<const MixerCommand> commands);

    // Audio thread only. Renders `frames` stereo frames (2 * frames floats) into `out`.
    void Render(float* out, int frames);

    // Any thread. Output frames rendered so far: the sample the next Render begins on.
    std::int64_t renderedFrames() const { return renderedFrames_.load(std::memory_order_acquire); }
    // Any thread. Published after every Render; a Free report for a generation means the mixer
    // no longer reads that voice's clip.
    VoiceReport Report(int voice) const;
    // Any thread. Starts that arrived after their start sample: they play anchored to it, their
    // beginning cut off, so they stay on the grid. Zero when the lookahead covers the device's blocks.
    std::int64_t lateStarts() const { return lateStarts_.load(std::memory_order_relaxed); }

private:
    enum class FadeEnd : std::uint8_t { None, Pause, Free };

    // Owned by the audio thread.
    struct Voice {
        const AudioClip* clip = nullptr;
        std::uint16_t generation = 0;
        VoiceState state = VoiceState::Free;
        bool loop = false;
        std::int64_t position = 0;
        std::int64_t startSample = 0;
        std::int64_t stopSample = kNever;
        // Volume ramp: gain moves by gainStep per frame for gainFrames frames, then sits at gainTarget.
        float gain = 1;
        float gainTarget = 1;
        float gainStep = 0;
        int gainFrames = 0;
        // Fade for pause, resume and stop, multiplied with the gain.
        float fade = 1;
        float fadeTarget = 1;
        float fadeStep = 0;
        int fadeFrames = 0;
        FadeEnd fadeEnd = FadeEnd::None;
    };

    void TakeCommands();
    void Apply(const MixerCommand& command);
    void Start(const MixerCommand& command);
    void Stop(const MixerCommand& command);
    void MixSegment(float* out, std::int64_t start, int frames);
    Voice* NextToMix(Voice* from, std::int64_t segmentEnd);
    // The samples a playing voice reads in the next `frames` frames, up to its clip's end.
    static std::span<const float> NextSamples(const Voice& voice, int frames);
    void MixVoice(Voice& voice, float* out, std::int64_t start, int frames);
    bool BeginScheduled(Voice& voice, std::int64_t start, int frames, int& offset);
    void BeginFade(Voice& voice, float target, FadeEnd end);
    void FinishFade(Voice& voice);
    void SetGain(Voice& voice, float target);
    void MixFrames(Voice& voice, float* out, int frames);
    void End(Voice& voice);
    void WrapOrEnd(Voice& voice);
    void Publish();

    int sampleRate_;
    int rampFrames_;
    std::vector<Voice> voices_;
    SpscQueue<MixerCommand> queue_;
    // Commands taken from the queue that wait for their sample: a ring, in arrival order, which
    // is sample order because every batch's sample is at or after the previous one's.
    std::vector<MixerCommand> waiting_;
    size_t waitingHead_ = 0;
    size_t waitingCount_ = 0;
    std::int64_t cursor_ = 0;  // audio thread's copy of renderedFrames_

    std::atomic<std::int64_t> renderedFrames_{0};
    std::atomic<std::int64_t> lateStarts_{0};
    std::unique_ptr<std::atomic<std::uint64_t>[]> reports_;
};

}  // namespace engine
