// Arbitrary stored entries fed to every getter: each call gives a value or a DecodeError, never
// another failure. Under the sanitizer build this also shows there is no undefined behaviour.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "SecureStoreTest.h"
#include "core/data/Base64.h"
#include "core/data/SecureData.h"

namespace {

using vyn::core::data::Base64Encode;
using vyn::core::data::DateTime;
using vyn::core::data::DecodeError;
using vyn::core::data::Encryption;
using vyn::core::data::SecureData;
using vyn::core::data::TimeSpan;

enum class Color { Red, Green };

}  // namespace

template <>
struct vyn::core::data::EnumNames<Color> {
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumName<Color>, 2> entries{{{Color::Red, "Red"}, {Color::Green, "Green"}}};
};

namespace {

// Makes entries from raw bytes up to well-formed cipher texts of malformed plain texts, so that
// every layer of decoding meets garbage.
class HostileEntries {
public:
    explicit HostileEntries(std::uint32_t seed) : random_(seed) {}

    std::string Next() {
        const std::string tag(1, "01234567\xc3X"[Pick(10)]);
        switch (Pick(6)) {
            case 0:
                return tag + Bytes(Pick(40));
            case 1:
                return tag + Base64Like(Pick(12) * 4);
            case 2:
                return tag + Base64Encode(Bytes(Pick(4) * 16));  // whole blocks of a foreign cipher text
            case 3:
                return tag + Encryption::EncryptString(Bytes(1 + Pick(30))).value();
            case 4:
                return tag + Encryption::EncryptString(InnerText()).value_or("");
            default:
                return Mutated(tag + Encryption::EncryptString(InnerText()).value_or(""));
        }
    }

private:
    size_t Pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

    std::string Bytes(size_t n) {
        std::string bytes(n, '\0');
        for (char& c : bytes)
            c = static_cast<char>(Pick(256));
        return bytes;
    }

    std::string Base64Like(size_t n) {
        static const std::string alphabet =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
        std::string text(n, 'A');
        for (char& c : text)
            c = alphabet[Pick(alphabet.size())];
        return text;
    }

    // Plain texts near the real forms: Base64 of too few or many bytes, and broken dates, spans
    // and names.
    std::string InnerText() {
        static const char* forms[] = {"2026-12-22T10:15:30.1234567+01:00",
                                      "9999-12-31T23:59:59.9999999Z",
                                      "10675199.02:48:05.4775807",
                                      "-1.02:00:00.0000005",
                                      "Green",
                                      "AQ=="};
        switch (Pick(4)) {
            case 0:
                return Base64Encode(Bytes(Pick(12)));
            case 1:
                return Mutated(forms[Pick(std::size(forms))]);
            case 2:
                return forms[Pick(std::size(forms))];
            default:
                return Bytes(1 + Pick(12));
        }
    }

    std::string Mutated(std::string text) {
        const size_t changes = 1 + Pick(3);
        for (size_t i = 0; i < changes && !text.empty(); ++i) {
            const size_t at = Pick(text.size());
            switch (Pick(3)) {
                case 0:
                    text[at] = static_cast<char>(Pick(256));
                    break;
                case 1:
                    text.erase(at, 1);
                    break;
                default:
                    text.insert(at, 1, "0123456789:.-+TZ="[Pick(17)]);
                    break;
            }
        }
        return text;
    }

    std::mt19937 random_;
};

using HostileEntriesTest = secure_store_test::SecureStoreTest;

TEST_F(HostileEntriesTest, EveryGetterGivesAValueOrADecodeError) {
    const std::function<void()> getters[] = {
        [] { SecureData::GetBool("k", false); },
        [] { SecureData::GetInt("k", 0); },
        [] { SecureData::GetUInt("k", 0); },
        [] { SecureData::GetLong("k", 0); },
        [] { SecureData::GetULong("k", 0); },
        [] { SecureData::GetFloat("k", 0); },
        [] { SecureData::GetDouble("k", 0); },
        [] { SecureData::GetString("k", std::nullopt); },
        [] { SecureData::GetEnum("k", Color::Red); },
        [] { SecureData::GetDateTime("k", DateTime()); },
        [] { SecureData::GetTimeSpan("k", TimeSpan{}); },
        [] { SecureData::DecryptKey("VY-" + SecureData::GetEncryptedValue("k").value_or("")); },
    };
    HostileEntries entries(0x5ec0de);
    int values = 0, errors = 0;
    for (int round = 0; round < 4000; ++round) {
        const std::string entry = entries.Next();
        StoreRaw("k", entry);
        for (const auto& get : getters) {
            try {
                get();
                ++values;
            } catch (const DecodeError&) {
                ++errors;
            }
        }
        ASSERT_EQ(Stored("k"), entry) << "a getter changed the entry";
    }
    // Both outcomes must be common, or the entries are not reaching the deeper layers.
    EXPECT_GT(values, 4000);
    EXPECT_GT(errors, 4000);
}

}  // namespace
