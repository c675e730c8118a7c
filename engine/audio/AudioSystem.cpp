/*
 * Keeps a main-thread Slot for each mixer voice and turns calls into commands for the mixer. A
 * call changes its Slot at once and appends to batch_, so queries reflect it before the mixer has
 * seen anything. Flush stamps the waiting commands and slots with one batch sample and submits
 * them in order. Queries then combine the Slot with the report the mixer publishes after each
 * block. The generation in handles, slots, commands and reports ties them to one play, so a reused
 * voice is not mistaken for its predecessor.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/OfflineAudioBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace engine {
namespace {

AudioSystem* current = nullptr;

// A missing device becomes the offline one, and a device its owner already opened is left as it
// is. A failed Open still returns the device, closed, and the constructor then does not start it.
std::unique_ptr<AudioDevice> OpenDevice(std::unique_ptr<AudioDevice> device, int sampleRate) {
    if (!device) device = std::make_unique<OfflineAudioBackend>();
    if (!device->isOpen()) device->Open(sampleRate);
    return device;
}

// An open device's actual rate replaces the configured one, so the mixer produces samples at the
// rate at which they are pulled.
MixerConfig AtRate(MixerConfig config, const AudioDevice& device) {
    if (device.isOpen()) config.sampleRate = device.sampleRate();
    return config;
}

}  // namespace

// The initializers depend on the members' declaration order: the mixer needs the opened device's
// rate, the lookahead its block size, and the slots the mixer's voice count. With blocks of 2048
// frames, the default lookahead of 1024 is raised to 4096.
AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device, const AudioSystemConfig& config)
    : device_(OpenDevice(std::move(device), config.mixer.sampleRate)),
      mixer_(AtRate(config.mixer, *device_)),
      lookahead_(std::max(config.lookaheadFrames, 2 * device_->blockFrames())),
      slots_(static_cast<size_t>(mixer_.voiceCount())) {
    ENGINE_ASSERT_MAIN_THREAD();
    batch_.reserve(static_cast<size_t>(std::max(config.mixer.queueCapacity, 1)));
    if (device_->isOpen()) device_->Start(mixer_);
    current = this;
    if (Engine::HasCurrent()) ConnectTo(Engine::Current().audioFlush());
}

AudioSystem::~AudioSystem() {
    // Comes before any member is destroyed: mixer_ goes before device_, so a device still pulling
    // would read a dead mixer.
    device_->Stop();
    // A system created later may already have taken the place, and it must stay current.
    if (current == this) current = nullptr;
}

AudioSystem* AudioSystem::Current() {
    return current;
}

void AudioSystem::ConnectTo(Signal<>& flush) {
    flushConnection_ = flush.Subscribe([this] { Flush(); });
}

std::int64_t AudioSystem::BatchSample() {
    ENGINE_ASSERT_MAIN_THREAD();
    // With 9600 frames rendered and a lookahead of 2048, the batch lands on 11648. The value is
    // then held until Flush, so a start sample handed out earlier in the frame stays true even
    // though the mixer moves on.
    if (batchSample_ == kWithBatch) batchSample_ = mixer_.renderedFrames() + lookahead_;
    return batchSample_;
}

void AudioSystem::Flush() {
    ENGINE_ASSERT_MAIN_THREAD();
    Reclaim();
    if (batch_.empty()) {
        batchSample_ = kWithBatch;
        return;
    }
    const std::int64_t sample = BatchSample();
    // Commands with an explicit sample keep it, as do those left over from a full queue, which
    // were stamped by an earlier flush.
    for (MixerCommand& command : batch_)
        if (command.sample == kWithBatch) command.sample = sample;
    // The slots get the same sample as the commands, so StartSample and Position agree with what
    // the mixer will do.
    for (Slot& slot : slots_) {
        if (slot.startSample == kWithBatch) slot.startSample = sample;
        if (slot.requestSample == kWithBatch) slot.requestSample = sample;
    }
    const size_t sent = mixer_.Submit(batch_);
    // What the queue did not take stays at the front, ahead of the next frame's commands, so a
    // voice's Start still precedes its later commands.
    batch_.erase(batch_.begin(), batch_.begin() + static_cast<std::ptrdiff_t>(sent));
    if (!batch_.empty() && !warnedFull_) {
        Log::Warning(fmt::format(
            "AudioSystem: the mixer's queue is full; {0} commands wait for the next frame", batch_.size()));
    }
    // Warns once per stretch of full queues; a flush that sends everything arms the warning again.
    warnedFull_ = !batch_.empty();
    batchSample_ = kWithBatch;
}

void AudioSystem::Reclaim() {
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        if (!slot.reserved) continue;
        const VoiceReport report = mixer_.Report(static_cast<int>(i));
        // The generation must match too: while a new Start is still on its way, the report can
        // show the previous play as free, and releasing the slot then would drop a clip the mixer
        // is about to read.
        if (report.generation != slot.generation || report.state != VoiceState::Free) continue;
        slot.reserved = false;
        slot.clip.reset();  // the mixer is done with it
    }
}

VoiceHandle AudioSystem::Play(std::shared_ptr<const AudioClip> clip, const PlayOptions& options) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!clip) return {};
    if (clip->sampleRate() != sampleRate()) {
        Log::Warning(fmt::format("AudioSystem: clip '{0}' is at {1} Hz; resampled to {2} Hz to play it",
                                 clip->name(), clip->sampleRate(), sampleRate()));
        clip = clip->Resampled(sampleRate());
    }
    auto free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.reserved; });
    if (free == slots_.end()) {
        // Voices may have ended since the last flush, so they are collected before giving up.
        Reclaim();
        free = std::find_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.reserved; });
    }
    if (free == slots_.end()) {
        Log::Warning(fmt::format("AudioSystem: all {0} voices are busy; '{1}' is not played", slots_.size(),
                                 clip->name()));
        return {};
    }
    Slot& slot = *free;
    // Raising the generation makes every handle from the slot's previous play stale.
    const VoiceHandle voice{static_cast<int>(free - slots_.begin()), ++slot.generation};
    const std::int64_t startSample = options.startSample < 0 ? kWithBatch : options.startSample;
    slot.reserved = true;
    slot.stopped = false;
    slot.paused = false;
    slot.startSample = startSample;
    slot.requestedFrame = std::max<std::int64_t>(options.startFrame, 0);
    slot.requestSample = startSample;

    MixerCommand command;
    command.type = MixerCommandType::Start;
    command.voice = voice.slot;
    command.generation = voice.generation;
    command.sample = startSample;
    // The command carries a bare pointer; the slot's shared_ptr keeps the samples alive until
    // Reclaim sees the voice free.
    command.clip = clip.get();
    command.frame = slot.requestedFrame;
    command.volume = options.volume;
    command.loop = options.loop;
    batch_.push_back(command);
    slot.clip = std::move(clip);
    return voice;
}

void AudioSystem::Send(MixerCommandType type, VoiceHandle voice, float volume, bool loop,
                       std::int64_t frame) {
    MixerCommand command;
    command.type = type;
    command.voice = voice.slot;
    command.generation = voice.generation;
    command.sample = kWithBatch;
    command.volume = volume;
    command.loop = loop;
    command.frame = frame;
    batch_.push_back(command);
}

void AudioSystem::Stop(VoiceHandle voice, std::int64_t sample) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!IsActive(voice)) return;
    // The voice counts as inactive from here on, even if it sounds until a later `sample`. The
    // slot stays reserved, since the mixer still reads the clip.
    Find(voice)->stopped = true;
    Send(MixerCommandType::Stop, voice);
    if (sample >= 0) batch_.back().sample = sample;
}

void AudioSystem::Pause(VoiceHandle voice) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!IsActive(voice) || IsPaused(voice)) return;
    Find(voice)->paused = true;
    Send(MixerCommandType::Pause, voice);
}

void AudioSystem::Resume(VoiceHandle voice) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!IsActive(voice) || !IsPaused(voice)) return;
    Find(voice)->paused = false;
    Send(MixerCommandType::Resume, voice);
}

void AudioSystem::SetVolume(VoiceHandle voice, float volume) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (IsActive(voice)) Send(MixerCommandType::SetVolume, voice, volume);
}

void AudioSystem::SetLoop(VoiceHandle voice, bool loop) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (IsActive(voice)) Send(MixerCommandType::SetLoop, voice, 0, loop);
}

void AudioSystem::Seek(VoiceHandle voice, std::int64_t frame) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!IsActive(voice)) return;
    Slot* slot = Find(voice);
    slot->requestedFrame = std::clamp<std::int64_t>(frame, 0, slot->clip->lengthFrames());
    // Until the flush stamps this, Position answers with the requested frame instead of the
    // mixer's old position.
    slot->requestSample = kWithBatch;
    Send(MixerCommandType::Seek, voice, 0, false, slot->requestedFrame);
}

AudioSystem::Slot* AudioSystem::Find(VoiceHandle voice) {
    return const_cast<Slot*>(static_cast<const AudioSystem*>(this)->Find(voice));
}

// Null for a default handle, a slot out of range, a reclaimed voice or an older generation. A
// stopped voice is still found until it is reclaimed.
const AudioSystem::Slot* AudioSystem::Find(VoiceHandle voice) const {
    if (voice.slot < 0 || voice.slot >= static_cast<int>(slots_.size())) return nullptr;
    const Slot& slot = slots_[static_cast<size_t>(voice.slot)];
    if (!slot.reserved || slot.generation != voice.generation) return nullptr;
    return &slot;
}

bool AudioSystem::Ended(VoiceHandle voice) const {
    const VoiceReport report = mixer_.Report(voice.slot);
    return report.generation == voice.generation && report.state == VoiceState::Free;
}

bool AudioSystem::IsActive(VoiceHandle voice) const {
    const Slot* slot = Find(voice);
    return slot && !slot->stopped && !Ended(voice);
}

bool AudioSystem::IsPaused(VoiceHandle voice) const {
    const Slot* slot = Find(voice);
    return slot && slot->paused && IsActive(voice);
}

std::int64_t AudioSystem::Position(VoiceHandle voice) const {
    if (!IsActive(voice)) return 0;
    const Slot& slot = *Find(voice);
    // The rendered count first: the reports it covers were published before it.
    const std::int64_t rendered = mixer_.renderedFrames();
    const VoiceReport report = mixer_.Report(voice.slot);
    // Strictly greater, because a count of 11648 covers samples 0 to 11647: a request for sample
    // 11648 has not been rendered yet.
    const bool reached = slot.requestSample != kWithBatch && rendered > slot.requestSample;
    if (!reached || report.generation != voice.generation || report.state == VoiceState::Scheduled)
        return slot.requestedFrame;
    return report.position;
}

std::int64_t AudioSystem::StartSample(VoiceHandle voice) {
    const Slot* slot = Find(voice);
    if (!slot) return -1;
    return slot->startSample == kWithBatch ? BatchSample() : slot->startSample;
}

bool AudioSystem::StartSampleKnown(VoiceHandle voice) const {
    const Slot* slot = Find(voice);
    return slot && (slot->startSample != kWithBatch || batchSample_ != kWithBatch);
}

std::int64_t AudioSystem::NextBoundary(std::int64_t origin, std::int64_t period, std::int64_t sample) {
    if (sample <= origin || period <= 0) return std::max(origin, sample);
    // Rounds up to whole periods. With origin 1000 and period 400, sample 1500 gives (500 + 399) /
    // 400 = 2 cycles and so 1800, while 1400 is already on the grid and stays 1400.
    const std::int64_t cycles = (sample - origin + period - 1) / period;
    return origin + cycles * period;
}

}  // namespace engine
