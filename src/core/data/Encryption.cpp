/*
 * Seals texts and numbers with AES-256-ECB and opens them again. A number becomes little-endian
 * bytes, then Base64, then takes the same path as a text, so it carries Base64 both inside and
 * outside the cipher; decryption walks back the same way. Sealing and opening first go through
 * CurrentProvider, which keys the process-wide provider again when the identifier or the filler
 * has changed. The two cipher contexts are shared and change during a call without a lock, so
 * calls must not overlap. Bad stored text raises DecodeError, a failing OpenSSL setup a plain
 * std::runtime_error.
 */
#include "core/data/Encryption.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <span>
#include <stdexcept>

#include <fmt/format.h>

#include "core/data/Base64.h"
#include "core/data/DecodeError.h"
#include "engine/core/Application.h"
#include "engine/core/BitCast.h"
#include "engine/core/Log.h"

namespace vyn::core::data {
namespace {

constexpr size_t kKeyLength = 32;
// The AES block in bytes, and also the most that padding can add to a text.
constexpr int kBlockSize = 16;

struct CipherFree {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// The single cipher object of the process: the fetched algorithm and a context for each direction
// keyed once, with what the key was built from so that a changed identifier (a test, another
// engine run) or filler gets its own key. Each call resets a context to its start and keeps the key.
struct Provider {
    std::unique_ptr<EVP_CIPHER, CipherFree> cipher;
    CipherContext encrypt;
    CipherContext decrypt;
    // True only while both contexts hold the key built from the identifier and filler below.
    bool keyed = false;
    std::uint64_t generation = 0;  // counts the keyings
    std::string identifier;
    char filler = Encryption::kDefaultKeyFiller;
};

Provider& TheProvider() {
    static Provider provider;
    return provider;
}

// The filler asked for, kept apart from Provider::filler, which is the one the current key was
// built with; a difference between them is what triggers a new keying.
char& Filler() {
    static char filler = Encryption::kDefaultKeyFiller;
    return filler;
}

// SetupProvider changes the same object this reference names and throws on failure, so the
// provider returned is keyed.
const Provider& CurrentProvider() {
    const Provider& provider = TheProvider();
    if (!provider.keyed || provider.identifier != engine::Application::identifier() ||
        provider.filler != Filler()) {
        Encryption::SetupProvider();
    }
    return provider;
}

// How many UTF-16 units the character starting at text[i] takes, and how many bytes it spans.
// Bytes that do not form a character count as one unit each, as a decoder's replacement would.
struct Character {
    size_t bytes = 1;
    size_t units = 1;
};

// Needs i < text.size(). The lead byte's high bits give the length: 0xC3 0xA9 is 2 bytes and 1
// unit, while a 4-byte character is 2 units, a surrogate pair. At least one byte is reported each
// time, so loops that step by it come to an end.
Character CharacterAt(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    if (lead < 0x80) return {};
    if ((lead & 0xE0) == 0xC0)
        length = 2;
    else if ((lead & 0xF0) == 0xE0)
        length = 3;
    else if ((lead & 0xF8) == 0xF0)
        length = 4;
    else
        return {};
    // A character cut off by the end of the text counts as a single stray byte.
    if (i + length > text.size()) return {};
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return {};
    }
    return {length, length == 4 ? size_t{2} : size_t{1}};
}

// OpenSSL keeps failures in a per-thread queue; a failed decryption must not leave them to the next caller.
[[noreturn]] void FailDecode(const char* what) {
    ERR_clear_error();
    throw DecodeError(what);
}

// For failures of OpenSSL itself rather than of the stored text, hence not a DecodeError.
[[noreturn]] void FailCipher(const char* what) {
    ERR_clear_error();
    throw std::runtime_error(what);
}

// Where a cipher's input or output bytes go: on the stack for short texts, which all numbers and
// key names are, on the heap for longer ones.
class CipherOutput {
public:
    // The pointer holds while this object lives and until the next call. With the extra block its
    // callers ask for, texts of up to 240 bytes stay on the stack.
    unsigned char* Room(size_t size) {
        if (size <= onStack_.size()) return onStack_.data();
        onHeap_.resize(size);
        return reinterpret_cast<unsigned char*>(onHeap_.data());
    }

private:
    // Left uninitialised on purpose of use: callers read back just the bytes that were written.
    std::array<unsigned char, 256> onStack_;
    std::string onHeap_;
};

// Base64 of the cipher over the text.
std::string EncryptToBase64(std::string_view plain) {
    const Provider& provider = CurrentProvider();
    // OpenSSL takes lengths as int, and the output can be one block longer than the text.
    if (plain.size() > INT_MAX - kBlockSize) throw std::length_error("EncryptString: the text is too long");
    EVP_CIPHER_CTX* context = provider.encrypt.get();
    // Null for cipher and key restarts the context with those it already has, dropping any partial
    // block an interrupted call left behind.
    if (EVP_EncryptInit_ex2(context, nullptr, nullptr, nullptr, nullptr) != 1) {
        FailCipher("EncryptString: OpenSSL cannot restart AES-256-ECB");
    }
    CipherOutput buffer;
    unsigned char* output = buffer.Room(plain.size() + kBlockSize);
    int written = 0, last = 0;
    // Update writes the whole blocks and Final the padded last one behind them. 20 bytes give 16 +
    // 16; a text of exactly 16 bytes also gives 32, as padding adds at least one byte.
    if (EVP_EncryptUpdate(context, output, &written, reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context, output + written, &last) != 1) {
        FailCipher("EncryptString: OpenSSL cannot encrypt");
    }
    return Base64Encode(
        std::string_view(reinterpret_cast<const char*>(output), static_cast<size_t>(written + last)));
}

std::string Decrypt(std::string_view sealed) {
    const Provider& provider = CurrentProvider();
    // Padding makes every sealed text at least one block long, so zero bytes cannot be a valid
    // one.
    if (sealed.empty() || sealed.size() % kBlockSize != 0 || sealed.size() > INT_MAX - kBlockSize) {
        FailDecode("The stored text does not decrypt: its length is not a whole number of cipher blocks.");
    }
    EVP_CIPHER_CTX* context = provider.decrypt.get();
    if (EVP_DecryptInit_ex2(context, nullptr, nullptr, nullptr, nullptr) != 1) {
        FailCipher("DecryptString: OpenSSL cannot restart AES-256-ECB");
    }
    CipherOutput buffer;
    // OpenSSL asks for a block more than the input when decrypting with padding.
    unsigned char* output = buffer.Room(sealed.size() + kBlockSize);
    int written = 0, last = 0;
    if (EVP_DecryptUpdate(context, output, &written, reinterpret_cast<const unsigned char*>(sealed.data()),
                          static_cast<int>(sealed.size())) != 1) {
        FailDecode("The stored text does not decrypt.");
    }
    // Update holds the last block back because it may be padding; Final checks and strips it.
    // `last` is therefore 0 to 15, and it must be added to `written` for the true length.
    if (EVP_DecryptFinal_ex(context, output + written, &last) != 1) {
        FailDecode("The stored text does not decrypt with a valid padding.");
    }
    return std::string(reinterpret_cast<const char*>(output), static_cast<size_t>(written + last));
}

template <class T>
std::string LittleEndianBytes(T value) {
    // Shifting gives the same bytes on any host: 0x01020304 as 32 bits becomes 04 03 02 01.
    static_assert(std::is_unsigned_v<T>);
    std::string bytes(sizeof(T), '\0');
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// DecryptString, Base64-decode, and the first sizeof(T) bytes as a little-endian number.
template <class T>
T DecryptNumber(std::optional<std::string_view> sourceString) {
    static_assert(std::is_unsigned_v<T>);
    const std::optional<std::string> inner = Encryption::DecryptString(sourceString);
    if (!inner) return 0;
    const std::optional<std::string> bytes = Base64Decode(*inner);
    if (!bytes) throw DecodeError("The stored value is not Base64 inside its cipher text.");
    // Surplus bytes are ignored, so an 8-byte value read as a 4-byte type gives its low half.
    if (bytes->size() < sizeof(T)) throw DecodeError("The stored value holds too few bytes for its type.");
    T value = 0;
    // The step through unsigned char matters: where char is signed, a byte such as 0xFF would
    // otherwise widen to all ones and overwrite the higher bytes.
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<unsigned char>((*bytes)[i])) << (8 * i);
    return value;
}

// The 32-bit value 1 becomes 01 00 00 00, then "AQAAAA==", then one cipher block, then 24
// characters of Base64. Eight-byte values are 12 characters inside and still fit one block.
template <class T>
std::string EncryptNumber(T value) {
    // A number's Base64 text is never empty, so its cipher text is never absent.
    return *Encryption::EncryptString(Base64Encode(LittleEndianBytes(value)));
}

}  // namespace

// Measures the identifier first, then copies. "com.a" has 5 units, so 4 are kept: "com." and 28
// fillers. At 32 units or more 31 are kept, so the key's last character is the filler at any
// length.
std::string Encryption::KeyText(std::string_view identifier, char filler) {
    size_t length = 0;  // in UTF-16 units, as the identifier's characters are counted
    for (size_t i = 0; i < identifier.size(); i += CharacterAt(identifier, i).bytes) {
        length += CharacterAt(identifier, i).units;
    }
    // An empty identifier has no last character to drop: the key is all filler.
    const size_t keep = length == 0 ? 0 : std::min(length - 1, kKeyLength - 1);
    std::string key;
    for (size_t i = 0; i < identifier.size() && key.size() < keep;) {
        const Character character = CharacterAt(identifier, i);
        // The ASCII test is needed besides the length, since a stray byte also reports a length of
        // 1.
        if (character.bytes == 1 && static_cast<unsigned char>(identifier[i]) < 0x80) {
            key += identifier[i];
        } else {
            // The cap matters when a two-unit character meets the limit: with one place left it
            // adds one '?', not two.
            key.append(std::min(character.units, keep - key.size()), '?');  // ASCII has no other choice
        }
        i += character.bytes;
    }
    key.resize(kKeyLength, filler);
    return key;
}

void Encryption::SetKeyFiller(char filler) {
    if (static_cast<unsigned char>(filler) >= 0x80) {
        engine::Log::Error(
            fmt::format("Encryption: the key filler must be an ASCII character, not byte {:#04x}",
                        static_cast<unsigned char>(filler)));
        // The former filler stays in force.
        return;
    }
    // Nothing is keyed here; the next use of the provider notices the difference.
    Filler() = filler;
}

char Encryption::KeyFiller() {
    return Filler();
}

// The algorithm and contexts are created once and reused; only the keying repeats. A direct call
// keys again and raises the generation even when nothing has changed.
void Encryption::SetupProvider() {
    Provider& provider = TheProvider();
    if (!provider.cipher) {
        provider.cipher.reset(EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr));
        if (!provider.cipher) FailCipher("SetupProvider: OpenSSL has no AES-256-ECB");
    }
    if (!provider.encrypt) provider.encrypt.reset(EVP_CIPHER_CTX_new());
    if (!provider.decrypt) provider.decrypt.reset(EVP_CIPHER_CTX_new());
    if (!provider.encrypt || !provider.decrypt)
        FailCipher("SetupProvider: OpenSSL cannot create a cipher context");
    // Unkeyed first: should keying fail, the next call tries again instead of using an old key.
    provider.keyed = false;
    const std::string identifier = engine::Application::identifier();
    const char filler = Filler();
    const std::string key = KeyText(identifier, filler);
    const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_EncryptInit_ex2(provider.encrypt.get(), provider.cipher.get(), bytes, nullptr, nullptr) != 1 ||
        EVP_DecryptInit_ex2(provider.decrypt.get(), provider.cipher.get(), bytes, nullptr, nullptr) != 1) {
        FailCipher("SetupProvider: OpenSSL cannot set up AES-256-ECB");
    }
    // Recorded only after both directions are keyed, so a failure above leaves `keyed` false and
    // the count as it was.
    provider.identifier = identifier;
    provider.filler = filler;
    provider.keyed = true;
    ++provider.generation;
}

