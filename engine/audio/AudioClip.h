#pragma once
// A sound's samples: float PCM frames, interleaved, mono or stereo, at one sample rate. A clip
// never changes once made, so the mixer reads it from its own thread without locks; it is shared
// as std::shared_ptr<const AudioClip>.
// Any thread may make, load or read clips.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/PcmData.h"

namespace engine {

// The mixer's rate unless the host picks another; loaders convert to it by default.
inline constexpr int kDefaultMixRate = 48000;

// What a file holds, read without decoding it: the clip Load would make has this name, these
// channels and rate, and this many frames.
struct AudioClipInfo {
    std::string name;
    int channels = 0;
    int sampleRate = 0;
    std::int64_t lengthFrames = 0;
    double lengthSeconds() const { return static_cast<double>(lengthFrames) / sampleRate; }
};

class AudioClip {
public:
    // Throws std::invalid_argument unless channels is 1 or 2, the rate is positive and the
    // samples hold whole frames.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                        int channels, int sampleRate);

    // Decoders. The result is resampled to `targetRate` when the data's rate differs (0 keeps
    // the data's rate). They throw AudioDecodeError on data they cannot read, on a file that
    // cannot be opened and on more than two channels.
    static std::shared_ptr<const AudioClip> DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                                      int targetRate = kDefaultMixRate);
    static std::shared_ptr<const AudioClip> DecodeOggVorbis(std::string name,
                                                            std::span<const std::uint8_t> bytes,
                                                            int targetRate = kDefaultMixRate);
    // By extension, .wav or .ogg; the clip is named after the file without its extension.
    static std::shared_ptr<const AudioClip> Load(const std::string& path, int targetRate = kDefaultMixRate);
    // What Load(path, targetRate) would make, from the first bytes of a .wav file. Absent when
    // those bytes do not tell (an .ogg file, or a header longer than what is read); throws
    // AudioDecodeError when Load would on the same file for the same reason.
    static std::optional<AudioClipInfo> Inspect(const std::string& path, int targetRate = kDefaultMixRate);

    // A copy at another rate, by linear interpolation: good enough for game content authored at
    // the mixer's rate or near it, which is all that should reach this.
    std::shared_ptr<const AudioClip> Resampled(int sampleRate) const;
    // How many frames `frames` become at another rate.
    static std::int64_t ResampledLength(std::int64_t frames, int fromRate, int toRate);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::int64_t lengthFrames() const { return frames_; }
    // Seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return static_cast<double>(frames_) / sampleRate_; }
    // Interleaved: frame i, channel c is at [i * channels() + c].
    std::span<const float> samples() const { return samples_; }

private:
    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);
    static std::shared_ptr<const AudioClip> FromDecoded(std::string name, PcmData pcm, int targetRate);

    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int sampleRate_;
    std::int64_t frames_;
};

}  // namespace engine
