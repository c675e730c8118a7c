#pragma once
// The mediation adapter tests' fixture: a headless engine with the scheduler and the loading mask,
// full logging on, the simulated Mobile Ads SDK, consent library and MAX SDK installed in manual
// mode without their overlay (the devices without SDKs put back afterwards), the two settings
// assets registered from JSON, and a journal of the adapters' class-wide events.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "../settings/SettingsWorld.h"
#include "ads/MediationEvents.h"
#include "ads/admob/AdmobMediation.h"
#include "ads/max/MaxMediation.h"
#include "ads/settings/AdmobSettings.h"
#include "ads/settings/MaxSettings.h"
#include "core/AdSlotFormat.h"
#include "core/Excutor.h"
#include "core/Mediation.h"
#include "core/VynConfig.h"
#include "core/data/UserData.h"
#include "engine/core/Application.h"
#include "engine/resources/Resources.h"
#include "overlay/LoadingMask.h"
#include "platform/ads/gma/ConsentInformation.h"
#include "platform/ads/gma/MobileAds.h"
#include "platform/ads/gma/sim/ConsentSim.h"
#include "platform/ads/gma/sim/MobileAdsSim.h"
#include "platform/ads/max/MaxSdk.h"
#include "platform/ads/max/sim/MaxSdkSim.h"
#include "platform/sim/SimFiles.h"

namespace mediation_test {

// Test units: AdMob's published test units, and made-up MAX units.
inline constexpr const char* kAdmobApp = "ca-app-pub-3940256099942544~3347511713";
inline constexpr const char* kAdmobAoa = "ca-app-pub-3940256099942544/9257395921";
inline constexpr const char* kAdmobBanner = "ca-app-pub-3940256099942544/6300978111";
inline constexpr const char* kAdmobMRec = "ca-app-pub-3940256099942544/6300978112";
inline constexpr const char* kAdmobInter = "ca-app-pub-3940256099942544/1033173712";
inline constexpr const char* kAdmobReward = "ca-app-pub-3940256099942544/5224354917";
inline constexpr const char* kAdmobRewardInter = "ca-app-pub-3940256099942544/5354046379";
inline constexpr const char* kMaxKey = "max-sdk-key-0123456789abcdefWXYZ";
inline constexpr const char* kMaxAoa = "max-aoa-unit";
inline constexpr const char* kMaxBanner = "max-banner-unit";
inline constexpr const char* kMaxMRec = "max-mrec-unit";
inline constexpr const char* kMaxInter = "max-inter-unit";
inline constexpr const char* kMaxReward = "max-reward-unit";

// An AdMob asset without consent flow, with slot logging and no format: tests switch formats on.
inline nlohmann::json AdmobAsset() {
    return {{"EnableUMP", false},
            {"EnableLog", true},
            {"appID_android", kAdmobApp},
            {"useBannerCollapsible", false}};
}
inline void UseAdmobAoa(nlohmann::json& asset) {
    asset["useAOAAd"] = true;
    asset["aoaTierId_Android"] = kAdmobAoa;
}
inline void UseAdmobBanner(nlohmann::json& asset) {
    asset["useBannerAd"] = true;
    asset["bannerID_android"] = kAdmobBanner;
}
inline void UseAdmobMRec(nlohmann::json& asset) {
    asset["useMRecAd"] = true;
    asset["mrecrID_android"] = kAdmobMRec;
}
inline void UseAdmobInter(nlohmann::json& asset) {
    asset["useInterstitialAd"] = true;
    asset["interstitialID_android"] = kAdmobInter;
}
inline void UseAdmobReward(nlohmann::json& asset) {
    asset["useRewardVideoAd"] = true;
    asset["rewardID_android"] = kAdmobReward;
}

// A MAX asset with its SDK key and no unit: every format is on, so a unit switches one on.
inline nlohmann::json MaxAsset() {
    return {{"maxSDKKey", kMaxKey}};
}

class MediationWorld : public testing_support::SettingsWorld {
protected:
    MediationWorld() { StartRun(); }
    ~MediationWorld() override {
        connections_.clear();
        platform::gma::MobileAds::Install(nullptr);
        platform::gma::ump::ConsentInformation::Install(nullptr);
        platform::max::MaxSdk::Install(nullptr);
    }

