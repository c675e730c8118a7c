#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A report in one atomic word, so a reader never sees one voice's generation with another's
// position: generation in bits 48..63, state in 46..47, position in 0..45.
constexpr std::uint64_t kPositionMask = (std::uint64_t{1} << 46) - 1;

std::uint64_t Pack(std::uint16_t generation, VoiceState state, std::int64_t position) {
    const auto p = static_cast<std::uint64_t>(std::max<std::int64_t>(position, 0)) & kPositionMask;
    return (std::uint64_t{generation} << 48) | (static_cast<std::uint64_t>(state) << 46) | p;
}

VoiceReport Unpack(std::uint64_t word) {
    VoiceReport report;
    report.generation = static_cast<std::uint16_t>(word >> 48);
    report.state = static_cast<VoiceState>((word >> 46) & 3u);
    report.position = static_cast<std::int64_t>(word & kPositionMask);
    return report;
}

// The steady-gain loops run in whole chunks of kChunk floats of output: a loop of a fixed, small
// count that the compiler turns into vector instructions at -O2, whatever the block's length; the
// few floats left over go one at a time. The output block and a clip's samples never overlap
// (__restrict says so, which the vector code needs). Each output float still takes one multiply
// and one add in the same order as a plain loop, so the mix is the same to the bit.
constexpr int kChunk = 8;

// out += gain * in over interleaved stereo.
void AddStereo(float* __restrict out, const float* __restrict in, float gain, int frames) {
    const int count = 2 * frames;
    const int whole = count - count % kChunk;
    int k = 0;
    for (; k < whole; k += kChunk) {
        for (int j = 0; j < kChunk; ++j)
            out[k + j] += gain * in[k + j];
    }
    for (; k < count; ++k)
        out[k] += gain * in[k];
}

// The same for a mono clip: each sample goes to both channels.
void AddMono(float* __restrict out, const float* __restrict in, float gain, int frames) {
    constexpr int kFrames = kChunk / 2;
    const int whole = frames - frames % kFrames;
    int k = 0;
    for (; k < whole; k += kFrames) {
        for (int j = 0; j < kFrames; ++j) {
            const float s = gain * in[k + j];
            out[2 * (k + j)] += s;
            out[2 * (k + j) + 1] += s;
        }
    }
    for (; k < frames; ++k) {
        const float s = gain * in[k];
        out[2 * k] += s;
        out[2 * k + 1] += s;
    }
}

// Floats in one cache line.
constexpr size_t kLineFloats = 64 / sizeof(float);

}  // namespace

Mixer::Mixer(const MixerConfig& config)
    : sampleRate_(config.sampleRate),
      rampFrames_(std::max(1, static_cast<int>(std::lround(config.rampSeconds * config.sampleRate)))),
      voices_(static_cast<size_t>(std::max(1, config.voiceCount))),
      queue_(static_cast<size_t>(std::max(1, config.queueCapacity))),
      waiting_(2 * static_cast<size_t>(std::max(1, config.queueCapacity))),
      reports_(new std::atomic<std::uint64_t>[voices_.size()]) {
    for (size_t i = 0; i < voices_.size(); ++i)
        reports_[i].store(Pack(0, VoiceState::Free, 0));
}

Mixer::~Mixer() = default;

size_t Mixer::Submit(std::span<const MixerCommand> commands) {
    return queue_.Push(commands);
}

VoiceReport Mixer::Report(int voice) const {
    if (voice < 0 || voice >= voiceCount()) return {};
    return Unpack(reports_[static_cast<size_t>(voice)].load(std::memory_order_acquire));
}

