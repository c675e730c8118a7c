// The secure store: round trips of every type, the default rules, the stored form, and the
// entries it refuses to read.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>

#include "SecureStoreTest.h"
#include "core/data/Base64.h"
#include "core/data/SecureData.h"

namespace {

using vyn::core::data::Base64Encode;
using vyn::core::data::CivilTime;
using vyn::core::data::DateTime;
using vyn::core::data::DateTimeKind;
using vyn::core::data::DecodeError;
using vyn::core::data::Encryption;
using vyn::core::data::FormatError;
using vyn::core::data::SecureData;
using vyn::core::data::TimeSpan;

// Writes values through the typed setters and reads them back, often after closing the
// preferences, so that the entry itself is tested. Names and values are encrypted separately: a
// name becomes "VY-" plus cipher text, a value becomes a tag plus cipher text. Other tests plant
// raw entries or switch the key to show when a getter gives its default, when it throws, and that
// a failed read leaves the entry alone. The two enumerations cover storing by a single name and by
// a list of flags.
enum class Mode { Music, Beat, Drum };
// The values are separate bits, so a combination splits into names in one way only; zero has no
// bit and needs a name of its own.
enum class Access : unsigned { None = 0, Read = 1, Write = 2, Share = 4 };

}  // namespace

// A specialization cannot be declared inside the unnamed namespace, so that namespace is closed
// here and opened again below. It must also stand before the first use of SetEnum or GetEnum with
// this type.
template <>
struct vyn::core::data::EnumNames<Mode> {
    // With false, a value is one name or a number, and a list such as "Beat, Drum" is refused.
    static constexpr bool isFlags = false;
    static constexpr std::array<EnumName<Mode>, 3> entries{
        {{Mode::Music, "Music"}, {Mode::Beat, "Beat"}, {Mode::Drum, "Drum"}}};
};

template <>
struct vyn::core::data::EnumNames<Access> {
    // With true, a value may be a list of names: 1 | 4 is written as "Read, Share".
    static constexpr bool isFlags = true;
    static constexpr std::array<EnumName<Access>, 4> entries{
        {{Access::None, "None"}, {Access::Read, "Read"}, {Access::Write, "Write"}, {Access::Share, "Share"}}};
};

