#pragma once
// The cipher of the secure preference store: AES-256-ECB with PKCS#7 padding, keyed from the
// application identifier, with Base64 text on the outside. Main thread only.
//
// WARNING: this is obfuscation, not secrecy. The key is derived from the public application
// identifier and ECB shows equal plain texts as equal cipher texts; anyone with the identifier can
// read and forge entries. It keeps casual editors of the preference file away, nothing more. The
// stored format must stay as it is: existing installations hold data in it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vyn::core::data {

class Encryption {
public:
    // Pads the key text to 32 characters. Fixed forever: a different filler makes every entry
    // already stored unreadable.
    static constexpr char kDefaultKeyFiller = '#';

    // The 32 ASCII characters of the key for an application identifier: its first
    // min(length - 1, 31) characters, non-ASCII ones as '?', padded with the filler.
    static std::string KeyText(std::string_view identifier, char filler = kDefaultKeyFiller);

    // The filler of this store; the provider is rebuilt with it. Ignored (and logged) when not ASCII.
    static void SetKeyFiller(char filler);
    static char KeyFiller();

    // Builds the cipher from Application::identifier(). Called on first use and again whenever the
    // identifier or the filler has changed since.
    static void SetupProvider();
    // How many times the cipher has been keyed, after keying it first when the identifier or the
    // filler has changed: texts sealed under a different count were sealed with another key.
    static std::uint64_t KeyGeneration();

    // Absent for an absent or empty text; otherwise Base64 of the cipher over the text's bytes.
    static std::optional<std::string> EncryptString(std::optional<std::string_view> sourceString);
    // Absent for an absent or empty text. Throws DecodeError when the text is not Base64 or does
    // not decrypt with a valid padding.
    static std::optional<std::string> DecryptString(std::optional<std::string_view> sourceString);

    // EncryptString of the Base64 text of the value's little-endian bytes.
    static std::string EncryptBool(bool value);
    static std::string EncryptInt(std::int32_t value);
    static std::string EncryptUInt(std::uint32_t value);
    static std::string EncryptLong(std::int64_t value);
    static std::string EncryptULong(std::uint64_t value);
    static std::string EncryptFloat(float value);
    static std::string EncryptDouble(double value);

    // False or zero for an absent or empty text. Throws DecodeError when the text does not decrypt,
    // its plain text is not Base64, or it holds fewer bytes than the type needs.
    static bool DecryptBool(std::optional<std::string_view> sourceString);
    static std::int32_t DecryptInt(std::optional<std::string_view> sourceString);
    static std::uint32_t DecryptUInt(std::optional<std::string_view> sourceString);
    static std::int64_t DecryptLong(std::optional<std::string_view> sourceString);
    static std::uint64_t DecryptULong(std::optional<std::string_view> sourceString);
    static float DecryptFloat(std::optional<std::string_view> sourceString);
    static double DecryptDouble(std::optional<std::string_view> sourceString);
};

}  // namespace vyn::core::data