    // A new run of the engine on the same data folder, with new simulators, empty simulator
    // journals, an empty log and no event recorded. The player data stays, unless `freshInstall`
    // asks for the data folder to be emptied first (as a new installation has it).
    void NextRun(bool freshInstall = false) {
        connections_.clear();
        events.clear();
        Restart();
        platform::gma::MobileAds::Install(nullptr);
        platform::gma::ump::ConsentInformation::Install(nullptr);
        platform::max::MaxSdk::Install(nullptr);
        gma_.reset();
        ump_.reset();
        max_.reset();
        if (freshInstall) vyn::UserData::DeleteAll();
        for (std::string_view network : {"gma", "ump", "max"}) {
            std::error_code ignored;
            std::filesystem::remove(platform::sim::SimFilePath(network, ".jsonl"), ignored);
        }
        log_.Clear();
        StartRun();
    }

    void UseAssets(const nlohmann::json& admob, const nlohmann::json& max) {
        engine::Resources::RegisterData(vyn::api::ads::AdmobSettings::kResourcePath, admob);
        engine::Resources::RegisterData(vyn::api::ads::MaxSettings::kResourcePath, max);
    }
    vyn::api::ads::AdmobSettings& Admob() { return *vyn::api::ads::AdmobSettings::Instance(); }
    vyn::api::ads::MaxSettings& Max() { return *vyn::api::ads::MaxSettings::Instance(); }

    // Runs the engine for `seconds` of its clock, frame by frame, with the simulators' clocks
    // moving along as in the program, and then on until the scheduler has been idle for a few
    // frames (an SDK answer takes a frame to be handed over and one more for what it schedules).
    void Pump(double seconds = 0) {
        const double frame = host().frameSeconds();
        for (double run = 0; run < seconds; run += frame)
            Frame();
        for (int idle = 0, frames = 0; idle < 4 && frames < 600; ++frames) {
            Frame();
            const vyn::Excutor* excutor = vyn::Excutor::Instance();
            idle = excutor->queuedTasks() == 0 && excutor->queuedRoutines() == 0 ? idle + 1 : 0;
        }
    }

    // Every class-wide event of both adapters from now on, as "<network> <event> <arguments>".
    void RecordEvents() {
        Record(vyn::api::ads::AdmobMediation::Events(), "admob");
        Record(vyn::api::ads::MaxMediation::Events(), "max");
    }
    int Seen(std::string_view line) const {
        int n = 0;
        for (const std::string& event : events)
            n += event == line ? 1 : 0;
        return n;
    }
    // The records of `event` in the journal of the simulator `network` ("gma", "max", "ump"),
    // for `format` when one is given (as that journal names it).
    static std::vector<nlohmann::json> Journal(std::string_view network, std::string_view event,
                                               std::string_view format = {}) {
        std::vector<nlohmann::json> found;
        for (const nlohmann::json& record : platform::sim::ReadJournal(network)) {
            if (record.value("event", "") != event) continue;
            if (!format.empty() && record.value("format", "") != format) continue;
            found.push_back(record);
        }
        return found;
    }
    // Whether the log holds `line` as an entry of `type`.
    int Logged(std::string_view line, engine::LogType type) const {
        int n = 0;
        for (const engine::LogCapture::Entry& entry : log_.Entries())
            n += entry.type == type && entry.message == line ? 1 : 0;
        return n;
    }

    std::shared_ptr<platform::sim::MobileAdsSim> gma_;
    std::shared_ptr<platform::sim::ConsentSim> ump_;
    std::shared_ptr<platform::sim::MaxSdkSim> max_;
    std::vector<std::string> events;

private:
    void StartRun() {
        engine::Screen::Configure(
            {.width = 1080, .height = 1920, .dpi = 320, .safeArea = {0, 0, 1080, 1920}});
        vyn::VynConfig::SetLogEnable(true);
        engine::Resources::RegisterTemplate("LoadingMask/LoadingMask", vyn::LoadingMask::DefaultTemplate());

        platform::sim::MobileAdsSimSettings gma;
        gma.ads = Manual();
        gma_ = platform::sim::MobileAdsSim::Install(gma);
        ump_ = platform::sim::ConsentSim::Install({.manual = true,
                                                   .latencySeconds = 0.5,
                                                   .region = platform::sim::ConsentRegion::EEA,
                                                   .overlay = false});
        platform::sim::MaxSdkSimSettings max;
        max.ads = Manual();
        max_ = platform::sim::MaxSdkSim::Install(max);

        vyn::Excutor::Instance();
        Step();  // the scheduler's component starts
    }
    static platform::sim::AdSimSettings Manual() {
        platform::sim::AdSimSettings ads;
        ads.manual = true;
        ads.seed = 7;
        ads.overlay = false;
        return ads;
    }
    void Frame() {
        const auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double>(host().frameSeconds()));
        gma_->Advance(step);
        ump_->Advance(step);
        max_->Advance(step);
        Step();
    }

