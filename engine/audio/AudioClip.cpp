/*
 * Turns WAV and Ogg Vorbis files, or samples already in memory, into immutable shared clips of
 * interleaved float samples, mono or stereo. Load picks a decoder by file extension; the decoded
 * PCM passes through FromDecoded, which resamples when a target rate is given, and FromSamples,
 * which checks the shape before a clip is built. Inspect answers for the length and rate of a WAV
 * file from its first bytes, without decoding samples. It shares ResampledLength with the
 * resampler, so both round lengths alike. Files that cannot be read or decoded raise
 * AudioDecodeError, while bad arguments raise std::invalid_argument.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/audio/OggVorbis.h"
#include "engine/audio/WavFile.h"

namespace engine {
namespace {

// The whole file in one read of its size.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    // Opening at the end makes tellg return the file's size, so the read position has to go back
    // to 0 before reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw AudioDecodeError(fmt::format("AudioClip: cannot open '{0}'", path));
    const std::streamoff size = in.tellg();
    if (size < 0) throw AudioDecodeError(fmt::format("AudioClip: cannot read '{0}'", path));
    std::vector<std::uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    // A read that ends early sets the fail bit and throws, so a partly filled buffer is never
    // returned. An empty file gives an empty vector.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw AudioDecodeError(fmt::format("AudioClip: cannot read '{0}'", path));
    return bytes;
}

// Lower case, with its dot.
std::string Extension(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    // tolower is undefined for negative values, hence the cast to unsigned char first.
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Linear interpolation on an exact rational step, so long clips do not drift against the rate.
std::vector<float> ResampleLinear(std::span<const float> in, int channels, int fromRate, int toRate) {
    const std::int64_t inFrames = static_cast<std::int64_t>(in.size()) / channels;
    if (inFrames == 0) return {};
    // The rounding in ResampledLength adds at most half an output frame, so the index computed
    // below stays under inFrames.
    const std::int64_t outFrames = AudioClip::ResampledLength(inFrames, fromRate, toRate);
    std::vector<float> out(static_cast<size_t>(outFrames * channels));
    for (std::int64_t i = 0; i < outFrames; ++i) {
        // Position i * fromRate / toRate is split into a whole input frame and a remainder. From
        // 22050 to 44100, i = 5 gives 110250 / 44100: frame 2 and a fraction of 0.5.
        const std::int64_t numerator = i * fromRate;
        const std::int64_t index = numerator / toRate;
        const float frac = static_cast<float>(numerator % toRate) / static_cast<float>(toRate);
        // The last input frame has no successor, so it is blended with itself and its value is
        // held.
        const std::int64_t next = std::min(index + 1, inFrames - 1);
        for (int c = 0; c < channels; ++c) {
            const float a = in[static_cast<size_t>(index * channels + c)];
            const float b = in[static_cast<size_t>(next * channels + c)];
            out[static_cast<size_t>(i * channels + c)] = a + (b - a) * frac;
        }
    }
    return out;
}

}  // namespace

// Divides by channels, so the count must be checked beforehand, as FromSamples does. The frame
// count reads the member samples_ because the parameter has been moved from; samples_ must
// therefore be declared before frames_.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(static_cast<std::int64_t>(samples_.size()) / channels) {}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                        int channels, int sampleRate) {
    if (channels != 1 && channels != 2)
        throw std::invalid_argument(
            fmt::format("AudioClip '{0}': {1} channels (1 or 2 supported)", name, channels));
    if (sampleRate <= 0)
        throw std::invalid_argument(fmt::format("AudioClip '{0}': sample rate {1}", name, sampleRate));
    // Needs the channel check above, since a count of 0 would divide by zero here. Five samples in
    // stereo are refused, six make three frames.
    if (samples.size() % static_cast<size_t>(channels) != 0)
        throw std::invalid_argument(fmt::format("AudioClip '{0}': the samples are not whole frames", name));
    return std::shared_ptr<const AudioClip>(
        new AudioClip(std::move(name), std::move(samples), channels, sampleRate));
}

// Tests the channel count ahead of FromSamples so that an unsupported file is reported as a decode
// error, not as a bad argument. A targetRate of 0 or less keeps the file's own rate.
std::shared_ptr<const AudioClip> AudioClip::FromDecoded(std::string name, PcmData pcm, int targetRate) {
    if (pcm.channels != 1 && pcm.channels != 2)
        throw AudioDecodeError(
            fmt::format("AudioClip '{0}': {1} channels (1 or 2 supported)", name, pcm.channels));
    auto clip = FromSamples(std::move(name), std::move(pcm.samples), pcm.channels, pcm.sampleRate);
    if (targetRate > 0 && targetRate != clip->sampleRate()) return clip->Resampled(targetRate);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                                      int targetRate) {
    try {
        // The name is copied, not moved, because the handler below still needs it for its message.
        return FromDecoded(name, engine::DecodeWav(bytes), targetRate);
    } catch (const AudioDecodeError& e) {
        throw AudioDecodeError(fmt::format("AudioClip '{0}': {1}", name, e.what()));
    }
}

std::shared_ptr<const AudioClip> AudioClip::DecodeOggVorbis(std::string name,
                                                            std::span<const std::uint8_t> bytes,
                                                            int targetRate) {
    try {
        return FromDecoded(name, engine::DecodeOggVorbis(bytes), targetRate);
    } catch (const AudioDecodeError& e) {
        throw AudioDecodeError(fmt::format("AudioClip '{0}': {1}", name, e.what()));
    }
}

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& path, int targetRate) {
    const std::filesystem::path file(path);
    const std::string extension = Extension(file);
    const std::string name = file.stem().string();
    // The extension is compared before the file is read, so an unsupported type costs no read.
    if (extension == ".wav") return DecodeWav(name, ReadFile(path), targetRate);
    if (extension == ".ogg") return DecodeOggVorbis(name, ReadFile(path), targetRate);
    throw AudioDecodeError(fmt::format("AudioClip: '{0}' is neither .wav nor .ogg", path));
}

std::optional<AudioClipInfo> AudioClip::Inspect(const std::string& path, int targetRate) {
    constexpr std::streamoff kHeadBytes = 64 * 1024;
    const std::filesystem::path file(path);
    if (Extension(file) != ".wav") return std::nullopt;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw AudioDecodeError(fmt::format("AudioClip: cannot open '{0}'", path));
    const std::streamoff size = in.tellg();
    if (size < 0) throw AudioDecodeError(fmt::format("AudioClip: cannot read '{0}'", path));
    // Reads at most 64 KiB: a file of 200,000 bytes gives a head of 65,536. InspectWav also gets
    // the full size, as the head alone does not show it.
    std::vector<std::uint8_t> head(static_cast<size_t>(std::min(size, kHeadBytes)));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size())))
        throw AudioDecodeError(fmt::format("AudioClip: cannot read '{0}'", path));
    AudioClipInfo info;
    info.name = file.stem().string();
    WavHeader layout;
    try {
        layout = InspectWav(head, static_cast<std::uint64_t>(size));
    } catch (const AudioDecodeError& e) {
        // A failure on a cut-off head is not final, so the caller gets no answer instead of an
        // error. In a smaller file the head was everything, and the error stands.
        if (size > kHeadBytes) return std::nullopt;  // the whole file may tell more
        throw AudioDecodeError(fmt::format("AudioClip '{0}': {1}", info.name, e.what()));
    }
    if (layout.channels != 1 && layout.channels != 2)
        throw AudioDecodeError(
            fmt::format("AudioClip '{0}': {1} channels (1 or 2 supported)", info.name, layout.channels));
    info.channels = layout.channels;
    info.sampleRate = layout.sampleRate;
    info.lengthFrames = layout.frames;
    // Reports the length and rate the clip would have after resampling to targetRate.
    if (targetRate > 0 && targetRate != info.sampleRate) {
        info.lengthFrames = ResampledLength(info.lengthFrames, info.sampleRate, targetRate);
        info.sampleRate = targetRate;
    }
    return info;
}

std::int64_t AudioClip::ResampledLength(std::int64_t frames, int fromRate, int toRate) {
    if (fromRate == toRate) return frames;
    // Adding half the divisor rounds to the nearest frame: 100 frames from 44100 to 48000 are
    // 108.84, giving 109. A very short clip can round down to 0 frames.
    return (frames * toRate + fromRate / 2) / fromRate;
}

std::shared_ptr<const AudioClip> AudioClip::Resampled(int sampleRate) const {
    if (sampleRate <= 0)
        throw std::invalid_argument(fmt::format("AudioClip '{0}': sample rate {1}", name_, sampleRate));
    // The new clip has its own samples; this one stays unchanged, so others sharing it are not
    // affected.
    return FromSamples(name_, ResampleLinear(samples_, channels_, sampleRate_, sampleRate), channels_,
                       sampleRate);
}

}  // namespace engine