namespace {

using SecureDataTest = secure_store_test::SecureStoreTest;

// The next read comes from the file again, as in the next run.
void Reopen() {
    engine::PlayerPrefs::Close();
}

// Turns floating-point values into their bit patterns before comparison. With plain ==, a NaN
// would never equal itself, and -0.0 would pass for 0.0.
template <class T>
auto Bits(T value) {
    // The branches return different types, which a deduced return type allows only because if
    // constexpr discards the ones not taken.
    if constexpr (std::is_same_v<T, float>)
        return std::bit_cast<std::uint32_t>(value);
    else if constexpr (std::is_same_v<T, double>)
        return std::bit_cast<std::uint64_t>(value);
    else
        return value;
}

// Writes all values as key0, key1 and so on, closes the preferences, then reads them in the same
// order. The default should differ from the values, or a lost entry could pass as a good one.
// Later calls reuse the same names with another type, which works because each call writes before
// it reads.
template <class T, class Set, class Get>
void ExpectRoundTrips(std::initializer_list<T> values, Set set, Get get, T defaultValue) {
    int i = 0;
    for (T value : values)
        set("key" + std::to_string(i++), value);
    Reopen();
    // Starts the numbering again so that each value meets the name it was written under.
    i = 0;
    for (T value : values) {
        // The index has already moved on when the message is built, hence i - 1.
        EXPECT_EQ(Bits(get("key" + std::to_string(i++), defaultValue)), Bits(value)) << "value " << i - 1;
    }
}

// The defaults are mostly not zero or empty, so a getter that returned a blank value instead of
// its argument would be noticed.
TEST_F(SecureDataTest, AKeyNeverWrittenIsMissingAndReadsAsEveryDefault) {
    EXPECT_FALSE(SecureData::HasKey("never"));
    EXPECT_TRUE(SecureData::GetBool("never", true));
    EXPECT_EQ(SecureData::GetInt("never", -5), -5);
    EXPECT_EQ(SecureData::GetUInt("never", 5u), 5u);
    EXPECT_EQ(SecureData::GetLong("never", -6), -6);
    EXPECT_EQ(SecureData::GetULong("never", 6u), 6u);
    EXPECT_EQ(SecureData::GetFloat("never", 1.5f), 1.5f);
    EXPECT_EQ(SecureData::GetDouble("never", 2.5), 2.5);
    EXPECT_EQ(SecureData::GetString("never", "d"), "d");
    EXPECT_EQ(SecureData::GetString("never", std::nullopt), std::nullopt);
    EXPECT_EQ(SecureData::GetEnum("never", Mode::Drum), Mode::Drum);
    EXPECT_EQ(SecureData::GetDateTime("never", DateTime(5, DateTimeKind::Utc)),
              DateTime(5, DateTimeKind::Utc));
    EXPECT_EQ(SecureData::GetTimeSpan("never", TimeSpan{9}), TimeSpan{9});
}

TEST_F(SecureDataTest, EveryTypeRoundTripsAtItsExtremesBitForBit) {
    using I32 = std::numeric_limits<std::int32_t>;
    using I64 = std::numeric_limits<std::int64_t>;
    using F = std::numeric_limits<float>;
    using D = std::numeric_limits<double>;
    // With true as the default, it is the stored false that proves the entry was read.
    ExpectRoundTrips<bool>({false, true}, SecureData::SetBool, SecureData::GetBool, true);
    ExpectRoundTrips<std::int32_t>({I32::min(), -1, 0, 1, I32::max()}, SecureData::SetInt, SecureData::GetInt,
                                   42);
    ExpectRoundTrips<std::uint32_t>({0u, 1u, std::numeric_limits<std::uint32_t>::max()}, SecureData::SetUInt,
                                    SecureData::GetUInt, 42u);
    ExpectRoundTrips<std::int64_t>({I64::min(), -1, 0, I64::max()}, SecureData::SetLong, SecureData::GetLong,
                                   42);
    ExpectRoundTrips<std::uint64_t>({0u, std::numeric_limits<std::uint64_t>::max()}, SecureData::SetULong,
                                    SecureData::GetULong, 42u);
    // The two bit patterns are NaNs, one quiet with extra payload bits and one signalling with the
    // sign set. A conversion on the way could alter either, for instance by setting the quiet bit,
    // and only the comparison of bits would show it.
    ExpectRoundTrips<float>({-0.0f, F::infinity(), -F::infinity(), std::bit_cast<float>(0x7fc01234u),
                             std::bit_cast<float>(0xff800001u), F::denorm_min(), F::lowest(), F::max()},
                            SecureData::SetFloat, SecureData::GetFloat, 42.0f);
    ExpectRoundTrips<double>(
        {-0.0, D::infinity(), -D::infinity(), std::bit_cast<double>(0x7ff8000000000abcull),
         std::bit_cast<double>(0xfff0000000000001ull), D::denorm_min(), D::lowest(), D::max()},
        SecureData::SetDouble, SecureData::GetDouble, 42.0);
    // Sixteen bytes fill a cipher block exactly, so the padding takes up a second block; the
    // longest text spans many blocks.
    const std::string texts[] = {"x", "Grüße 🎵", std::string(16, 's'), std::string(1000, 'l')};
    for (size_t i = 0; i < std::size(texts); ++i)
        SecureData::SetString("text" + std::to_string(i), texts[i]);
    Reopen();
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(SecureData::GetString("text" + std::to_string(i), "d"), texts[i]);
}

// False and zero are real values. The defaults here are their opposites, so a getter that mistook
// a stored zero for a missing entry would fail.
TEST_F(SecureDataTest, TheDefaultIsOnlyForAMissingOrEmptyEntry) {
    SecureData::SetBool("flag", false);
    SecureData::SetInt("zero", 0);
    EXPECT_FALSE(SecureData::GetBool("flag", true));
    EXPECT_EQ(SecureData::GetInt("zero", 5), 0);

    // An empty entry, or a tag with nothing after it, reads as missing while it exists.
    StoreRaw("empty", "");
    // The tag alone, without cipher text, is what remains when there is nothing to encrypt.
    StoreRaw("bareInt", "1");
    EXPECT_TRUE(SecureData::HasKey("empty"));
    EXPECT_EQ(SecureData::GetInt("empty", 8), 8);
    EXPECT_EQ(SecureData::GetInt("bareInt", 8), 8);
    EXPECT_EQ(SecureData::GetDouble("bareInt", 0.5), 0.5);
}

// Encrypting an empty or absent text yields nothing, so only the tag "7" is written. The two cases
// cannot be told apart afterwards, and the getters that read text, including enumerations, dates
// and spans, all fall back to their defaults.
TEST_F(SecureDataTest, AnEmptyOrAbsentTextIsTheBareTagAndReadsAsTheDefault) {
    const std::optional<std::string_view> nothing[] = {std::string_view(""), std::nullopt};
    for (const auto& value : nothing) {
        SecureData::SetString("text", value);
        EXPECT_EQ(Stored("text"), "7");
        EXPECT_TRUE(SecureData::HasKey("text"));
        EXPECT_EQ(SecureData::GetString("text", "d"), "d");
        EXPECT_EQ(SecureData::GetEnum("text", Mode::Beat), Mode::Beat);
        EXPECT_EQ(SecureData::GetDateTime("text", DateTime(7, DateTimeKind::Local, 60)),
                  DateTime(7, DateTimeKind::Local, 60));
        EXPECT_EQ(SecureData::GetTimeSpan("text", TimeSpan{3}), TimeSpan{3});
    }
}

// Computed once with the openssl tool for the identifier "com.vyn.tonkle" and the filler '#':
// installations hold entries in exactly this form, so it must never change.
TEST_F(SecureDataTest, TheStoredFormIsTheOneInstallationsAlreadyHold) {
    // The value 3 becomes the bytes 03 00 00 00, then the Base64 text "AwAAAA==". Its 8 characters
    // are padded to one 16-byte block, whose Base64 has 24 characters, and the tag "1" goes in
    // front: 25 in all.
    SecureData::SetInt("CurrentLevel", 3);
    EXPECT_EQ(SecureData::EncryptedKey("CurrentLevel"), "VY-PVyPlM2Hwe7wE9SpM9mb+A==");
    EXPECT_EQ(engine::PlayerPrefs::GetString("VY-PVyPlM2Hwe7wE9SpM9mb+A=="), "1tm2IByzPEwh1hfxS7MlIQw==");
    EXPECT_EQ(PlainText("CurrentLevel"), "AwAAAA==");
}

// A lookup encrypts the name again and searches for the result, so the same name must always give
// the same text under one key. A random part in the cipher text would make written entries
// impossible to find.
TEST_F(SecureDataTest, KeyNamesAreHiddenStableAndDistinct) {
    const std::string stored = SecureData::EncryptedKey("CurrentCash");
    EXPECT_TRUE(stored.starts_with("VY-"));
    EXPECT_EQ(stored.find("CurrentCash"), std::string::npos);
    EXPECT_EQ(SecureData::EncryptedKey("CurrentCash"), stored);
    EXPECT_NE(SecureData::EncryptedKey("CurrentCoin"), stored);
    SecureData::SetULong("CurrentCash", 10);
    Reopen();
    EXPECT_TRUE(SecureData::HasKey("CurrentCash"));
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(stored));
}