    template <class PaidValue>
    void Record(vyn::api::ads::MediationEvents<PaidValue>& e, const std::string& network) {
        using vyn::api::ads::AdSlotFormat;
        const auto add = [this, network](const std::string& line) { events.push_back(network + " " + line); };
        const auto named = [add](std::string name) {
            return [add, name](Mediation m) { add(name + " " + ToString(m)); };
        };
        const auto plain = [add](std::string name) { return [add, name] { add(name); }; };
        const auto request = [add](std::string name) {
            return [add, name](Mediation m, const std::string& placement) {
                add(name + " " + ToString(m) + " " + placement);
            };
        };
        const auto failure = [add](std::string name) {
            return
                [add, name](AdSlotFormat format, const std::string&) { add(name + " " + ToString(format)); };
        };
        Keep(e.onBannerChanged.Subscribe([add](Mediation m, float height) {
            add(fmt::format("onBannerChanged {} {}", ToString(m), height));
        }));
        Keep(e.onBannerNewRequest.Subscribe(request("onBannerNewRequest")));
        Keep(e.onBannerDisplayed.Subscribe(named("onBannerDisplayed")));
        Keep(e.onAdClicked.Subscribe(plain("onAdClicked")));
        Keep(e.onMRecDisplayed.Subscribe(named("onMRecDisplayed")));
        Keep(e.onMRecNewRequest.Subscribe(request("onMRecNewRequest")));
        Keep(e.onRewardInterLoaded.Subscribe(plain("onRewardInterLoaded")));
        Keep(e.onRewardInterDisplayed.Subscribe(named("onRewardInterDisplayed")));
        Keep(e.onRewardInterFailedToLoad.Subscribe(failure("onRewardInterFailedToLoad")));
        Keep(e.onRewardVideoLoaded.Subscribe(plain("onRewardVideoLoaded")));
        Keep(e.onRewardVideoDisplayed.Subscribe(named("onRewardVideoDisplayed")));
        Keep(e.onRewardVideoFailedToLoad.Subscribe(failure("onRewardVideoFailedToLoad")));
        Keep(e.onRewardVideoNewRequest.Subscribe(request("onRewardVideoNewRequest")));
        Keep(e.onInterLoaded.Subscribe(plain("onInterLoaded")));
        Keep(e.onInterDisplayed.Subscribe(named("onInterDisplayed")));
        Keep(e.onInterClosed.Subscribe(named("onInterClosed")));
        Keep(e.onInterClicked.Subscribe(plain("onInterClicked")));
        Keep(e.onInterFailedToLoad.Subscribe(failure("onInterFailedToLoad")));
        Keep(e.onInterNewRequest.Subscribe(request("onInterNewRequest")));
        Keep(e.onAOALoaded.Subscribe(plain("onAOALoaded")));
        Keep(e.onAOADisplayed.Subscribe(named("onAOADisplayed")));
        Keep(e.onAdFailedToLoad.Subscribe(failure("onAdFailedToLoad")));
        Keep(e.onAdFailedToShow.Subscribe(failure("onAdFailedToShow")));
        Keep(e.onAdPaid.Subscribe([add](const PaidValue&, AdSlotFormat format, const std::string& placement) {
            add("onAdPaid " + ToString(format) + " " + placement);
        }));
    }
    void Keep(engine::Connection connection) { connections_.push_back(std::move(connection)); }

    std::vector<engine::Connection> connections_;
};

}  // namespace mediation_test
