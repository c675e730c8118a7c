#pragma once
// A fixture for the secure store: the application identifier and a data folder of its own, the
// default key filler again after each test, and access to the raw stored entries behind the
// encryption.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "World.h"
#include "core/data/SecureData.h"
#include "engine/core/Application.h"
#include "engine/resources/PlayerPrefs.h"

namespace secure_store_test {

inline constexpr const char* kIdentifier = "com.vyn.tonkle";

class SecureStoreTest : public ::testing::Test {
protected:
    void SetUp() override { UseIdentifier(kIdentifier); }
    void TearDown() override {
        engine::PlayerPrefs::Close();
        vyn::core::data::Encryption::SetKeyFiller(vyn::core::data::Encryption::kDefaultKeyFiller);
    }

    void UseIdentifier(const std::string& identifier) {
        engine::ApplicationConfig config;
        config.identifier = identifier;
        config.dataPath = data_.str();
        engine::Application::Configure(config);
    }

    // The entry as the platform preferences hold it: tag and cipher text.
    static std::string Stored(std::string_view key) {
        return engine::PlayerPrefs::GetString(vyn::core::data::SecureData::EncryptedKey(key), "<missing>");
    }
    static void StoreRaw(std::string_view key, std::string_view entry) {
        engine::PlayerPrefs::SetString(vyn::core::data::SecureData::EncryptedKey(key), entry);
    }
    // The plain text inside a stored entry.
    static std::string PlainText(std::string_view key) {
        using vyn::core::data::Encryption;
        using vyn::core::data::SecureData;
        return Encryption::DecryptString(SecureData::GetEncryptedValue(key)).value_or("<absent>");
    }

    testing_support::TempDir data_;
};

}  // namespace secure_store_test