// Far more names than the store keeps sealed at hand, so that many share a place: each still
// has its own stored name and its own entry.
TEST_F(SecureDataTest, ManyNamesKeepTheirOwnStoredNamesAndEntries) {
    constexpr int kNames = 2000;
    const auto name = [](int i) { return "Name" + std::to_string(i); };
    for (int i = 0; i < kNames; ++i)
        SecureData::SetInt(name(i), i);
    // The second round asks for names whose places other names may have taken during the first.
    for (int round = 0; round < 2; ++round) {
        for (int i = kNames - 1; i >= 0; i -= 7) {  // a different order from the writes
            // Worked out directly with the cipher, so the stored name is compared with a result
            // that does not come from SecureData.
            const std::string expected = "VY-" + *Encryption::EncryptString(name(i));
            ASSERT_EQ(SecureData::EncryptedKey(name(i)), expected) << name(i);
            ASSERT_EQ(SecureData::GetInt(name(i), -1), i) << name(i);
            // Jumps to a distant name between two steps, for example from 1999 to 25987 % 2000 =
            // 1987, so that lookups do not simply follow the loop.
            ASSERT_EQ(SecureData::EncryptedKey(name((i * 13) % kNames)),
                      "VY-" + *Encryption::EncryptString(name((i * 13) % kNames)));
        }
    }
    // The names written end at Name1999, so this one must not be mistaken for any of them.
    EXPECT_FALSE(SecureData::HasKey(name(kNames)));
}

