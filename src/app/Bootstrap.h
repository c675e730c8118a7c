#pragma once
// The application's start-up: the before-first-scene hook makes an object "Bootstrap" with this
// component, whose creation handler brings the application up at once. It logs the opening,
// reads the device's advertising ID, decides whether the device is a tester's (full logging and,
// when the asset or the advertising ID says so, the cheat controls), applies the frame rate and
// screen sleep of BootstrapConfig, starts the scheduler and then the services, each behind its
// flag: remote configuration (with the remote list of tester devices), in-app update, cloud
// messaging, analytics, the ad manager, and the rating popup five seconds later. The object plays
// no further part: the first scene load removes it. Main thread only.
#include <functional>
#include <string>

#include "engine/world/Component.h"

namespace vyn {

class BootstrapConfig;

class Bootstrap : public engine::Component {
public:
    bool preloadRemoteConfig = true;
    bool preloadInAppUpdate = true;
    bool preloadCloudMessaging = true;
    bool preloadAnalytics = true;
    bool preloadAds = true;
    bool preloadInAppReview = true;

    // Registered with engine::SceneManager::AddBeforeFirstScene.
    static void OnBeforeFirstScene();

    // What turning on full logging calls to force the in-game log console to show; process-wide,
    // set by the program's composition root (the console lives in a layer above start-up).
    // None: nothing is shown.
    static void SetShowLogConsole(std::function<void()> show);

protected:
    void Awake() override;

private:
    void PreloadApi(BootstrapConfig& config);
    static void RequestGAID(BootstrapConfig& config);
    static void TurnOnFullLog(const BootstrapConfig& config);
    // The answer of the remote list of tester devices (comma-separated).
    static void OnDebugDevices(const std::string& devices);
};

}  // namespace vyn
