#pragma once
// The start-up settings asset ("BootstrapConfig/BootstrapConfig"): the frame rate and screen
// sleep asked of the engine, the player level from which connectivity is required, the tester
// devices' advertising IDs and this device's tester flag and advertising ID, and the build's
// version number. Loaded once per run by its own loader; a missing asset is an error line and
// reads as absent (the next access tries again). Changes made at run time (IsTester, MyGAID, the
// level) last for the run only. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vyn {

class BootstrapConfig {
public:
    static constexpr const char* kResourcePath = "BootstrapConfig/BootstrapConfig";

    static BootstrapConfig* Instance();

    std::int32_t TargetFrameRate = 60;
    bool ScreenNeverSleep = true;
    bool EnableCoreLog = false;  // full logging also switches on the event bus trace
    // Advertising IDs of testers' devices: 8-4-4-4-12 groups of lower-case hexadecimal digits,
    // compared exactly.
    std::vector<std::string> DebugDeviceGAID;
    bool IsTester = false;
    std::string MyGAID;  // filled at run time
    std::int32_t VersionCode = 0;
    bool IsAAB = false;  // distributed as an app bundle

    std::int64_t LevelInternetRequire() const { return levelInternetRequire; }
    // Negative values are stored as 0.
    void SetLevelInternetRequire(std::int64_t value) { levelInternetRequire = value < 0 ? 0 : value; }

    // The application's version text, as the platform reports it.
    static std::string VersionName();

private:
    std::int64_t levelInternetRequire = 0;
};

// Reads the fields the asset names; the others keep their defaults. A field of the wrong type
// refuses the asset (reported by the resource loader).
void from_json(const nlohmann::json& json, BootstrapConfig& config);

}  // namespace vyn