void Mixer::Render(float* out, int frames) {
    TakeCommands();
    std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.0f);
    const std::int64_t blockStart = cursor_;
    const std::int64_t end = cursor_ + std::max(frames, 0);
    while (cursor_ < end) {
        // Split the block at each waiting command's sample, so it takes effect exactly there.
        while (waitingCount_ > 0 && waiting_[waitingHead_].sample <= cursor_) {
            Apply(waiting_[waitingHead_]);
            waitingHead_ = (waitingHead_ + 1) % waiting_.size();
            --waitingCount_;
        }
        const std::int64_t next = waitingCount_ > 0 ? std::min(end, waiting_[waitingHead_].sample) : end;
        MixSegment(out + 2 * (cursor_ - blockStart), cursor_, static_cast<int>(next - cursor_));
        cursor_ = next;
    }
    Publish();
    renderedFrames_.store(cursor_, std::memory_order_release);
}

void Mixer::TakeCommands() {
    MixerCommand command;
    while (queue_.Pop(command)) {
        if (command.voice < 0 || command.voice >= voiceCount()) continue;
        // Starts and stops carry their own sample and are kept by the voice, so a start can be
        // scheduled anywhere ahead without holding up the commands behind it.
        if (command.type == MixerCommandType::Start) {
            Start(command);
        } else if (command.type == MixerCommandType::Stop) {
            Stop(command);
        } else if (waitingCount_ == waiting_.size()) {
            Apply(command);  // no room to wait: early beats lost
        } else {
            waiting_[(waitingHead_ + waitingCount_) % waiting_.size()] = command;
            ++waitingCount_;
        }
    }
}

void Mixer::Start(const MixerCommand& command) {
    Voice& voice = voices_[static_cast<size_t>(command.voice)];
    voice = Voice{};
    voice.generation = command.generation;
    if (!command.clip) return;
    voice.clip = command.clip;
    voice.state = VoiceState::Scheduled;
    voice.loop = command.loop;
    voice.position = std::clamp<std::int64_t>(command.frame, 0, command.clip->lengthFrames());
    voice.startSample = command.sample;
    voice.gain = voice.gainTarget = std::max(command.volume, 0.0f);
}

void Mixer::Stop(const MixerCommand& command) {
    Voice& voice = voices_[static_cast<size_t>(command.voice)];
    if (voice.generation != command.generation || voice.state == VoiceState::Free) return;
    const bool neverSounds = voice.state == VoiceState::Scheduled && command.sample <= voice.startSample;
    if (neverSounds || voice.state == VoiceState::Paused) {
        End(voice);
        return;
    }
    voice.stopSample = std::min(voice.stopSample, command.sample);
}

void Mixer::Apply(const MixerCommand& command) {
    Voice& voice = voices_[static_cast<size_t>(command.voice)];
    if (voice.generation != command.generation || voice.state == VoiceState::Free) return;
    switch (command.type) {
        case MixerCommandType::Pause:
            // A voice paused before its start sample forgets the schedule; Resume starts it.
            if (voice.state == VoiceState::Scheduled) voice.state = VoiceState::Paused;
            if (voice.state == VoiceState::Playing && voice.fadeEnd == FadeEnd::None)
                BeginFade(voice, 0, FadeEnd::Pause);
            break;
        case MixerCommandType::Resume:
            if (voice.state == VoiceState::Paused) {
                voice.state = VoiceState::Playing;
                BeginFade(voice, 1, FadeEnd::None);
            } else if (voice.state == VoiceState::Playing && voice.fadeEnd == FadeEnd::Pause) {
                BeginFade(voice, 1, FadeEnd::None);
            }
            break;
        case MixerCommandType::SetVolume:
            SetGain(voice, std::max(command.volume, 0.0f));
            break;
        case MixerCommandType::SetLoop:
            voice.loop = command.loop;
            break;
        case MixerCommandType::Seek:
            voice.position = std::clamp<std::int64_t>(command.frame, 0, voice.clip->lengthFrames());
            break;
        case MixerCommandType::Start:
        case MixerCommandType::Stop:
            break;  // handled on arrival
    }
}

