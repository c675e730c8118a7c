// The stored form checked against an independent implementation: the openssl command-line tool
// encrypts the same plain texts with the same key text, and the stored strings must match it
// character for character.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "SecureStoreTest.h"
#include "core/data/SecureData.h"

namespace {

using vyn::core::data::Encryption;
using vyn::core::data::SecureData;

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

class OpensslTool : public secure_store_test::SecureStoreTest {
protected:
    void SetUp() override {
        SecureStoreTest::SetUp();
        if (std::system("openssl version > /dev/null 2>&1") != 0)
            GTEST_SKIP() << "the openssl tool is not installed";
    }

    // `openssl enc -aes-256-ecb -K <hex> -base64 -A` over the bytes, as one line without its newline.
    std::string Encrypt(const std::string& identifier, std::string_view plain) const {
        const std::filesystem::path input = data_.path() / "plain.bin";
        std::ofstream(input, std::ios::binary) << plain;
        const std::string command = "openssl enc -aes-256-ecb -K " + Hex(Encryption::KeyText(identifier)) +
                                    " -base64 -A -in '" + input.string() + "'";
        std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
        if (!pipe) return "<no openssl>";
        std::string out;
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
            out.append(buffer, n);
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
};

TEST_F(OpensslTool, StoresKeysAndValuesExactlyAsTheOpensslToolEncryptsThem) {
    const std::string identifiers[] = {"com.vyn.tonkle", "com.vyn.tonkle.abcdefghijklmnopqrstuvwxy"};
    for (const std::string& identifier : identifiers) {
        SCOPED_TRACE(identifier);
        UseIdentifier(identifier);
        // The plain texts of the numbers are written out by hand: Base64 of their little-endian bytes.
        const struct {
            const char* key;
            void (*set)(std::string_view key);
            const char* tag;
            const char* plainValue;
        } cases[] = {
            {"CurrentLevel", [](std::string_view k) { SecureData::SetInt(k, 3); }, "1", "AwAAAA=="},
            {"Minus", [](std::string_view k) { SecureData::SetInt(k, -1); }, "1", "/////w=="},
            {"CurrentCash", [](std::string_view k) { SecureData::SetULong(k, UINT64_MAX); }, "4",
             "//////////8="},
            {"GDPR", [](std::string_view k) { SecureData::SetBool(k, true); }, "0", "AQ=="},
            {"Ratio", [](std::string_view k) { SecureData::SetDouble(k, 1.5); }, "6", "AAAAAAAA+D8="},
            {"FCMToken", [](std::string_view k) { SecureData::SetString(k, "token:ÄÖÜ/16-bytes-long!"); },
             "7", "token:ÄÖÜ/16-bytes-long!"},
            {"Grüße", [](std::string_view k) { SecureData::SetString(k, "x"); }, "7", "x"},
        };
        for (const auto& c : cases) {
            c.set(c.key);
            const std::string storedKey = "VY-" + Encrypt(identifier, c.key);
            EXPECT_EQ(SecureData::EncryptedKey(c.key), storedKey) << c.key;
            EXPECT_EQ(engine::PlayerPrefs::GetString(storedKey, "<missing>"),
                      c.tag + Encrypt(identifier, c.plainValue))
                << c.key;
        }
    }
}

}  // namespace
