#include "core/data/SecureData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/resources/PlayerPrefs.h"

namespace vyn::core::data {
namespace {

// The length of the UTF-8 character the text starts with, so that dropping the tag never splits one.
size_t FirstCharacterLength(std::string_view text) {
    size_t length = 1;
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80 && length < 4)
        ++length;
    return length;
}

// The entry without its tag; empty for an empty entry.
std::string_view WithoutTag(std::string_view entry) {
    if (entry.empty()) return entry;
    return entry.substr(FirstCharacterLength(entry));
}

// The two texts one after the other, in one allocation at most.
std::string Joined(std::string_view first, std::string_view second) {
    std::string joined;
    joined.reserve(first.size() + second.size());
    joined.append(first).append(second);
    return joined;
}

// The stored names of the key names used last, one per slot chosen by the name's hash: a name
// seals the same way until the cipher is keyed again, so a hit skips the cipher. At most
// kCachedNames names are kept; a name whose slot holds another replaces it.
constexpr size_t kCachedNames = 256;

struct CachedName {
    std::uint64_t generation = 0;  // the cipher's keying the name was sealed under; 0 for none
    std::string name;
    std::string stored;  // KeyPrefix + the sealed name
};

std::array<CachedName, kCachedNames>& NameCache() {
    static std::array<CachedName, kCachedNames> cache;
    return cache;
}

// The stored name of a key name; the reference holds until the next call.
const std::string& StoredName(std::string_view key) {
    const std::uint64_t generation = Encryption::KeyGeneration();
    CachedName& slot = NameCache()[std::hash<std::string_view>{}(key) % kCachedNames];
    if (slot.generation == generation && slot.name == key) return slot.stored;
    std::string stored = Joined(SecureData::KeyPrefix, Encryption::EncryptString(key).value_or(""));
    slot.stored = std::move(stored);
    slot.name = key;
    slot.generation = generation;
    return slot.stored;
}

// Stores the tag and then the value's cipher text under the key. Base64Encode leaves room for one
// more character, so the tag usually goes in front without a new allocation.
void SaveEntry(std::string_view key, std::string_view tag, std::string cipherText) {
    cipherText.insert(0, tag);
    engine::PlayerPrefs::SetString(StoredName(key), cipherText);
}

// Shared by the getters: the default for a missing or empty entry, otherwise the value's cipher
// text (the entry without its tag) decrypted.
template <class T, class Decrypt>
T Get(std::string_view key, T defaultValue, Decrypt decrypt) {
    const std::string stored = engine::PlayerPrefs::GetString(StoredName(key), "");
    const std::string_view value = WithoutTag(stored);
    if (value.empty()) return defaultValue;
    return decrypt(value);
}

}  // namespace

std::string SecureData::EncryptedKey(std::string_view key) {
    return StoredName(key);
}

bool SecureData::HasKey(std::string_view key) {
    return engine::PlayerPrefs::HasKey(StoredName(key));
}

void SecureData::SaveKey(std::string_view key, std::string_view valuePrefix,
                         const std::optional<std::string>& encryptedValue) {
    SaveEntry(key, valuePrefix, encryptedValue.value_or(""));
}

std::optional<std::string> SecureData::GetEncryptedValue(std::string_view key) {
    const std::string stored = engine::PlayerPrefs::GetString(StoredName(key), "");
    if (stored.empty()) return std::nullopt;
    return std::string(WithoutTag(stored));
}

void SecureData::SetBool(std::string_view key, bool value) {
    SaveEntry(key, BoolPrefix, Encryption::EncryptBool(value));
}
void SecureData::SetInt(std::string_view key, std::int32_t value) {
    SaveEntry(key, IntPrefix, Encryption::EncryptInt(value));
}
void SecureData::SetUInt(std::string_view key, std::uint32_t value) {
    SaveEntry(key, UIntPrefix, Encryption::EncryptUInt(value));
}
void SecureData::SetLong(std::string_view key, std::int64_t value) {
    SaveEntry(key, LongPrefix, Encryption::EncryptLong(value));
}
void SecureData::SetULong(std::string_view key, std::uint64_t value) {
    SaveEntry(key, ULongPrefix, Encryption::EncryptULong(value));
}
void SecureData::SetFloat(std::string_view key, float value) {
    SaveEntry(key, FloatPrefix, Encryption::EncryptFloat(value));
}
void SecureData::SetDouble(std::string_view key, double value) {
    SaveEntry(key, DoublePrefix, Encryption::EncryptDouble(value));
}
void SecureData::SetString(std::string_view key, std::optional<std::string_view> value) {
    SaveEntry(key, StringPrefix, Encryption::EncryptString(value).value_or(""));
}

bool SecureData::GetBool(std::string_view key, bool defaultValue) {
    return Get(key, defaultValue, [](std::string_view v) { return Encryption::DecryptBool(v); });
}
std::int32_t SecureData::GetInt(std::string_view key, std::int32_t defaultValue) {
    return Get(key, defaultValue, [](std::string_view v) { return Encryption::DecryptInt(v); });
}
std::uint32_t SecureData::GetUInt(std::string_view key, std::uint32_t defaultValue) {
    return Get(key, defaultValue, [](std::string_view v) { return Encryption::DecryptUInt(v); });
}
std::int64_t SecureData::GetLong(std::string_view key, std::int64_t defaultValue) {
    return Get(key, defaultValue, [](std::string_view v) { return Encryption::DecryptLong(v); });
}
std::uint64_t SecureData::GetULong(std::string_view key, std::uint64_t defaultValue) {
    return Get(key, defaultValue, [](std::string_view v) { return Encryption::DecryptULong(v); });
}
float SecureData::GetFloat(std::string_view key, float defaultValue) {
    return Get(key, defaultValue, [](std::string_view v) { return Encryption::DecryptFloat(v); });
}
double SecureData::GetDouble(std::string_view key, double defaultValue) {
    return Get(key, defaultValue, [](std::string_view v) { return Encryption::DecryptDouble(v); });
}
std::optional<std::string> SecureData::GetString(std::string_view key,
                                                 std::optional<std::string> defaultValue) {
    return Get(key, std::move(defaultValue), [](std::string_view v) { return Encryption::DecryptString(v); });
}

void SecureData::SetDateTime(std::string_view key, const DateTime& value) {
    SetString(key, ToRoundTripString(value));
}

DateTime SecureData::GetDateTime(std::string_view key, const DateTime& defaultValue) {
    const std::optional<std::string> text = GetString(key, std::nullopt);
    if (!text || text->empty()) return defaultValue;
    if (std::optional<DateTime> value = ParseRoundTrip(*text)) return *value;
    throw FormatError("The stored text is not a round-trip date and time.");
}

void SecureData::SetTimeSpan(std::string_view key, TimeSpan value) {
    SetString(key, ToConstantString(value));
}

TimeSpan SecureData::GetTimeSpan(std::string_view key, TimeSpan defaultValue) {
    const std::optional<std::string> text = GetString(key, std::nullopt);
    if (!text || text->empty()) return defaultValue;
    if (std::optional<TimeSpan> value = ParseConstant(*text)) return *value;
    throw FormatError("The stored text is not a time span in the constant form.");
}

bool SecureData::IsEncryptedKey(std::string_view key) {
    return key.starts_with(KeyPrefix);
}

std::optional<std::string> SecureData::DecryptKey(std::string_view encryptedKey) {
    if (!IsEncryptedKey(encryptedKey)) return std::string(encryptedKey);
    return Encryption::DecryptString(encryptedKey.substr(KeyPrefix.size()));
}

}  // namespace vyn::core::data