void Mixer::SetGain(Voice& voice, float target) {
    const bool silent = voice.state == VoiceState::Scheduled || voice.state == VoiceState::Paused;
    if (silent || target == voice.gain) {
        // Nothing sounds yet, so the new volume can apply without a ramp.
        voice.gain = voice.gainTarget = target;
        voice.gainFrames = 0;
        return;
    }
    voice.gainTarget = target;
    voice.gainFrames = rampFrames_;
    voice.gainStep = (target - voice.gain) / static_cast<float>(rampFrames_);
}

void Mixer::BeginFade(Voice& voice, float target, FadeEnd end) {
    voice.fadeTarget = target;
    voice.fadeEnd = end;
    // A fade that starts part way (a resume during a pause) keeps the full ramp's slope.
    const int frames =
        static_cast<int>(std::ceil(std::fabs(target - voice.fade) * static_cast<float>(rampFrames_)));
    if (frames == 0) {
        FinishFade(voice);
        return;
    }
    voice.fadeFrames = frames;
    voice.fadeStep = (target - voice.fade) / static_cast<float>(frames);
}

void Mixer::FinishFade(Voice& voice) {
    voice.fade = voice.fadeTarget;
    voice.fadeFrames = 0;
    const FadeEnd end = voice.fadeEnd;
    voice.fadeEnd = FadeEnd::None;
    if (end == FadeEnd::Pause) voice.state = VoiceState::Paused;
    if (end == FadeEnd::Free) End(voice);
}

void Mixer::End(Voice& voice) {
    voice.state = VoiceState::Free;
    voice.clip = nullptr;
}

void Mixer::MixSegment(float* out, std::int64_t start, int frames) {
    const std::int64_t end = start + frames;
    for (Voice* voice = NextToMix(voices_.data(), end); voice;) {
        Voice* const next = NextToMix(voice + 1, end);
        // A voice's samples are mostly not in the cache: each part of a clip is read once per pass
        // through it, and the loops of a mix are megabytes long. The processor finds a voice's
        // stream only after its first misses, so the next voice's samples are asked for while the
        // current one is added up.
        // NOTE: the loop stays here rather than in a helper of its own: GCC takes a function that
        // only prefetches for one without effect and drops the calls to it.
        if (next) {
            const std::span<const float> ahead = NextSamples(*next, frames);
            const float* const from = ahead.data();
            const size_t count = ahead.size();
#pragma GCC unroll 4
            for (size_t k = 0; k < count; k += kLineFloats)
                __builtin_prefetch(from + k);
            if (count > 0) __builtin_prefetch(from + count - 1);
        }
        MixVoice(*voice, out, start, frames);
        voice = next;
    }
}

Mixer::Voice* Mixer::NextToMix(Voice* from, std::int64_t segmentEnd) {
    Voice* const last = voices_.data() + voices_.size();
    for (Voice* voice = from; voice != last; ++voice) {
        if (voice->state == VoiceState::Scheduled || voice->state == VoiceState::Playing) return voice;
        if (voice->state == VoiceState::Paused && voice->stopSample < segmentEnd)
            End(*voice);  // stopped after it was asked to pause: it is silent already
    }
    return nullptr;
}

std::span<const float> Mixer::NextSamples(const Voice& voice, int frames) {
    if (voice.state != VoiceState::Playing) return {};  // a scheduled voice may not sound yet
    const auto channels = static_cast<size_t>(voice.clip->channels());
    const std::int64_t count = std::min<std::int64_t>(frames, voice.clip->lengthFrames() - voice.position);
    return voice.clip->samples().subspan(static_cast<size_t>(voice.position) * channels,
                                         static_cast<size_t>(std::max<std::int64_t>(count, 0)) * channels);
}

