/*
 * Turns WAV bytes into interleaved float samples and streams float samples out to a WAV file. Both
 * readers go through FindChunks, which walks the chunk list and has CheckSupported vet the format,
 * so the code after it can divide by the channel count and block alignment. DecodeWav then
 * converts the samples, while InspectWav only counts frames. On the writing side, Open puts down a
 * header with zero sizes, Write appends samples and keeps the totals, and Close goes back to write
 * the header again with them.
 */
#include "engine/audio/WavFile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "engine/core/BitCast.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t U16(std::span<const std::uint8_t> b, size_t at) {
    // Built byte by byte, so the value is little-endian on any host. There is no range check: the
    // caller must know that both bytes exist.
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> b, size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
bool IdIs(std::span<const std::uint8_t> b, size_t at, const char* id) {
    return std::memcmp(&b[at], id, 4) == 0;
}

struct FormatChunk {
    std::uint16_t tag = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bits = 0;
};

FormatChunk ParseFormat(std::span<const std::uint8_t> body) {
    if (body.size() < 16) throw AudioDecodeError("WAV: the fmt chunk is too short");
    FormatChunk f;
    f.tag = U16(body, 0);
    f.channels = U16(body, 2);
    f.sampleRate = static_cast<int>(std::min<std::uint32_t>(U32(body, 4), 0x7FFFFFFF));
    f.blockAlign = U16(body, 12);
    f.bits = U16(body, 14);
    if (f.tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (body.size() < 40) throw AudioDecodeError("WAV: the extensible fmt chunk is too short");
        f.tag = U16(body, 24);
    }
    return f;
}

// Scales integers to -1..1 and passes floats on unscaled. Relies on CheckSupported for the size: 4
// or 8 bytes for float, 1 to 4 for integers.
float Sample(const std::uint8_t* p, std::uint16_t tag, int bytes) {
    if (tag == kFormatFloat) {
        if (bytes == 4) return BitCast<float>(U32({p, 4}, 0));
        std::uint64_t bitsValue = 0;
        for (int i = 7; i >= 0; --i)
            bitsValue = (bitsValue << 8) | p[i];
        return static_cast<float>(BitCast<double>(bitsValue));
    }
    switch (bytes) {
        case 1:
            return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
        case 2:
            return static_cast<std::int16_t>(U16({p, 2}, 0)) / 32768.0f;
        case 3: {
            // The three bytes go into the top of the word, so that the shift back down copies the
            // sign: 00 00 80 becomes 0x80000000, then -8388608, which gives -1.
            const std::int32_t v = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (p[2] << 24)) >> 8;
            return static_cast<float>(v / 8388608.0);
        }
        default:
            return static_cast<float>(static_cast<std::int32_t>(U32({p, 4}, 0)) / 2147483648.0);
    }
}

void CheckSupported(const FormatChunk& f) {
    if (f.channels < 1) throw AudioDecodeError("WAV: the file has no channels");
    if (f.sampleRate < 1) throw AudioDecodeError("WAV: the sample rate is zero");
    if (f.tag != kFormatPcm && f.tag != kFormatFloat)
        throw AudioDecodeError(fmt::format("WAV: format {0} is not supported (PCM and float only)", f.tag));
    // The channel count is already known to be at least 1 here, so the remainder is defined. A
    // zero alignment must go too, because the frame counts divide by it.
    if (f.blockAlign == 0 || f.blockAlign % f.channels != 0)
        throw AudioDecodeError("WAV: the block alignment does not match the channel count");
    // The container size decides the layout; `bits` may be smaller (24 valid bits in 32).
    const int bytes = f.blockAlign / f.channels;
    const bool intOk = f.tag == kFormatPcm && bytes >= 1 && bytes <= 4;
    const bool floatOk = f.tag == kFormatFloat && (bytes == 4 || bytes == 8);
    // Stereo with a block of 8 has 4-byte samples, so 24 valid bits pass; with a block of 4 they
    // would not fit into 2 bytes and are refused.
    if ((!intOk && !floatOk) || f.bits > bytes * 8)
        throw AudioDecodeError(fmt::format("WAV: {0}-bit {1} samples are not supported", f.bits,
                                           f.tag == kFormatFloat ? "float" : "integer"));
}

}  // namespace

