#pragma once
// The secure preference store: typed values in the platform preferences with both the key name
// and the value encrypted (see Encryption), each value behind a one-character type tag. Static;
// UserData derives from it. Main thread only.
//
// A stored entry is "VY-" + Base64(AES(key name)) -> tag + Base64(AES(plain text)), where a
// number's plain text is the Base64 of its little-endian bytes. Getters return the default only
// for a missing or empty entry; an entry that cannot be read throws DecodeError (FormatError for
// enumerations, dates and spans) and stays as it is. The tag is not checked: read an entry with
// the type it was written with.
//
// At most 256 key names are kept with their stored names (a slot each, picked by the name's hash),
// so that a name used again skips the cipher until the key changes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/data/DateTime.h"
#include "core/data/DecodeError.h"
#include "core/data/Encryption.h"
#include "core/data/EnumText.h"
#include "core/data/TimeSpan.h"

namespace vyn::core::data {

class SecureData {
public:
    static constexpr std::string_view KeyPrefix = "VY-";
    static constexpr std::string_view BoolPrefix = "0";
    static constexpr std::string_view IntPrefix = "1";
    static constexpr std::string_view UIntPrefix = "2";
    static constexpr std::string_view LongPrefix = "3";
    static constexpr std::string_view ULongPrefix = "4";
    static constexpr std::string_view FloatPrefix = "5";
    static constexpr std::string_view DoublePrefix = "6";
    static constexpr std::string_view StringPrefix = "7";

    static std::string EncryptedKey(std::string_view key);
    static bool HasKey(std::string_view key);
    // An absent encryptedValue leaves the entry as the tag alone.
    static void SaveKey(std::string_view key, std::string_view valuePrefix,
                        const std::optional<std::string>& encryptedValue);
    // The stored text without its tag; absent for a missing or empty entry.
    static std::optional<std::string> GetEncryptedValue(std::string_view key);

    static void SetBool(std::string_view key, bool value);
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetUInt(std::string_view key, std::uint32_t value);
    static void SetLong(std::string_view key, std::int64_t value);
    static void SetULong(std::string_view key, std::uint64_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetDouble(std::string_view key, double value);
    // An absent or empty text is stored as the bare tag, which reads back as the default.
    static void SetString(std::string_view key, std::optional<std::string_view> value);

    static bool GetBool(std::string_view key, bool defaultValue);
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue);
    static std::uint32_t GetUInt(std::string_view key, std::uint32_t defaultValue);
    static std::int64_t GetLong(std::string_view key, std::int64_t defaultValue);
    static std::uint64_t GetULong(std::string_view key, std::uint64_t defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static double GetDouble(std::string_view key, double defaultValue);
    static std::optional<std::string> GetString(std::string_view key,
                                                std::optional<std::string> defaultValue);

    // The enumeration needs an EnumNames specialisation (EnumText.h).
    template <class E>
    static void SetEnum(std::string_view key, E value) {
        SetString(key, EnumToText(value));
    }
    template <class E>
    static E GetEnum(std::string_view key, E defaultValue) {
        const std::optional<std::string> text = GetString(key, std::nullopt);
        if (!text || text->empty()) return defaultValue;
        if (std::optional<E> value = EnumFromText<E>(*text)) return *value;
        throw FormatError("The stored text is not a name of the enumeration.");
    }

    static void SetDateTime(std::string_view key, const DateTime& value);
    static DateTime GetDateTime(std::string_view key, const DateTime& defaultValue);
    static void SetTimeSpan(std::string_view key, TimeSpan value);
    static TimeSpan GetTimeSpan(std::string_view key, TimeSpan defaultValue);

    static bool IsEncryptedKey(std::string_view key);
    // The plain name of a stored key; a text without the prefix comes back unchanged.
    static std::optional<std::string> DecryptKey(std::string_view encryptedKey);
};

}  // namespace vyn::core::data