bool Mixer::BeginScheduled(Voice& voice, std::int64_t start, int frames, int& offset) {
    if (voice.startSample >= start + frames) return false;
    voice.state = VoiceState::Playing;
    if (voice.startSample >= start) {
        offset = static_cast<int>(voice.startSample - start);
        return true;
    }
    // Arrived late: play as if it had started on time, so it stays on its grid.
    lateStarts_.fetch_add(1, std::memory_order_relaxed);
    const std::int64_t missed = start - voice.startSample;
    const std::int64_t length = voice.clip->lengthFrames();
    if (voice.loop && length > 0) {
        voice.position = (voice.position + missed) % length;
    } else {
        voice.position = std::min(voice.position + missed, length);
    }
    offset = 0;
    return true;
}

void Mixer::MixVoice(Voice& voice, float* out, std::int64_t start, int frames) {
    int i = 0;
    if (voice.state == VoiceState::Scheduled && !BeginScheduled(voice, start, frames, i)) return;
    const std::int64_t length = voice.clip->lengthFrames();
    WrapOrEnd(voice);  // a seek to the end, or a start there
    while (i < frames && voice.state == VoiceState::Playing) {
        const std::int64_t now = start + i;
        const bool stopping = voice.fadeEnd == FadeEnd::Free;
        if (!stopping && voice.stopSample <= now) {
            BeginFade(voice, 0, FadeEnd::Free);
            continue;
        }
        std::int64_t n = std::min<std::int64_t>(frames - i, length - voice.position);
        if (!stopping) n = std::min(n, voice.stopSample - now);
        if (voice.gainFrames > 0) n = std::min<std::int64_t>(n, voice.gainFrames);
        if (voice.fadeFrames > 0) n = std::min<std::int64_t>(n, voice.fadeFrames);
        const int count = static_cast<int>(n);
        MixFrames(voice, out + 2 * i, count);
        voice.position += count;
        i += count;
        if (voice.gainFrames > 0) {
            voice.gainFrames -= count;
            if (voice.gainFrames == 0) voice.gain = voice.gainTarget;
        }
        if (voice.fadeFrames > 0) {
            voice.fadeFrames -= count;
            if (voice.fadeFrames == 0) FinishFade(voice);
        }
        WrapOrEnd(voice);
    }
}

void Mixer::WrapOrEnd(Voice& voice) {
    if (voice.state == VoiceState::Free || voice.position < voice.clip->lengthFrames()) return;
    // The wrap costs no frame, so loops stay sample-exact; it happens at once so that reports
    // never show a position past the clip, and a one-shot's end is reported in its own block.
    if (voice.loop && voice.clip->lengthFrames() > 0) {
        voice.position = 0;
    } else {
        End(voice);
    }
}

void Mixer::MixFrames(Voice& voice, float* out, int frames) {
    const int channels = voice.clip->channels();
    const float* in = voice.clip->samples().data() + voice.position * channels;
    if (voice.gainFrames == 0 && voice.fadeFrames == 0) {
        // Steady gain: the common case, kept to a plain multiply-add.
        const float g = voice.gain * voice.fade;
        if (g == 0.0f) return;  // muted voices keep their position and cost nothing else
        if (channels == 2) {
            AddStereo(out, in, g, frames);
        } else {
            AddMono(out, in, g, frames);
        }
        return;
    }
    // Ramping: each frame moves by at most one step of the ramp.
    const float gainStep = voice.gainFrames > 0 ? voice.gainStep : 0.0f;
    const float fadeStep = voice.fadeFrames > 0 ? voice.fadeStep : 0.0f;
    float gain = voice.gain;
    float fade = voice.fade;
    for (int k = 0; k < frames; ++k) {
        gain += gainStep;
        fade += fadeStep;
        const float g = gain * fade;
        const float left = in[k * channels];
        const float right = in[k * channels + channels - 1];
        out[2 * k] += g * left;
        out[2 * k + 1] += g * right;
    }
    voice.gain = gain;
    voice.fade = fade;
}

void Mixer::Publish() {
    for (size_t i = 0; i < voices_.size(); ++i) {
        const Voice& voice = voices_[i];
        reports_[i].store(Pack(voice.generation, voice.state, voice.position), std::memory_order_release);
    }
}

}  // namespace engine
