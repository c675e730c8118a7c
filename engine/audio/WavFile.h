#pragma once
// RIFF/WAVE reading and writing. Reads integer PCM of 8, 16, 24 and 32 bits and float of 32 and
// 64 bits (plain or WAVE_FORMAT_EXTENSIBLE); writes 16-bit PCM or 32-bit float, streaming, so a
// whole session can be recorded without holding it in memory.
// Any thread; one WavWriter belongs to one thread at a time.
#include <cstdint>
#include <fstream>
#include <span>
#include <string>

#include "engine/audio/PcmData.h"

namespace engine {

// Throws AudioDecodeError when the bytes are not a WAV file this reader supports.
PcmData DecodeWav(std::span<const std::uint8_t> bytes);

// A WAV file's layout without its samples: `head` is the start of a file of `fileSize` bytes and
// must reach past the data chunk's header. Frames count what the file holds, as DecodeWav reads
// them. Throws AudioDecodeError as DecodeWav does, and when the data chunk lies beyond `head`.
struct WavHeader {
    int channels = 0;
    int sampleRate = 0;
    std::int64_t frames = 0;
};
WavHeader InspectWav(std::span<const std::uint8_t> head, std::uint64_t fileSize);

enum class WavFormat { Pcm16, Float32 };

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();                          // closes, so the header always gets its final sizes
    WavWriter(const WavWriter&) = delete;  // deleted on purpose: one writer owns the file
    WavWriter& operator=(const WavWriter&) = delete;

    // False (and logged) when the file cannot be created. A file already at `path` is written
    // over, and Close cuts it to what was written.
    bool Open(const std::string& path, int channels, int sampleRate, WavFormat format);
    // Interleaved frames of the channel count given to Open. Pcm16 clips samples to [-1, 1].
    void Write(std::span<const float> samples);
    // Writes the final sizes into the header. False when any write failed.
    bool Close();

    bool isOpen() const { return file_.is_open(); }
    std::int64_t framesWritten() const { return framesWritten_; }

private:
    void WriteHeader();

    std::ofstream file_;
    std::string path_;
    int channels_ = 0;
    int sampleRate_ = 0;
    WavFormat format_ = WavFormat::Float32;
    std::int64_t framesWritten_ = 0;
    std::uint32_t dataBytes_ = 0;
    bool full_ = false;  // RIFF sizes are 32-bit: the writer stops at 4 GiB rather than corrupt the file
    bool overwriting_ = false;  // an earlier file is written over and cut to length at Close
};

// Writes a whole buffer at once; false (and logged) on failure.
bool WriteWavFile(const std::string& path, std::span<const float> samples, int channels, int sampleRate,
                  WavFormat format);

}  // namespace engine
