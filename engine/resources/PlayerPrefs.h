#pragma once
// The platform's plain preference store of the running application: text, 32-bit integer and
// float values under text keys, in "prefs.sqlite" of the data folder. A frame's writes are
// committed together at the end of the frame, and at once on Save, on pause and on quit.
// Main thread only.
//
// NOTE: the store opens on first use in Application::persistentDataPath(), and opens again when
// that folder changes or a new engine starts a run. Without a running engine there are no frames:
// writes wait for Save, Close or the end of the process.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/resources/PreferenceStore.h"

namespace engine {

class PlayerPrefs {
public:
    static constexpr std::string_view kFileName = "prefs.sqlite";

    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static bool HasKey(std::string_view key);

    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, std::int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Commits the pending writes now.
    static void Save();
    // Commits and closes the store; the next call opens it again.
    static void Close();

    // The store behind the facade, opened if needed (tests and benchmarks read its counters).
    static PreferenceStore& Store();
};

}  // namespace engine
