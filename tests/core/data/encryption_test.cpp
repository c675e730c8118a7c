// The cipher: its key text, string round trips and the texts it refuses.
#include <gtest/gtest.h>

#include "SecureStoreTest.h"
#include "core/data/Base64.h"
#include "core/data/DecodeError.h"
#include "core/data/Encryption.h"
#include "engine/core/LogCapture.h"

namespace {

using vyn::core::data::Base64Encode;
using vyn::core::data::DecodeError;
using vyn::core::data::Encryption;

struct KeyCase {
    const char* identifier;
    const char* keyText;
};

TEST(EncryptionKeyText, DropsTheLastCharacterKeepsAtMost31AndPadsWithTheFiller) {
    const KeyCase cases[] = {
        {"com.vyn.tonkle.abcde", "com.vyn.tonkle.abcd#############"},  // 20: 19 + 13 fillers
        {"com.vyn.tonkle.abcdefghijklmnopqrstuvwxy", "com.vyn.tonkle.abcdefghijklmnop#"},  // 40: 31 + 1
        {"com.vyn.tonkle.abcdefghijklmnopq", "com.vyn.tonkle.abcdefghijklmnop#"},          // 32: 31 + 1
        {"a", "################################"},
        {"", "################################"},                      // nothing to drop: all filler
        {"com.vyn.m\xc3\xbcsik", "com.vyn.m?si####################"},  // non-ASCII is '?'
        {"ab\xf0\x9f\x8e\xb5"
         "cd",
         "ab??c###########################"},  // outside the BMP: two characters
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(Encryption::KeyText(c.identifier), c.keyText) << "identifier " << c.identifier;
        EXPECT_EQ(Encryption::KeyText(c.identifier).size(), 32u);
    }
    EXPECT_EQ(Encryption::KeyText("abc", '*'), "ab" + std::string(30, '*'));
}

class EncryptionTest : public secure_store_test::SecureStoreTest {};

TEST_F(EncryptionTest, AbsentOrEmptyTextStaysAbsent) {
    EXPECT_EQ(Encryption::EncryptString(std::nullopt), std::nullopt);
    EXPECT_EQ(Encryption::EncryptString(""), std::nullopt);
    EXPECT_EQ(Encryption::DecryptString(std::nullopt), std::nullopt);
    EXPECT_EQ(Encryption::DecryptString(""), std::nullopt);
    EXPECT_FALSE(Encryption::DecryptBool(""));
    EXPECT_EQ(Encryption::DecryptLong(std::nullopt), 0);
    EXPECT_EQ(Encryption::DecryptDouble(""), 0.0);
}

TEST_F(EncryptionTest, TextsRoundTripAcrossBlockBoundaries) {
    const std::string texts[] = {
        "a",       std::string(15, 'x'),           std::string(16, 'y'),  std::string(17, 'z'),
        "Grüße 🎵", std::string("nul\0inside", 10), std::string(1000, 'q')};
    for (const std::string& text : texts) {
        const std::optional<std::string> sealed = Encryption::EncryptString(text);
        ASSERT_TRUE(sealed);
        EXPECT_EQ(sealed->size() % 4, 0u);
        EXPECT_EQ(Encryption::DecryptString(*sealed), text);
    }
}

TEST_F(EncryptionTest, TextsThatDoNotDecryptThrowDecodeError) {
    const std::string notOurs =
        Base64Encode(std::string(16, 'k'));  // a whole block, but its padding is wrong
    // Named, not a temporary: " " + a temporary string gives a false GCC 12 -Wrestrict warning.
    const std::string encrypted = *Encryption::EncryptString("x");
    const std::string cases[] = {
        "not base64!",
        "QUJD",           // Base64, but 3 bytes: not a whole cipher block
        "QUJDRA=",        // wrong padding length
        " " + encrypted,  // whitespace is not Base64
        notOurs,
    };
    for (const std::string& text : cases) {
        EXPECT_THROW(Encryption::DecryptString(text), DecodeError) << text;
        EXPECT_THROW(Encryption::DecryptInt(text), DecodeError) << text;
    }
}

TEST_F(EncryptionTest, NumbersNeedBase64WithEnoughBytesInside) {
    const std::string notBase64 = *Encryption::EncryptString("not base64!");
    const std::string twoBytes = *Encryption::EncryptString(Base64Encode("ab"));
    EXPECT_THROW(Encryption::DecryptBool(notBase64), DecodeError);
    EXPECT_THROW(Encryption::DecryptInt(twoBytes), DecodeError);
    EXPECT_THROW(Encryption::DecryptDouble(twoBytes), DecodeError);
    EXPECT_TRUE(Encryption::DecryptBool(twoBytes));  // one byte is all a flag needs: 'a' is not 0
    // Longer plain texts are read from their first bytes.
    EXPECT_EQ(Encryption::DecryptInt(Encryption::EncryptLong(0x0000000500000007)), 7);
}

TEST_F(EncryptionTest, EachIdentifierHasItsOwnKey) {
    const std::string first = *Encryption::EncryptString("CurrentLevel");
    UseIdentifier("com.other.game");
    EXPECT_NE(*Encryption::EncryptString("CurrentLevel"), first);
    EXPECT_THROW(Encryption::DecryptString(first), DecodeError);
    UseIdentifier(secure_store_test::kIdentifier);
    EXPECT_EQ(*Encryption::EncryptString("CurrentLevel"), first);
}

TEST_F(EncryptionTest, AChangedFillerKeysTheCipherAgain) {
    const std::string first = *Encryption::EncryptString("CurrentLevel");
    const std::uint64_t keying = Encryption::KeyGeneration();
    Encryption::SetKeyFiller('*');
    EXPECT_EQ(Encryption::KeyFiller(), '*');
    const std::string starred = *Encryption::EncryptString("CurrentLevel");
    EXPECT_NE(starred, first);
    EXPECT_NE(Encryption::KeyGeneration(), keying);
    EXPECT_THROW(Encryption::DecryptString(first), DecodeError);
    EXPECT_EQ(Encryption::DecryptString(starred), "CurrentLevel");

    Encryption::SetKeyFiller(Encryption::kDefaultKeyFiller);
    EXPECT_EQ(*Encryption::EncryptString("CurrentLevel"), first);

    engine::LogCapture log;
    Encryption::SetKeyFiller('\xe9');  // refused: the key stays as it is
    EXPECT_TRUE(log.Contains("the key filler must be an ASCII character"));
    EXPECT_EQ(Encryption::KeyFiller(), Encryption::kDefaultKeyFiller);
    EXPECT_EQ(*Encryption::EncryptString("CurrentLevel"), first);
}

TEST_F(EncryptionTest, TheKeyingCountMovesOnlyWhenTheKeyChanges) {
    const std::uint64_t keying = Encryption::KeyGeneration();
    (void)Encryption::EncryptString("CurrentLevel");
    (void)Encryption::DecryptString(*Encryption::EncryptString("x"));
    EXPECT_EQ(Encryption::KeyGeneration(), keying);
    UseIdentifier("com.other.game");
    const std::uint64_t other = Encryption::KeyGeneration();
    EXPECT_NE(other, keying);
    UseIdentifier(secure_store_test::kIdentifier);
    EXPECT_NE(Encryption::KeyGeneration(), other);
}

// The cipher keeps its keyed state from call to call: a failure must not leak into the next one.
TEST_F(EncryptionTest, AFailedDecryptionLeavesTheCipherReadyForTheNextCall) {
    const std::string sealedName =
        "PVyPlM2Hwe7wE9SpM9mb+A==";  // "CurrentLevel", see SecureData's stored form
    const std::string failing[] = {
        Base64Encode(std::string(16, 'k')),  // one block, wrong padding
        Base64Encode(std::string(32, 'k')),  // the first block goes through, the last has the wrong padding
        "QUJD",                              // not a whole block
    };
    for (const std::string& text : failing) {
        EXPECT_THROW(Encryption::DecryptString(text), DecodeError) << text;
        EXPECT_EQ(Encryption::DecryptString(sealedName), "CurrentLevel") << "after " << text;
        EXPECT_EQ(Encryption::EncryptString("CurrentLevel"), sealedName) << "after " << text;
    }
    const std::string longText(40, 'L');  // three blocks, the last one partly padding
    const std::string sealedLong = *Encryption::EncryptString(longText);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(*Encryption::EncryptString(longText), sealedLong);
        EXPECT_EQ(Encryption::DecryptString(sealedLong), longText);
    }
}

}  // namespace
