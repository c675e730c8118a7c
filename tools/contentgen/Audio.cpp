/*
 * Sounds are summed as floats into a Track with a gain and a pan, can then be faded and levelled
 * there, and become 16-bit samples only when writeWav() stores them. Both mixers add to what the
 * track already holds, so layers build up over repeated calls. A sum may pass 1 on the way;
 * normalise() has to come before writeWav() to bring it back, because the conversion to 16 bits
 * cuts off whatever lies outside -1..1.
 */
#include "Audio.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace contentgen {

namespace {

void panGains(float pan, float& left, float& right) {
    // Maps -1..1 onto a quarter turn: -1 gives gains 1.414 and 0, 0 gives 1 and 1, 1 gives 0 and
    // 1.414. The squares always add up to 2.
    const float angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * 3.14159265f;
    // Equal power, scaled so that the centre keeps unit gain on both sides.
    left = std::cos(angle) * 1.41421356f;
    right = std::sin(angle) * 1.41421356f;
}

void putU32(std::ofstream& out, std::uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                           static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    out.write(bytes, 4);
}

void putU16(std::ofstream& out, std::uint16_t v) {
    const char bytes[2] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
    out.write(bytes, 2);
}

std::int16_t toPcm16(float x) {
    // Without the clamp a loud sample would not fit the integer type. Scaling by 32767 keeps both
    // ends symmetric, so -1 becomes -32767.
    const float scaled = std::round(std::clamp(x, -1.0f, 1.0f) * 32767.0f);
    return static_cast<std::int16_t>(scaled);
}

}  // namespace

int framesOf(double seconds) {
    return static_cast<int>(std::lround(seconds * kSampleRate));
}

void mixIn(Track& track, int start, const Mono& sound, float gain, float pan) {
    float gl = 0.0f;
    float gr = 0.0f;
    panGains(pan, gl, gr);
    const int end = std::min<int>(track.frames(), start + static_cast<int>(sound.size()));
    // A negative start skips the sound's opening samples: with start -100, the first one heard is
    // sound[100], at frame 0.
    for (int i = std::max(0, start); i < end; ++i) {
        const float s = sound[i - start] * gain;
        track.left[i] += s * gl;
        track.right[i] += s * gr;
    }
}

void mixInWrapped(Track& track, int start, const Mono& sound, float gain, float pan) {
    float gl = 0.0f;
    float gr = 0.0f;
    panGains(pan, gl, gr);
    const int frames = track.frames();
    for (std::size_t i = 0; i < sound.size(); ++i) {
        // In a track of 1000 frames, a sound started at 900 puts its sample 150 on frame 50. A
        // sound longer than the track goes round again and adds to itself. The start must not be
        // negative and the track must not be empty.
        const int at = static_cast<int>((start + static_cast<long>(i)) % frames);
        const float s = sound[i] * gain;
        track.left[at] += s * gl;
        track.right[at] += s * gr;
    }
}

void fadeEdges(Track& track, int fadeInFrames, int fadeOutFrames) {
    const int frames = track.frames();
    for (int i = 0; i < fadeInFrames && i < frames; ++i) {
        // The ramp reaches 1 just after its last frame. A length of 0 skips the loop, so nothing
        // is divided by zero.
        const float g = static_cast<float>(i) / static_cast<float>(fadeInFrames);
        track.left[i] *= g;
        track.right[i] *= g;
    }
    for (int i = 0; i < fadeOutFrames && i < frames; ++i) {
        // i = 0 is the last frame, which ends at exactly zero, like the first.
        const float g = static_cast<float>(i) / static_cast<float>(fadeOutFrames);
        track.left[frames - 1 - i] *= g;
        track.right[frames - 1 - i] *= g;
    }
}

float peakOf(const Track& track) {
    float peak = 0.0f;
    for (int i = 0; i < track.frames(); ++i) {
        peak = std::max({peak, std::abs(track.left[i]), std::abs(track.right[i])});
    }
    return peak;
}

void normalise(Track& track, float peakDb, float rmsDb) {
    double sumSquares = 0.0;
    for (int i = 0; i < track.frames(); ++i) {
        sumSquares += track.left[i] * track.left[i] + track.right[i] * track.right[i];
    }
    const double rms = std::sqrt(sumSquares / (2.0 * std::max(1, track.frames())));
    const float peak = peakOf(track);
    // Silence has no level to scale from, and dividing by it would give an infinite gain.
    if (peak <= 0.0f || rms <= 0.0) {
        return;
    }
    const double byPeak = std::pow(10.0, peakDb / 20.0) / peak;
    const double byRms = std::pow(10.0, rmsDb / 20.0) / rms;
    // The smaller gain breaks neither limit. With peak 0.5, RMS 0.1 and targets of 0 dB and -20
    // dB, the peak allows 2 but the RMS only 1, so 1 is used.
    const float gain = static_cast<float>(std::min(byPeak, byRms));
    for (int i = 0; i < track.frames(); ++i) {
        track.left[i] *= gain;
        track.right[i] *= gain;
    }
}

void writeWav(const std::filesystem::path& path, const Track& track) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
    constexpr std::uint16_t kChannels = 2;
    constexpr std::uint16_t kBits = 16;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(track.frames()) * kChannels * (kBits / 8);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36.
    putU32(out, 36 + dataBytes);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    putU32(out, 16);
    putU16(out, 1);  // integer PCM
    putU16(out, kChannels);
    putU32(out, kSampleRate);
    putU32(out, kSampleRate * kChannels * (kBits / 8));
    putU16(out, kChannels * (kBits / 8));
    putU16(out, kBits);
    out.write("data", 4);
    putU32(out, dataBytes);
    std::vector<std::int16_t> pcm(static_cast<std::size_t>(track.frames()) * kChannels);
    for (int i = 0; i < track.frames(); ++i) {
        pcm[2 * i] = toPcm16(track.left[i]);
        pcm[2 * i + 1] = toPcm16(track.right[i]);
    }
    static_assert(std::endian::native == std::endian::little,
                  "WAV samples are written as they lie in memory");
    out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    if (!out) {
        throw std::runtime_error("write failed: " + path.string());
    }
}

}  // namespace contentgen