// A name sealed under one key must not be used under another: the entries of another
// identifier or filler are apart from this one's.
TEST_F(SecureDataTest, StoredNamesFollowTheKey) {
    SecureData::SetInt("CurrentLevel", 3);
    const std::string stored = SecureData::EncryptedKey("CurrentLevel");
    // The cases change the identifier alone, the filler alone, and then leave no identifier, which
    // makes the key text all filler. The filler matters for the usual identifier too:
    // "com.vyn.tonkle" supplies 13 characters once its last is dropped, and 19 fillers complete
    // the 32.
    const struct {
        const char* identifier;
        char filler;
    } keys[] = {{"com.other.game", '#'}, {secure_store_test::kIdentifier, '*'}, {"", '#'}};
    for (const auto& key : keys) {
        SCOPED_TRACE(testing::Message() << "identifier '" << key.identifier << "', filler " << key.filler);
        UseIdentifier(key.identifier);
        Encryption::SetKeyFiller(key.filler);
        EXPECT_EQ(SecureData::EncryptedKey("CurrentLevel"),
                  "VY-" + *Encryption::EncryptString("CurrentLevel"));
        EXPECT_NE(SecureData::EncryptedKey("CurrentLevel"), stored);
        // The entry is still stored, but the name sealed under the current key does not lead to
        // it, so the read gives the default and does not throw.
        EXPECT_FALSE(SecureData::HasKey("CurrentLevel"));
        EXPECT_EQ(SecureData::GetInt("CurrentLevel", -1), -1);
        // Both parts of the key go back before the next case, which then differs from the usual
        // key only in what it names. The old entry must be readable again, showing that the switch
        // did not damage it.
        Encryption::SetKeyFiller(Encryption::kDefaultKeyFiller);
        UseIdentifier(secure_store_test::kIdentifier);
        EXPECT_EQ(SecureData::EncryptedKey("CurrentLevel"), stored);
        EXPECT_EQ(SecureData::GetInt("CurrentLevel", -1), 3);
    }
}

