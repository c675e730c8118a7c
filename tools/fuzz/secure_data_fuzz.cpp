// Feeds arbitrary bytes to the secure store's readers: stored entries to every getter, and texts
// to the date-time, time-span, enumeration and Base64 parsers. A reader may refuse with
// DecodeError; anything else (another exception, a sanitizer report, a parse that does not
// survive its own round trip) is a finding.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/data/Base64.h"
#include "core/data/SecureData.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/resources/PlayerPrefs.h"

namespace {

using namespace vyn::core::data;

// A signed enumeration with a member below zero and none at zero, so the getter and the text round
// trip also meet a negative value.
enum class Shade : std::int8_t { Dark = -1, Light = 1 };
// Full is 1 + 2 + 4, a combination with a name of its own, while 3 (Bass and Lead) has none; as
// flags, both kinds of value can turn up.
enum class Layer : std::uint16_t { None = 0, Bass = 1, Lead = 2, Pad = 4, Full = 7 };

}  // namespace

template <>
struct vyn::core::data::EnumNames<Shade> {
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumName<Shade>, 2> entries{{{Shade::Dark, "Dark"}, {Shade::Light, "Light"}}};
};

template <>
struct vyn::core::data::EnumNames<Layer> {
    static constexpr bool isFlags = true;
    static constexpr std::array<EnumName<Layer>, 5> entries{{{Layer::None, "None"},
                                                             {Layer::Bass, "Bass"},
                                                             {Layer::Lead, "Lead"},
                                                             {Layer::Pad, "Pad"},
                                                             {Layer::Full, "Full"}}};
};

namespace {

// Only DecodeError counts as a refusal. Any other exception leaves this function uncaught and ends
// the run as a finding.
template <class Read>
void Tolerate(Read read) {
    try {
        read();
    } catch (const DecodeError&) {
    }
}

// Stores the entry as it is under the encrypted form of "k", replacing the one from the previous
// input, then reads it as each type in turn. Each call has its own Tolerate, so a refusal by one
// getter does not keep the later ones from running.
void EveryGetter(std::string_view entry) {
    engine::PlayerPrefs::SetString(SecureData::EncryptedKey("k"), entry);
    Tolerate([] { SecureData::GetBool("k", false); });
    Tolerate([] { SecureData::GetInt("k", 0); });
    Tolerate([] { SecureData::GetUInt("k", 0); });
    Tolerate([] { SecureData::GetLong("k", 0); });
    Tolerate([] { SecureData::GetULong("k", 0); });
    Tolerate([] { SecureData::GetFloat("k", 0); });
    Tolerate([] { SecureData::GetDouble("k", 0); });
    Tolerate([] { SecureData::GetString("k", std::nullopt); });
    Tolerate([] { SecureData::GetEnum("k", Shade::Dark); });
    Tolerate([] { SecureData::GetEnum("k", Layer::None); });
    Tolerate([] { SecureData::GetDateTime("k", DateTime()); });
    Tolerate([] { SecureData::GetTimeSpan("k", TimeSpan{}); });
    // This one reads the entry itself as an encrypted key name; it does not look up "k".
    Tolerate([&] { SecureData::DecryptKey(entry); });
}

// The same text sealed properly, so that the plain-text layers meet the fuzzer's bytes directly.
void EveryGetterOfPlainText(std::string_view plain) {
    // When EncryptString gives nothing, the entry is just "7", which the getters must tolerate
    // too.
    EveryGetter("7" + Encryption::EncryptString(plain).value_or(""));
}

// Calls abort instead of using assert, which would vanish in a build with NDEBUG.
void Check(bool condition) {
    if (!condition) std::abort();
}

// Each round trip compares values, not texts, so a reader may accept several spellings of one
// value. The second parse yields an optional: if it refuses the text just written, the empty
// result differs from the first value and Check aborts.
void Parsers(std::string_view text) {
    if (const auto when = ParseRoundTrip(text)) Check(ParseRoundTrip(ToRoundTripString(*when)) == when);
    if (const auto span = ParseConstant(text)) Check(ParseConstant(ToConstantString(*span)) == span);
    if (const auto shade = EnumFromText<Shade>(text)) Check(EnumFromText<Shade>(EnumToText(*shade)) == shade);
    if (const auto layer = EnumFromText<Layer>(text)) Check(EnumFromText<Layer>(EnumToText(*layer)) == layer);
    if (const auto bytes = Base64Decode(text)) Check(Base64Decode(Base64Encode(*bytes)) == bytes);
    // The length must be 32 for whatever text comes in, the empty one included.
    Check(Encryption::KeyText(text).size() == 32);
}

}  // namespace

// libFuzzer calls this once before the first input, so the identifier and data path are set before
// any entry is stored.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetConsoleEnabled(false);
    engine::ApplicationConfig config;
    config.identifier = "com.vyn.tonkle";
    config.dataPath = (std::filesystem::temp_directory_path() / "tonkle-fuzz-secure-data").string();
    engine::Application::Configure(config);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // The first byte picks the target and the rest is the text: 4 % 3 = 1 seals the text first, 5
    // % 3 = 2 goes to the parsers. An input of one byte gives an empty text.
    switch (data[0] % 3) {
        case 0:
            EveryGetter(text);
            break;
        case 1:
            EveryGetterOfPlainText(text);
            break;
        default:
            Parsers(text);
            break;
    }
    return 0;
}