namespace {

struct Chunks {
    FormatChunk format;
    std::uint64_t dataAt = 0;     // where the data chunk's body starts
    std::uint64_t dataBytes = 0;  // its size, cut to what the file holds
    std::uint64_t walkedTo = 0;   // where the walk stopped: the end of the file, or of `bytes`
};

// Walks the chunks of the first `bytes` of a file of `fileSize` bytes up to the data chunk.
Chunks FindChunks(std::span<const std::uint8_t> bytes, std::uint64_t fileSize) {
    if (bytes.size() < 12 || !IdIs(bytes, 0, "RIFF") || !IdIs(bytes, 8, "WAVE"))
        throw AudioDecodeError("WAV: not a RIFF/WAVE file");

    std::optional<FormatChunk> format;
    std::optional<Chunks> found;
    std::uint64_t at = 12;
    // The offset is 64-bit, so a declared size near 4 GiB carries the walk past the end instead of
    // wrapping round to an earlier chunk.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t declared = U32(bytes, at + 4);
        const std::uint64_t body = at + 8;
        // A truncated last chunk (a recording cut short) keeps what is there.
        const std::uint64_t length = std::min<std::uint64_t>(declared, fileSize - body);
        if (IdIs(bytes, at, "fmt "))
            format = ParseFormat(bytes.subspan(body, std::min<std::uint64_t>(length, bytes.size() - body)));
        // The walk goes on after this chunk, so the last data chunk wins and the fmt chunk may
        // follow it. That is why the format is filled in only after the loop.
        if (IdIs(bytes, at, "data")) found = Chunks{{}, body, length};
        // Steps by the declared size, not the cut one: a body of 5 bytes moves on by 6, and a
        // truncated chunk ends the walk.
        at = body + declared + (declared & 1u);  // chunks are padded to even sizes
    }
    if (!format) throw AudioDecodeError("WAV: the fmt chunk is missing");
    if (!found) throw AudioDecodeError("WAV: the data chunk is missing");
    CheckSupported(*format);
    found->format = *format;
    found->walkedTo = at;
    return *found;
}

}  // namespace

WavHeader InspectWav(std::span<const std::uint8_t> head, std::uint64_t fileSize) {
    // FindChunks subtracts offsets inside `head` from the file size; a smaller size would wrap to
    // a huge length.
    fileSize = std::max<std::uint64_t>(fileSize, head.size());
    const Chunks chunks = FindChunks(head, fileSize);
    // A chunk after the data that lies beyond `head` could be another data chunk.
    if (chunks.walkedTo + 8 <= fileSize) throw AudioDecodeError("WAV: the chunks run past the bytes read");
    return {
        chunks.format.channels, chunks.format.sampleRate,
        static_cast<std::int64_t>(chunks.dataBytes / static_cast<std::uint64_t>(chunks.format.blockAlign))};
}

PcmData DecodeWav(std::span<const std::uint8_t> bytes) {
    const Chunks chunks = FindChunks(bytes, bytes.size());
    const FormatChunk& format = chunks.format;
    // In range because FindChunks cut the length to the bytes that follow the chunk header.
    const std::span<const std::uint8_t> data = bytes.subspan(chunks.dataAt, chunks.dataBytes);
    const int sampleBytes = format.blockAlign / format.channels;
    const size_t frames = data.size() / static_cast<size_t>(format.blockAlign);
    PcmData pcm;
    pcm.channels = format.channels;
    pcm.sampleRate = format.sampleRate;
    pcm.samples.resize(frames * static_cast<size_t>(format.channels));
    const std::uint8_t* p = data.data();
    // The sample count comes from whole frames, so the pointer stays inside the data and an
    // incomplete last frame is dropped.
    for (float& s : pcm.samples) {
        s = Sample(p, format.tag, sampleBytes);
        p += sampleBytes;
    }
    return pcm;
}

namespace {

void PutU16(std::uint8_t*& p, std::uint32_t v) {
    *p++ = static_cast<std::uint8_t>(v);
    *p++ = static_cast<std::uint8_t>(v >> 8);
}
void PutU32(std::uint8_t*& p, std::uint32_t v) {
    PutU16(p, v & 0xFFFF);
    PutU16(p, v >> 16);
}
void PutId(std::uint8_t*& p, const char* id) {
    std::memcpy(p, id, 4);
    p += 4;
}

int BytesPerSample(WavFormat format) {
    return format == WavFormat::Pcm16 ? 2 : 4;
}
// Float files carry an 18-byte fmt chunk and a fact chunk, as non-PCM WAV requires.
std::uint32_t HeaderBytes(WavFormat format) {
    // Pcm16 is 12 bytes of RIFF/WAVE, 24 of fmt and 8 of data header. Float32 is 12 + 26 + 12 for
    // fact + 8. WriteHeader must fill exactly this many, since samples follow directly.
    return format == WavFormat::Pcm16 ? 44 : 58;
}
constexpr std::uint64_t kMaxRiffBytes = 0xFFFFFFFFull;

}  // namespace

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::string& path, int channels, int sampleRate, WavFormat format) {
    // A file still open is finished first, while the path, format and totals still describe it.
    Close();
    // An earlier file is written over in place and cut to the new length by Close: truncating a
    // long file at once would make the caller wait while the file system frees its blocks.
    std::error_code ignored;
    overwriting_ = std::filesystem::is_regular_file(path, ignored);
    // Adding `in` keeps the old contents, where `out` alone would truncate; but that mode needs an
    // existing file, hence the test above.
    file_.open(path, overwriting_ ? std::ios::binary | std::ios::in | std::ios::out
                                  : std::ios::binary | std::ios::out | std::ios::trunc);
    if (!file_) {
        Log::Error(fmt::format("WavWriter: cannot create '{0}'", path));
        return false;
    }
    path_ = path;
    channels_ = channels;
    sampleRate_ = sampleRate;
    format_ = format;
    framesWritten_ = 0;
    dataBytes_ = 0;
    full_ = false;
    // Reserves the header's space with zero sizes, so that samples can be appended before their
    // number is known.
    WriteHeader();
    return static_cast<bool>(file_);
}