// A pending change of identifier or filler is applied before the count is read. The result is at
// least 1, which leaves 0 free to mean "never sealed" in a caller's cache.
std::uint64_t Encryption::KeyGeneration() {
    return CurrentProvider().generation;
}

std::optional<std::string> Encryption::EncryptString(std::optional<std::string_view> sourceString) {
    if (!sourceString || sourceString->empty()) return std::nullopt;
    return EncryptToBase64(*sourceString);
}

std::optional<std::string> Encryption::DecryptString(std::optional<std::string_view> sourceString) {
    if (!sourceString || sourceString->empty()) return std::nullopt;
    CipherOutput buffer;
    // Four characters hold at most three bytes: 24 characters reserve 18, of which a single block
    // fills 16, so the decoded length is used from here on.
    const size_t room = sourceString->size() / 4 * 3;
    unsigned char* sealed = buffer.Room(room);
    const std::optional<size_t> length = Base64DecodeTo(*sourceString, std::span(sealed, room));
    if (!length) throw DecodeError("The stored text is not Base64.");
    return Decrypt(std::string_view(reinterpret_cast<const char*>(sealed), *length));
}

std::string Encryption::EncryptBool(bool value) {
    return EncryptNumber<std::uint8_t>(value ? 1 : 0);
}
std::string Encryption::EncryptInt(std::int32_t value) {
    // The cast keeps the bits: -1 is stored as 0xFFFFFFFF and DecryptInt casts it back to -1.
    return EncryptNumber(static_cast<std::uint32_t>(value));
}
std::string Encryption::EncryptUInt(std::uint32_t value) {
    return EncryptNumber(value);
}
std::string Encryption::EncryptLong(std::int64_t value) {
    return EncryptNumber(static_cast<std::uint64_t>(value));
}
std::string Encryption::EncryptULong(std::uint64_t value) {
    return EncryptNumber(value);
}
std::string Encryption::EncryptFloat(float value) {
    // Stores the bit pattern rather than a rounded decimal text, so the value comes back exactly.
    return EncryptNumber(engine::BitCast<std::uint32_t>(value));
}
std::string Encryption::EncryptDouble(double value) {
    return EncryptNumber(engine::BitCast<std::uint64_t>(value));
}