// Text without the exact, case-sensitive prefix comes back unchanged. The prefix with nothing
// behind it gives nullopt, as there is no cipher text to decrypt.
TEST_F(SecureDataTest, DecryptKeyMapsAStoredKeyBackAndLeavesOtherTextsAlone) {
    for (const char* key : {"CurrentLevel", "Grüße", "a", "a key longer than one cipher block"}) {
        EXPECT_EQ(SecureData::DecryptKey(SecureData::EncryptedKey(key)), key);
    }
    EXPECT_EQ(SecureData::DecryptKey("CurrentLevel"), "CurrentLevel");
    EXPECT_EQ(SecureData::DecryptKey("vy-lowercase"), "vy-lowercase");
    EXPECT_EQ(SecureData::DecryptKey("VY-"), std::nullopt);
    // Only the prefix is examined: "x" is not valid cipher text, yet the key counts as encrypted.
    EXPECT_TRUE(SecureData::IsEncryptedKey("VY-x"));
    EXPECT_FALSE(SecureData::IsEncryptedKey("V-Yx"));
}

TEST_F(SecureDataTest, EnumerationsAreStoredByName) {
    SecureData::SetEnum("mode", Mode::Beat);
    EXPECT_EQ(PlainText("mode"), "Beat");
    EXPECT_EQ(SecureData::GetEnum("mode", Mode::Music), Mode::Beat);

    // 1 | 4 is 5, which has no single name in the table, so it is written as its two flags in
    // table order.
    SecureData::SetEnum("access", static_cast<Access>(1 | 4));
    EXPECT_EQ(PlainText("access"), "Read, Share");
    EXPECT_EQ(SecureData::GetEnum("access", Access::None), static_cast<Access>(1 | 4));
    SecureData::SetEnum("none", Access::None);
    EXPECT_EQ(PlainText("none"), "None");

    // A value without a name is kept as its number and reads back.
    SecureData::SetEnum("unnamed", static_cast<Mode>(7));
    EXPECT_EQ(PlainText("unnamed"), "7");
    EXPECT_EQ(SecureData::GetEnum("unnamed", Mode::Music), static_cast<Mode>(7));
    // Bit 8 has no name although bit 1 does; what counts is that the whole value, 9, returns
    // without losing the unnamed bit.
    SecureData::SetEnum("unnamedBits", static_cast<Access>(8 | 1));
    EXPECT_EQ(SecureData::GetEnum("unnamedBits", Access::None), static_cast<Access>(9));

    // SetString can plant these texts because the getter ignores the tag. Names must match
    // exactly: neither case nor a leading space is forgiven.
    for (const char* text : {"beat", "Beats", " Beat", "Beat, Drum", "Music|Beat"}) {
        SecureData::SetString("mode", text);
        EXPECT_THROW(SecureData::GetEnum("mode", Mode::Music), FormatError) << text;
    }
    // One unknown name spoils the whole list; the known "Read" is not returned on its own.
    SecureData::SetString("access", "Read, Nope");
    EXPECT_THROW(SecureData::GetEnum("access", Access::None), FormatError);
}

TEST_F(SecureDataTest, DateTimesKeepTheirKindAndOffset) {
    const CivilTime civil{2026, 12, 22, 10, 15, 30, 1234567};
    const struct {
        DateTime value;
        const char* text;
    } cases[] = {
        {DateTime::FromCivil(civil, DateTimeKind::Local, 60), "2026-12-22T10:15:30.1234567+01:00"},
        {DateTime::FromCivil(civil, DateTimeKind::Local, -330), "2026-12-22T10:15:30.1234567-05:30"},
        {DateTime::FromCivil(civil, DateTimeKind::Utc), "2026-12-22T10:15:30.1234567Z"},
        {DateTime::FromCivil(civil, DateTimeKind::Unspecified), "2026-12-22T10:15:30.1234567"},
    };
    // The stored text is checked as well as the value, since the kind and offset survive only
    // through its suffix: 60 minutes is "+01:00" and -330 is "-05:30".
    for (const auto& c : cases) {
        SecureData::SetDateTime("when", c.value);
        EXPECT_EQ(PlainText("when"), c.text);
        const DateTime read = SecureData::GetDateTime("when", DateTime());
        EXPECT_EQ(read, c.value) << c.text;
        EXPECT_EQ(read.kind(), c.value.kind()) << c.text;
    }
    const DateTime now = DateTime::Now();
    SecureData::SetDateTime("now", now);
    EXPECT_EQ(SecureData::GetDateTime("now", DateTime()), now);
}

