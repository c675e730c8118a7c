#pragma once
// The ad manager tests' fixture: the mediation world (both simulated SDKs in manual mode, the
// settings assets from JSON, the loading mask) with the Firebase doubles, so that a test decides
// the remote answers and when they come, a wall clock the test moves, and readers for the tracking
// events and the remote reads of the run.
#include <cmath>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "../mediation/MediationWorld.h"
#include "FakeFirebase.h"
#include "SentEvents.h"
#include "ads/AdsManager.h"
#include "analytics/Tracking.h"
#include "engine/core/Time.h"
#include "overlay/LoadingMask.h"
#include "remoteconfig/RemoteConfig.h"

namespace manager_test {

using mediation_test::kAdmobBanner;
using mediation_test::kAdmobInter;
using mediation_test::kAdmobReward;
using mediation_test::kAdmobRewardInter;
using mediation_test::kMaxBanner;
using mediation_test::kMaxInter;
using mediation_test::kMaxMRec;
using mediation_test::kMaxReward;
using vyn::api::ads::AdsManager;

class ManagerWorld : public mediation_test::MediationWorld {
protected:
    ManagerWorld() { firebase_.emplace(); }
    ~ManagerWorld() override {
        AdsManager::SetPauseInsideApp(false);
        firebase_.reset();
    }

    // A new run with new Firebase doubles (see MediationWorld::NextRun).
    void NewRun(bool freshInstall = false) {
        NextRun(freshInstall);
        firebase_.reset();
        firebase_.emplace();
        wall_ = kWallStart;
    }

    // Registers the assets and creates the manager on the test's wall clock; remote configuration
    // has not answered yet.
    AdsManager& Create(const nlohmann::json& admob, const nlohmann::json& max,
                       std::map<std::string, std::string> remote = {}) {
        firebase_->remote->SetRemote(std::move(remote));
        UseAssets(admob, max);
        AdsManager* ads = AdsManager::Instance();
        ads->SetWallClock([this] { return wall_; });
        Step();  // the manager's start routine begins waiting
        return *ads;
    }
    // Remote configuration answers every read with `remote` (or the defaults).
    void AnswerRemote(bool fetchSucceeds = true) { firebase_->MakeRemoteAvailable(host(), fetchSucceeds); }
    // Create, with the remote answers coming at once, then on until both SDKs have started and
    // the first loads have been answered.
    AdsManager& Start(const nlohmann::json& admob, const nlohmann::json& max,
                      std::map<std::string, std::string> remote = {}) {
        AdsManager& ads = Create(admob, max, std::move(remote));
        AnswerRemote();
        Pump(3);
        return ads;
    }

    // Exactly `seconds` of the engine's clock, frame by frame, the simulators moving along; unlike
    // Pump it does not go on until the scheduler is idle.
    void Run(double seconds) {
        const double frame = host().frameSeconds();
        const auto step =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(frame));
        for (long frames = std::lround(seconds / frame); frames > 0; --frames) {
            gma_->Advance(step);
            ump_->Advance(step);
            max_->Advance(step);
            Step();
        }
    }
    // Frames until `done` holds (at most 6 s of them); whether it came to hold.
    template <class Done>
    bool RunUntil(Done done) {
        for (int frames = 0; frames < 360 && !done(); ++frames)
            Run(host().frameSeconds());
        return done();
    }

    // Goes to the background, stays there for `sleepSeconds` of the wall clock and returns.
    void LeaveAndReturn(double sleepSeconds) {
        host().Pause(true);
        wall_ += sleepSeconds;
        host().Pause(false);
    }

    // How often the tracking facade sent the event `name` carrying every pair of `with` (values in
    // their text form) in this run.
    static int Tracked(std::string_view name, std::initializer_list<testing_support::SentPair> with = {}) {
        return testing_support::SentCount(name, with);
    }
    // Whether the manager asked remote configuration for `key` in this run: a read registers the
    // key's default and is answered with a "Get remote key" line once remote values are there.
    static bool DefaultRegistered(const std::string& key) {
        return vyn::RemoteConfig::Instance()->Defaults().count(key) != 0;
    }
    int RemoteReads(std::string_view key) const {
        int n = 0;
        const std::string prefix = fmt::format("[FIREBASE-Remote] Get remote key ={0}, value=[", key);
        for (const engine::LogCapture::Entry& entry : log_.Entries())
            n += entry.message.starts_with(prefix) ? 1 : 0;
        return n;
    }
    static bool MaskShowing() { return vyn::LoadingMask::Instance()->IsShowing(); }
    static float Clock() { return engine::Time::time(); }

    void NoFill(bool admob, bool max) {
        platform::sim::MobileAdsSimSettings gma = gma_->settings();
        gma.ads.fillRate = admob ? 0 : 1;
        gma_->SetSettings(gma);
        platform::sim::AdSimSettings maxAds = max_->adSettings();
        maxAds.fillRate = max ? 0 : 1;
        max_->SetAdSettings(maxAds);
    }

    static constexpr double kWallStart = 1000;
    double wall_ = kWallStart;
    std::optional<testing_support::FakeFirebase> firebase_;
};

// Assets with the formats a test names switched on.
inline nlohmann::json AdmobWith(const std::vector<std::string_view>& formats) {
    nlohmann::json asset = mediation_test::AdmobAsset();
    for (std::string_view format : formats) {
        if (format == "banner") mediation_test::UseAdmobBanner(asset);
        if (format == "mrec") mediation_test::UseAdmobMRec(asset);
        if (format == "inter") mediation_test::UseAdmobInter(asset);
        if (format == "reward") mediation_test::UseAdmobReward(asset);
        if (format == "rewardInter") {
            asset["useRewardInterstitialAd"] = true;
            asset["rewardInterID_android"] = kAdmobRewardInter;
        }
    }
    return asset;
}
inline nlohmann::json MaxWith(const std::vector<std::string_view>& formats) {
    nlohmann::json asset = mediation_test::MaxAsset();
    for (std::string_view format : formats) {
        if (format == "banner") asset["bannerID_android"] = kMaxBanner;
        if (format == "mrec") asset["mrecID_android"] = kMaxMRec;
        if (format == "inter") asset["interstitialID_android"] = kMaxInter;
        if (format == "reward") asset["rewardID_android"] = kMaxReward;
    }
    return asset;
}

}  // namespace manager_test