void WavWriter::WriteHeader() {
    std::array<std::uint8_t, 58> header{};
    std::uint8_t* p = header.data();
    const std::uint32_t bytes = static_cast<std::uint32_t>(BytesPerSample(format_));
    const std::uint32_t blockAlign = bytes * static_cast<std::uint32_t>(channels_);
    const std::uint32_t total = HeaderBytes(format_);
    PutId(p, "RIFF");
    // The RIFF size leaves out its own id and size field: 1000 data bytes of Pcm16 give 44 - 8 +
    // 1000 = 1036.
    PutU32(p, total - 8 + dataBytes_);
    PutId(p, "WAVE");
    PutId(p, "fmt ");
    PutU32(p, format_ == WavFormat::Pcm16 ? 16 : 18);
    PutU16(p, format_ == WavFormat::Pcm16 ? kFormatPcm : kFormatFloat);
    PutU16(p, static_cast<std::uint32_t>(channels_));
    PutU32(p, static_cast<std::uint32_t>(sampleRate_));
    PutU32(p, static_cast<std::uint32_t>(sampleRate_) * blockAlign);
    PutU16(p, blockAlign);
    PutU16(p, bytes * 8);
    if (format_ == WavFormat::Float32) {
        PutU16(p, 0);  // no extension bytes
        PutId(p, "fact");
        PutU32(p, 4);
        PutU32(p, static_cast<std::uint32_t>(framesWritten_));
    }
    PutId(p, "data");
    PutU32(p, dataBytes_);
    file_.write(reinterpret_cast<const char*>(header.data()), total);
}

void WavWriter::Write(std::span<const float> samples) {
    if (!file_.is_open() || full_) return;
    const size_t frameBytes = static_cast<size_t>(BytesPerSample(format_) * channels_);
    // What the 32-bit sizes still allow. An empty stereo Pcm16 file has room for 4294967251 bytes,
    // which is 1073741812 whole frames of 4 bytes.
    const std::uint64_t room = kMaxRiffBytes - HeaderBytes(format_) - dataBytes_;
    size_t frames = samples.size() / static_cast<size_t>(channels_);
    if (frames * frameBytes > room) {
        frames = room / frameBytes;
        // Stays set until the next Open, so the warning comes once and later calls return at the
        // top.
        full_ = true;
        Log::Warning(
            fmt::format("WavWriter: '{0}' reached the 4 GiB limit of WAV; the rest is dropped", path_));
    }
    const size_t count = frames * static_cast<size_t>(channels_);
    // The size must be a multiple of both sample sizes, 2 and 4: the flush below waits for an
    // exactly full buffer, and a sample must not straddle its end.
    std::array<std::uint8_t, 4096> chunk;
    size_t used = 0;
    for (size_t i = 0; i < count; ++i) {
        std::uint8_t* p = chunk.data() + used;
        if (format_ == WavFormat::Pcm16) {
            const float clipped = std::clamp(samples[i], -1.0f, 1.0f);
            // Scaling by 32768 mirrors Sample, so 16-bit values survive a round trip. -1 gives
            // -32768, while 1 gives 32768 and needs the second clamp to become 32767.
            const long v = std::clamp(std::lrint(clipped * 32768.0f), -32768L, 32767L);
            PutU16(p, static_cast<std::uint32_t>(v) & 0xFFFF);
        } else {
            PutU32(p, BitCast<std::uint32_t>(samples[i]));
        }
        used = static_cast<size_t>(p - chunk.data());
        if (used == chunk.size()) {
            file_.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(used));
            used = 0;
        }
    }
    file_.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(used));
    // The totals grow even when a write failed; the stream keeps its error state, and Close reads
    // it.
    framesWritten_ += static_cast<std::int64_t>(frames);
    dataBytes_ += static_cast<std::uint32_t>(frames * frameBytes);
}

bool WavWriter::Close() {
    if (!file_.is_open()) return true;
    file_.seekp(0);
    WriteHeader();
    bool ok = static_cast<bool>(file_);
    file_.close();
    // Done after closing, so that buffered samples are in the file before it is cut. An old file
    // of 10044 bytes that received 1000 bytes of Pcm16 ends at 1044; a newly created file has no
    // old tail.
    if (ok && overwriting_) {
        std::error_code error;
        std::filesystem::resize_file(path_, HeaderBytes(format_) + dataBytes_, error);
        ok = !error;
    }
    if (!ok) Log::Error(fmt::format("WavWriter: writing '{0}' failed", path_));
    return ok;
}

bool WriteWavFile(const std::string& path, std::span<const float> samples, int channels, int sampleRate,
                  WavFormat format) {
    WavWriter writer;
    if (!writer.Open(path, channels, sampleRate, format)) return false;
    writer.Write(samples);
    // Closed here rather than by the destructor, which would drop the result.
    return writer.Close();
}

}  // namespace engine
