/*
 * Decodes a complete in-memory stream into one interleaved float buffer. The input is checked
 * first, then the decoder is opened, its format read, and chunks are appended until no more frames
 * come. Failures before that loop throw, with ErrorText supplying the reason when opening fails.
 */
#include "engine/audio/OggVorbis.h"

#include <climits>
#include <memory>
#include <string>

#include <fmt/format.h>

// The decoder is header-only: this translation unit is the one that compiles its implementation.
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>

namespace engine {
namespace {

// Each phrase completes a sentence that begins "Ogg Vorbis: the data", so a new case must read on
// from those words.
std::string ErrorText(int error) {
    switch (error) {
        case VORBIS_outofmem:
            return "out of memory";
        case VORBIS_feature_not_supported:
            return "uses a feature the decoder does not support";
        case VORBIS_too_many_channels:
            return "has too many channels";
        case VORBIS_unexpected_eof:
            return "ends early";
        case VORBIS_invalid_setup:
            return "has an invalid setup header";
        case VORBIS_invalid_stream:
            return "is not a valid stream";
        case VORBIS_missing_capture_pattern:
            return "is not an Ogg stream";
        case VORBIS_invalid_first_page:
            return "has an invalid first page";
        case VORBIS_bad_packet_type:
            return "is not a Vorbis stream";
        default:
            return fmt::format("cannot be decoded (stb_vorbis error {0})", error);
    }
}

// Lets unique_ptr close the decoder on every way out, including the throws after opening.
struct CloseDecoder {
    void operator()(stb_vorbis* decoder) const { stb_vorbis_close(decoder); }
};

}  // namespace

PcmData DecodeOggVorbis(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) throw AudioDecodeError("Ogg Vorbis: the data is empty");
    // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        throw AudioDecodeError("Ogg Vorbis: the data is too large");

    int error = 0;
    std::unique_ptr<stb_vorbis, CloseDecoder> decoder(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!decoder) throw AudioDecodeError("Ogg Vorbis: the data " + ErrorText(error));

    const stb_vorbis_info info = stb_vorbis_get_info(decoder.get());
    if (info.channels < 1 || info.sample_rate < 1)
        throw AudioDecodeError("Ogg Vorbis: the stream has no audio");

    PcmData pcm;
    pcm.channels = info.channels;
    pcm.sampleRate = static_cast<int>(info.sample_rate);
    // The stream length counts samples per channel, hence the factor: 441000 stereo frames reserve
    // 882000 floats. This only saves reallocations; the loop decides the real length.
    pcm.samples.reserve(static_cast<size_t>(stb_vorbis_stream_length_in_samples(decoder.get())) *
                        static_cast<size_t>(info.channels));
    constexpr int kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames * info.channels));
    while (true) {
        // The last argument counts floats, while the result counts frames per channel. For stereo,
        // 8192 floats hold up to 4096 frames, so the insert multiplies back by the channel count.
        const int frames = stb_vorbis_get_samples_float_interleaved(
            decoder.get(), info.channels, chunk.data(), static_cast<int>(chunk.size()));
        if (frames <= 0) break;
        pcm.samples.insert(pcm.samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
    }
    return pcm;
}

}  // namespace engine
