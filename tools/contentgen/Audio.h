#pragma once
// Stereo sample buffers, the level rules every sound follows, and the WAV files the game loads.
#include <filesystem>
#include <vector>

namespace contentgen {

constexpr int kSampleRate = 48000;

using Mono = std::vector<float>;

// A stereo buffer in floats (nominally -1..1), kept until the very end so that levels are set once.
struct Track {
    std::vector<float> left;
    std::vector<float> right;

    explicit Track(int frames) : left(frames, 0.0f), right(frames, 0.0f) {}
    int frames() const { return static_cast<int>(left.size()); }
};

int framesOf(double seconds);

// Adds a mono sound at `start`, panned from -1 (left) to 1 (right) at equal power.
// What runs past the end is dropped: items are cut at their cycle.
void mixIn(Track& track, int start, const Mono& sound, float gain, float pan);
// Same, but what runs past the end wraps to the beginning: music loops play forever, so the last
// notes of the loop ring on into its first bar.
void mixInWrapped(Track& track, int start, const Mono& sound, float gain, float pan);

// Ramps the first and last frames to zero so that a restart or a loop wrap never clicks.
void fadeEdges(Track& track, int fadeInFrames, int fadeOutFrames);

// Scales so that the peak reaches `peakDb` or the RMS reaches `rmsDb`, whichever comes first:
// sparse drums are held by their peak, dense pads by their loudness, and both sit at one level.
void normalise(Track& track, float peakDb, float rmsDb);

float peakOf(const Track& track);

// 16-bit PCM, stereo, 48 kHz.
void writeWav(const std::filesystem::path& path, const Track& track);

}  // namespace contentgen