bool Encryption::DecryptBool(std::optional<std::string_view> sourceString) {
    // Any nonzero byte reads as true, though EncryptBool writes only 0 and 1.
    return DecryptNumber<std::uint8_t>(sourceString) != 0;
}
std::int32_t Encryption::DecryptInt(std::optional<std::string_view> sourceString) {
    return static_cast<std::int32_t>(DecryptNumber<std::uint32_t>(sourceString));
}
std::uint32_t Encryption::DecryptUInt(std::optional<std::string_view> sourceString) {
    return DecryptNumber<std::uint32_t>(sourceString);
}
std::int64_t Encryption::DecryptLong(std::optional<std::string_view> sourceString) {
    return static_cast<std::int64_t>(DecryptNumber<std::uint64_t>(sourceString));
}
std::uint64_t Encryption::DecryptULong(std::optional<std::string_view> sourceString) {
    return DecryptNumber<std::uint64_t>(sourceString);
}
float Encryption::DecryptFloat(std::optional<std::string_view> sourceString) {
    // An absent text arrives here as zero bits, which are 0.0.
    return engine::BitCast<float>(DecryptNumber<std::uint32_t>(sourceString));
}
double Encryption::DecryptDouble(std::optional<std::string_view> sourceString) {
    return engine::BitCast<double>(DecryptNumber<std::uint64_t>(sourceString));
}

}  // namespace vyn::core::data
