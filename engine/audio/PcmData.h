#pragma once
// Decoded sound before it becomes a clip, and the one error every decoder throws.
// Plain values: any thread.
#include <stdexcept>
#include <vector>

namespace engine {

// The data is not a sound this engine can read (wrong format, truncated, unsupported encoding).
class AudioDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PcmData {
    std::vector<float> samples;  // interleaved frames, nominally in [-1, 1]
    int channels = 0;
    int sampleRate = 0;
};

}  // namespace engine
