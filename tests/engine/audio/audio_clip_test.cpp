/*
 * Builds WAV files byte by byte in memory and checks what AudioClip makes of them: exact sample
 * values, or a decode error whose text names the clip and the cause. The same writer feeds the
 * tests that compare inspecting a file with loading it, which go through real files in a temporary
 * directory. Other tests write clips with WriteWavFile and read them back, resample them, and
 * decode Ogg Vorbis data that is either encoded on the spot or deliberately damaged. A target rate
 * of 0 keeps the source's own rate, so wherever samples are compared exactly no resampling comes
 * between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "World.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "vorbis_test_encoder.h"

using namespace engine;
using testing_support::TempDir;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits, low byte first as RIFF wants them; higher bits are dropped. 0xFFFE
// becomes FE FF.
void Put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, so the four bytes come out little-endian: 48000 is 0xBB80 and becomes 80 BB 00
// 00.
void Put32(Bytes& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
// Copies exactly four characters and no terminator, so a shorter id needs its padding spelled out,
// as in "fmt " with its trailing space.
void PutId(Bytes& b, const char* id) {
    b.insert(b.end(), id, id + 4);
}

// The defaults describe plain 16-bit mono PCM, so a test names only the fields in which it
// differs. validBits reaches the file only when extensible is set; otherwise the sample width
// comes from containerBytes alone.
struct WavLayout {
    std::uint16_t tag = 1;
    int channels = 1;
    int containerBytes = 2;
    int validBits = 16;
    bool extensible = false;
    bool oddChunkBeforeData = false;
    bool withFormat = true;
    bool withData = true;
    std::uint32_t declaredDataBytes = 0;  // 0: the real size
};

// Writes the chunks in the order format, odd chunk, data, leaving out those the layout turns off.
// The body is built first because the RIFF header in front of it has to state its size. The data
// bytes are copied as given, with no check that they fill whole frames.
Bytes MakeWav(const WavLayout& w, const Bytes& data) {
    Bytes body = {'W', 'A', 'V', 'E'};
    if (w.withFormat) {
        PutId(body, "fmt ");
        // The extensible form adds 24 bytes to the basic 16: a 2-byte size field and the 22 bytes
        // it counts.
        Put32(body, w.extensible ? 40 : 16);
        // 0xFFFE marks the extensible form; the real format tag then moves into the sub-format
        // below.
        Put16(body, w.extensible ? 0xFFFE : w.tag);
        Put16(body, static_cast<std::uint32_t>(w.channels));
        Put32(body, 48000);
        // Bytes per second, then bytes per frame. Stereo 24-bit gives 48000 * 2 * 3 = 288000 and 2
        // * 3 = 6.
        Put32(body, static_cast<std::uint32_t>(48000 * w.channels * w.containerBytes));
        Put16(body, static_cast<std::uint32_t>(w.channels * w.containerBytes));
        Put16(body, static_cast<std::uint32_t>(w.containerBytes * 8));
        if (w.extensible) {
            // Counts what follows in this chunk: 2 bytes of valid bits, 4 of channel mask, and 16
            // of sub-format (the tag and the 14 bytes after it).
            Put16(body, 22);
            Put16(body, static_cast<std::uint32_t>(w.validBits));
            Put32(body, 0);
            Put16(body, w.tag);  // the sub-format GUID begins with the format tag
            const std::uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                           0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
            body.insert(body.end(), rest, rest + 14);
        }
    }
    if (w.oddChunkBeforeData) {
        PutId(body, "LIST");
        // The size counts the three bytes without their pad. A reader that skips only three lands
        // on the pad byte and misses the data chunk's id.
        Put32(body, 3);
        body.insert(body.end(), {'a', 'b', 'c', 0});  // three bytes and the pad byte
    }
    if (w.withData) {
        PutId(body, "data");
        // A non-zero declared size can promise more than the file holds, which is how the
        // truncated cases are made.
        Put32(body, w.declaredDataBytes ? w.declaredDataBytes : static_cast<std::uint32_t>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
    }
    Bytes file = {'R', 'I', 'F', 'F'};
    // Covers "WAVE" and the chunks really written, so it stays true to the file even when the data
    // chunk declares too much.
    Put32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Shifting the bits out from the lowest byte up gives little-endian data whatever the byte order
// of the host.
Bytes DoubleBytes(std::initializer_list<double> values) {
    Bytes b;
    for (double v : values) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            b.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    return b;
}

// One sample layout with its raw data bytes and the interleaved floats they must decode to.
struct DecodeCase {
    std::string name;
    WavLayout layout;
    Bytes data;
    std::vector<float> expected;
};
// GoogleTest finds this overload by argument lookup and prints the name in its messages, not a
// dump of the bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class WavDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(WavDecoding, ReadsEachSampleLayoutToTheSameScale) {
    const DecodeCase& c = GetParam();
    // Rate 0 leaves the samples as decoded, so the comparison below sees the conversion to float
    // and nothing else.
    const auto clip = AudioClip::DecodeWav("case", MakeWav(c.layout, c.data), 0);
    EXPECT_EQ(clip->channels(), c.layout.channels);
    EXPECT_EQ(clip->sampleRate(), 48000);
    // Exact equality is sound here because each expected value is a binary fraction that a float
    // holds without rounding.
    EXPECT_EQ(std::vector<float>(clip->samples().begin(), clip->samples().end()), c.expected);
}

// Integer samples are divided by their negative full scale. 8-bit data is centred on 0x80 first:
// 0xC0 gives (192 - 128) / 128 = 0.5. In 16 bits 0x4000 / 32768 gives 0.5 too. The 24 valid bits
// in a 32-bit container sit at its top, so 0x40000000 / 2^31 is again 0.5. The truncated case
// declares 1000 bytes but has five: two whole frames are kept and the odd byte is dropped.
INSTANTIATE_TEST_SUITE_P(
    Wav, WavDecoding,
    ::testing::Values(
        DecodeCase{
            "Pcm8IsUnsigned", {.containerBytes = 1, .validBits = 8}, {0x80, 0xC0, 0x00}, {0.0f, 0.5f, -1.0f}},
        DecodeCase{"Pcm16Stereo", {.channels = 2}, {0x00, 0x80, 0x00, 0x40}, {-1.0f, 0.5f}},
        DecodeCase{"Pcm24",
                   {.containerBytes = 3, .validBits = 24},
                   {0x00, 0x00, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0xC0},
                   {-1.0f, 0.5f, -0.5f}},
        DecodeCase{
            "Pcm32", {.containerBytes = 4, .validBits = 32}, {0, 0, 0, 0x80, 0, 0, 0, 0x40}, {-1.0f, 0.5f}},
        DecodeCase{"Float32", {.tag = 3, .containerBytes = 4, .validBits = 32}, {0, 0, 0x80, 0x3E}, {0.25f}},
        DecodeCase{
            "Float64", {.tag = 3, .containerBytes = 8, .validBits = 64}, DoubleBytes({-0.75}), {-0.75f}},
        DecodeCase{"Extensible24In32",
                   {.containerBytes = 4, .validBits = 24, .extensible = true},
                   {0, 0, 0, 0x40},
                   {0.5f}},
        DecodeCase{"OddChunkBeforeData", {.oddChunkBeforeData = true}, {0x00, 0x40}, {0.5f}},
        DecodeCase{"TruncatedDataKeepsWholeFrames",
                   {.declaredDataBytes = 1000},
                   {0x00, 0x40, 0x00, 0xC0, 0x11},
                   {0.5f, -0.5f}}),
    [](const auto& info) { return info.param.name; });

// The message is a fragment that must occur somewhere in the error's text, not the whole of it.
struct BrokenCase {
    std::string name;
    Bytes bytes;
    std::string message;
};
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

// Two tests share these parameters: one decodes the bytes from memory, the other inspects them as
// a file. A case added to the list runs through both.
class BrokenWav : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenWav, IsADecodeErrorThatSaysWhy) {
    const BrokenCase& c = GetParam();
    try {
        AudioClip::DecodeWav("broken", c.bytes);
        // FAIL records the failure and returns. An exception of another type is not caught here
        // and fails the test as well.
        FAIL() << "decoded";
    } catch (const AudioDecodeError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        // The error must also quote the clip's name, so that a message can be traced to its asset.
        EXPECT_NE(std::string(e.what()).find("'broken'"), std::string::npos) << e.what();
    }
}

// Each case breaks one thing and leaves the rest well formed. The three-channel file, for example,
// has six bytes of data, one whole 16-bit frame, so the channel count alone is the reason to
// refuse it. Float16 comes from setting the float tag on the default two-byte container.
INSTANTIATE_TEST_SUITE_P(
    Wav, BrokenWav,
    ::testing::Values(
        BrokenCase{"Empty", {}, "not a RIFF/WAVE file"},
        BrokenCase{"BigEndianRifx", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF"},
        BrokenCase{"NoFormat", MakeWav({.withFormat = false}, {0, 0}), "fmt chunk is missing"},
        BrokenCase{"NoData", MakeWav({.withData = false}, {}), "data chunk is missing"},
        BrokenCase{"Adpcm", MakeWav({.tag = 2}, {0, 0}), "format 2 is not supported"},
        BrokenCase{"Float16", MakeWav({.tag = 3}, {0, 0}), "16-bit float samples are not supported"},
        BrokenCase{"ThreeChannels", MakeWav({.channels = 3}, {0, 0, 0, 0, 0, 0}), "3 channels"}),
    [](const auto& info) { return info.param.name; });

TEST_P(BrokenWav, IsTheSameErrorWhenOnlyTheHeaderIsLookedInto) {
    const BrokenCase& c = GetParam();
    TempDir dir;
    // The name in the error comes from the file's stem, so the file has to be called broken for
    // the check on the quoted name to hold.
    const std::string path = (dir.path() / "broken.wav").string();
    {
        // The inner scope closes the stream, so the bytes are on disk before Inspect opens the
        // path.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(c.bytes.data()),
                  static_cast<std::streamsize>(c.bytes.size()));
    }
    try {
        AudioClip::Inspect(path);
        FAIL() << "looked into";
    } catch (const AudioDecodeError& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'broken'"), std::string::npos) << e.what();
    }
}

struct RoundTrip {
    std::string name;
    WavFormat format;
    int channels;
};
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class WavRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

// Float files must return each sample unchanged, even those beyond full scale, while 16-bit files
// must return the nearest step they can store.
TEST_P(WavRoundTrip, WhatIsWrittenReadsBackAtTheFormatsPrecision) {
    const RoundTrip& c = GetParam();
    std::vector<float> samples;
    for (int i = 0; i < 1000 * c.channels; ++i)
        samples.push_back(0.8f * std::sin(0.01f * static_cast<float>(i)));
    // The edges: both ends of full scale, values beyond them that 16 bits must clamp, silence, and
    // 1e-6, which is about 0.03 of a 16-bit step and so rounds to zero.
    samples.insert(samples.end(), {1.0f, -1.0f, 1.5f, -1.5f, 0.0f, 1e-6f});
    if (samples.size() % static_cast<size_t>(c.channels)) samples.push_back(0.25f);

    TempDir dir;
    const std::string path = (dir.path() / "round.wav").string();
    ASSERT_TRUE(WriteWavFile(path, samples, c.channels, 44100, c.format));
    // Keeps the written 44100; resampling would change both the values and their number.
    const auto clip = AudioClip::Load(path, 0);

    EXPECT_EQ(clip->name(), "round");
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->sampleRate(), 44100);
    ASSERT_EQ(clip->samples().size(), samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float expected = samples[i];
        if (c.format == WavFormat::Pcm16) {
            // Repeats the conversion expected of the writer. 1.0 and 1.5 scale to 32768, which a
            // signed 16-bit sample cannot hold, and become 32767, or about 0.99997. -1.0 and -1.5
            // become -32768 and read back as exactly -1.0.
            const long quantised =
                std::clamp(std::lrint(std::clamp(expected, -1.0f, 1.0f) * 32768.0f), -32768L, 32767L);
            expected = static_cast<float>(quantised) / 32768.0f;
        }
        ASSERT_EQ(clip->samples()[i], expected) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Wav, WavRoundTrip,
                         ::testing::Values(RoundTrip{"Pcm16Mono", WavFormat::Pcm16, 1},
                                           RoundTrip{"Pcm16Stereo", WavFormat::Pcm16, 2},
                                           RoundTrip{"Float32Mono", WavFormat::Float32, 1},
                                           RoundTrip{"Float32Stereo", WavFormat::Float32, 2}),
                         [](const auto& info) { return info.param.name; });

// A recording written over a longer file from an earlier run keeps none of its bytes.
TEST(WavWriter, AFileWrittenOverALongerOneIsCutToWhatWasWritten) {
    TempDir dir;
    const std::string path = (dir.path() / "mix.wav").string();
    // 20000 samples of 16 bits are 40000 bytes of data, against 16 bytes for the four floats
    // written over them.
    ASSERT_TRUE(WriteWavFile(path, std::vector<float>(20000, 0.5f), 2, 44100, WavFormat::Pcm16));
    const auto longer = std::filesystem::file_size(path);
    const std::vector<float> samples = {0.25f, -0.25f, 0.5f, -0.5f};
    ASSERT_TRUE(WriteWavFile(path, samples, 2, 44100, WavFormat::Float32));
    EXPECT_LT(std::filesystem::file_size(path), longer);
    const auto clip = AudioClip::Load(path, 0);
    ASSERT_EQ(clip->samples().size(), samples.size());
    EXPECT_EQ(std::vector<float>(clip->samples().begin(), clip->samples().end()), samples);
    EXPECT_EQ(AudioClip::Inspect(path)->lengthFrames, 2);
}

// Doubling the rate steps through the source by half a frame, so the ramp gains the midpoints 0.5,
// 1.5 and 2.5. The last output frame falls at 3.5, where there is no next sample to blend with,
// and holds the final value 3.
TEST(AudioClip, LoadingAtAnotherRateInterpolatesOnAnExactStep) {
    const auto slow = AudioClip::FromSamples("ramp", {0, 1, 2, 3}, 1, 24000);
    const auto fast = slow->Resampled(48000);
    EXPECT_EQ(fast->sampleRate(), 48000);
    EXPECT_EQ(std::vector<float>(fast->samples().begin(), fast->samples().end()),
              (std::vector<float>{0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 3}));

    // One second of stereo must stay one second: 44100 frames become exactly 48000, not one more
    // or fewer through rounding.
    const auto second = AudioClip::FromSamples("second", std::vector<float>(2 * 44100, 0.5f), 2, 44100);
    EXPECT_EQ(second->Resampled(48000)->lengthFrames(), 48000);
    EXPECT_EQ(second->length(), 1.0f);
}

// In turn: too many channels, three samples that do not fill whole stereo frames, and a rate of
// zero. A path that cannot be read is a decode error instead, whatever its extension.
TEST(AudioClip, RejectsWhatTheMixerCannotPlay) {
    EXPECT_THROW(AudioClip::FromSamples("x", {0, 0, 0}, 3, 48000), std::invalid_argument);
    EXPECT_THROW(AudioClip::FromSamples("x", {0, 0, 0}, 2, 48000), std::invalid_argument);
    EXPECT_THROW(AudioClip::FromSamples("x", {0}, 1, 0), std::invalid_argument);
    EXPECT_THROW(AudioClip::Load("/nonexistent/a.wav"), AudioDecodeError);
    EXPECT_THROW(AudioClip::Load("/nonexistent/a.mp3"), AudioDecodeError);
}

// What a .wav file's first bytes say is what loading it makes, at the file's rate and at another.
TEST(AudioClip, InspectingAWavFileTellsWhatLoadingItMakes) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // 160000 bytes, or 40000 frames of 16-bit stereo, so the length has to come from the header
    // and the file's size.
    Bytes longStereo(2 * 2 * 40000);  // larger than the bytes inspection reads
    for (size_t i = 0; i < longStereo.size(); ++i)
        longStereo[i] = static_cast<std::uint8_t>(i * 7);
    // The names become file names and thus clip names. "data cut short" has five bytes for 16-bit
    // mono, so both paths must arrive at two frames. "no frames" has an empty data chunk, which is
    // a valid clip of length zero and not an error.
    const Case cases[] = {
        {"mono", MakeWav({}, {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20})},
        {"stereo 24-bit", MakeWav({.channels = 2, .containerBytes = 3, .validBits = 24}, Bytes(6 * 5, 1))},
        {"chunk before data", MakeWav({.oddChunkBeforeData = true}, {0x00, 0x40})},
        {"data cut short", MakeWav({.declaredDataBytes = 1000}, {0x00, 0x40, 0x00, 0xC0, 0x11})},
        {"long stereo", MakeWav({.channels = 2}, longStereo)},
        {"no frames", MakeWav({}, {})},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = (dir.path() / (std::string(c.name) + ".wav")).string();
        {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()),
                      static_cast<std::streamsize>(c.bytes.size()));
        }
        // 0 keeps the file's rate and 48000 equals it; the other two make loading resample.
        for (int rate : {0, 48000, 44100, 96000}) {
            const std::optional<AudioClipInfo> info = AudioClip::Inspect(path, rate);
            ASSERT_TRUE(info.has_value()) << c.name << " at " << rate;
            const auto clip = AudioClip::Load(path, rate);
            EXPECT_EQ(info->name, clip->name()) << c.name;
            EXPECT_EQ(info->channels, clip->channels()) << c.name << " at " << rate;
            EXPECT_EQ(info->sampleRate, clip->sampleRate()) << c.name << " at " << rate;
            // Inspection works out the resampled length without resampling, so it must round as
            // loading does: three frames at 48000 come to 2.75625 at 44100.
            EXPECT_EQ(info->lengthFrames, clip->lengthFrames()) << c.name << " at " << rate;
            EXPECT_EQ(static_cast<float>(info->lengthSeconds()), clip->length()) << c.name << " at " << rate;
        }
    }
}

// Files whose first bytes cannot tell: the answer is none, and loading still reads them whole.
TEST(AudioClip, InspectingTellsNothingOfWhatItsFirstBytesDoNotHold) {
    TempDir dir;
    // Returns the path once the stream has gone out of scope, so the file is complete when the
    // caller opens it.
    auto write = [&dir](const std::string& name, const Bytes& bytes) {
        const std::string path = (dir.path() / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    };
    // A long chunk ahead of the format and the data: neither is within the first bytes.
    Bytes body = {'W', 'A', 'V', 'E'};
    PutId(body, "LIST");
    // An even size, so the chunk needs no pad byte.
    Put32(body, 100000);
    body.resize(body.size() + 100000, 0);
    const Bytes tail = MakeWav({}, {0x00, 0x40});
    // Skips the first 12 bytes of the small file (RIFF, its size, WAVE) and appends just its
    // format and data chunks.
    body.insert(body.end(), tail.begin() + 12, tail.end());
    Bytes late = {'R', 'I', 'F', 'F'};
    Put32(late, static_cast<std::uint32_t>(body.size()));
    late.insert(late.end(), body.begin(), body.end());
    const std::string latePath = write("late.wav", late);
    // No answer is different from an error: the file is valid, and loading it gives the one frame
    // its two data bytes hold.
    EXPECT_FALSE(AudioClip::Inspect(latePath).has_value());
    EXPECT_EQ(AudioClip::Load(latePath)->lengthFrames(), 1);

    EXPECT_FALSE(AudioClip::Inspect(write("sound.ogg", {1, 2, 3})).has_value()) << "only .wav is looked into";
    EXPECT_THROW(AudioClip::Inspect("/nonexistent/a.wav"), AudioDecodeError);
}

// Interleaved stereo, 440 Hz at 0.5 on the left and 660 Hz at 0.25 on the right. Time is computed
// from the index, not summed up, so no error builds up over the frames.
std::vector<float> TwoTones(int frames, int rate) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        samples.push_back(static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440 * t)));
        samples.push_back(static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * 660 * t)));
    }
    return samples;
}

TEST(OggVorbis, DecodesAStreamEncodedHere) {
    if (!audio_test::CanEncodeVorbis()) GTEST_SKIP() << "built without libvorbisenc";
    constexpr int kFrames = 22050;
    const std::vector<float> source = TwoTones(kFrames, 44100);
    const auto ogg = audio_test::EncodeVorbis(source, 2, 44100);
    ASSERT_FALSE(ogg.empty());

    const auto clip = AudioClip::DecodeOggVorbis("tones", ogg, 0);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->sampleRate(), 44100);
    // The exact count matters: Vorbis works in blocks, and padding at either end must not show up
    // in the clip.
    EXPECT_EQ(clip->lengthFrames(), kFrames);
    // Lossy, but close to the source on each channel, which are told apart by their tones.
    for (int channel = 0; channel < 2; ++channel) {
        double error = 0;
        for (int i = 0; i < kFrames; ++i) {
            const double d = clip->samples()[static_cast<size_t>(2 * i + channel)] -
                             source[static_cast<size_t>(2 * i + channel)];
            error += d * d;
        }
        // Root mean square error per channel. Swapped channels would give about 0.4, far over the
        // limit.
        EXPECT_LT(std::sqrt(error / kFrames), 0.02) << "channel " << channel;
    }
    // Without a rate argument the clip is converted to the mixer's default rate.
    EXPECT_EQ(AudioClip::DecodeOggVorbis("tones", ogg)->sampleRate(), kDefaultMixRate);
}

TEST(OggVorbis, DamagedDataIsADecodeErrorNotACrash) {
    Bytes noise(4096);
    // A fixed seed makes the noise the same on each run. The top byte is used because the low bits
    // of such a generator repeat after short periods.
    std::uint32_t state = 12345;
    for (auto& b : noise) {
        state = state * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    // Starts with the capture pattern of a real Ogg page, so the decoder gets past the first check
    // before it meets the noise.
    Bytes fakeOgg = {'O', 'g', 'g', 'S'};
    fakeOgg.insert(fakeOgg.end(), noise.begin(), noise.begin() + 200);
    for (const Bytes& bytes : {Bytes{}, noise, fakeOgg}) {
        try {
            AudioClip::DecodeOggVorbis("damaged", bytes);
            // Not fatal, so the remaining inputs are still tried.
            ADD_FAILURE() << "decoded " << bytes.size() << " bytes";
        } catch (const AudioDecodeError& e) {
            EXPECT_NE(std::string(e.what()).find("AudioClip 'damaged': Ogg Vorbis"), std::string::npos)
                << e.what();
        }
    }

    // Returns instead of skipping, because the checks above have already run and should count as a
    // pass.
    if (!audio_test::CanEncodeVorbis()) return;
    const Bytes ogg = audio_test::EncodeVorbis(TwoTones(22050, 44100), 2, 44100);
    // 100 bytes end before the Vorbis headers are complete, so there is nothing to decode with.
    const Bytes headersCut(ogg.begin(), ogg.begin() + 100);
    EXPECT_THROW(AudioClip::DecodeOggVorbis("cut", headersCut), AudioDecodeError);
    // Cut in the audio: whatever decodes is kept, or the decoder says it cannot; it never crashes.
    const Bytes audioCut(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(ogg.size() / 2));
    try {
        // Rate 0 keeps the count in source frames, comparable with the 22050 that were encoded.
        EXPECT_LT(AudioClip::DecodeOggVorbis("cut", audioCut, 0)->lengthFrames(), 22050);
    } catch (const AudioDecodeError&) {
    }
}

}  // namespace