TEST_F(SecureDataTest, TimeSpansAreStoredInTheConstantForm) {
    // One day, two hours and five ticks, all negated. The minus sign covers the whole span, and a
    // tick is the seventh decimal place, so five of them read ".0000005".
    const TimeSpan span{-(TimeSpan::kTicksPerDay + 2 * TimeSpan::kTicksPerHour + 5)};
    SecureData::SetTimeSpan("span", span);
    EXPECT_EQ(PlainText("span"), "-1.02:00:00.0000005");
    EXPECT_EQ(SecureData::GetTimeSpan("span", TimeSpan{}), span);
}

// The entries fail at successive layers: the outer Base64, the block size (3 bytes), the Base64
// inside, and the byte count (2 where an int needs 4).
TEST_F(SecureDataTest, AnUnreadableEntryThrowsAndStaysAsItIs) {
    const std::string notBase64Inside = *Encryption::EncryptString("not base64!");
    const std::string twoBytesInside = *Encryption::EncryptString(Base64Encode("ab"));
    const struct {
        const char* name;
        std::string entry;
        void (*read)();
    } cases[] = {
        {"not Base64", "1!!!!", [] { SecureData::GetInt("k", 0); }},
        {"not whole blocks", "3QUJD", [] { SecureData::GetLong("k", 0); }},
        {"not Base64 inside", "6" + notBase64Inside, [] { SecureData::GetDouble("k", 0); }},
        {"too few bytes", "1" + twoBytesInside, [] { SecureData::GetInt("k", 0); }},
        {"text not Base64", "7" + std::string("%%%%"), [] { SecureData::GetString("k", "d"); }},
    };
    for (const auto& c : cases) {
        StoreRaw("k", c.entry);
        EXPECT_THROW(c.read(), DecodeError) << c.name;
        // The entry must survive the failed read, so that trying to read it does not destroy what
        // was stored.
        EXPECT_EQ(Stored("k"), c.entry) << c.name;
    }
    // These texts decrypt properly but do not have the form their type needs, so the error is
    // FormatError and comes from parsing.
    const struct {
        const char* plain;
        void (*read)();
    } badForms[] = {
        {"Nope", [] { SecureData::GetEnum("k", Mode::Music); }},
        {"2026-02-30T00:00:00.0000000", [] { SecureData::GetDateTime("k", DateTime()); }},
        {"2026-12-22 10:15:30", [] { SecureData::GetDateTime("k", DateTime()); }},
        {"24:00:00", [] { SecureData::GetTimeSpan("k", TimeSpan{}); }},
    };
    for (const auto& c : badForms) {
        SecureData::SetString("k", c.plain);
        EXPECT_THROW(c.read(), FormatError) << c.plain;
    }
}

TEST_F(SecureDataTest, TheTagIsDroppedUnreadWhateverItIs) {
    // Stored low byte first, this is 07 00 00 00 05 00 00 00, so an int reads the first four bytes
    // and gets 7.
    SecureData::SetLong("long", 0x0000000500000007);
    EXPECT_EQ(SecureData::GetInt("long", 0), 7);  // read with another type: its first bytes
    SecureData::SetInt("int", 7);
    // The other direction fails: the entry holds four bytes and a long needs eight. The default
    // does not step in, because the entry is not empty.
    EXPECT_THROW(SecureData::GetLong("int", 0), DecodeError);

    const std::string entry = Stored("int");
    // The tag is dropped as one character, not one byte. Removing only the first byte would leave
    // 0xA9 ahead of the Base64 text and make it unreadable.
    StoreRaw("int", "\xc3\xa9" + entry.substr(1));  // a two-byte character as the tag
    EXPECT_EQ(SecureData::GetInt("int", 0), 7);
}

}  // namespace
