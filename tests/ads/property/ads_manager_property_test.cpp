// Properties of the whole ad manager, started as the program starts it, over both SDK simulators
// with random faults, a random start-up and random user actions:
//
//  - every ShowInterstitial, ShowRewardVideo, ShowRewardInterstitial and ShowAOA answers its
//    caller exactly once (its close callback), on the main thread;
//  - a rewarded show's onSuccess comes at most once, on the main thread, and only when the SDK
//    granted that show its reward: its card was closed after its countdown had run out on the
//    simulator's clock (the test knows a show's card from the test ad that went up on the screen
//    during its call, and times it on its own account of the simulators' clocks);
//  - never two full-screen test ads are on the screen at once;
//  - the game is not left frozen: once the consent flow has ended, the engine's time scale is back
//    to what it was before (1), and after the drain no loading mask is up;
//  - IsAdShowing clears within a second after the last close callback, once nothing is on screen.
//
// A schedule is a run of the program: a new engine run on a data folder emptied of player data,
// the two settings assets (consent flow or not, which formats MAX serves), the simulated Firebase
// answering the remote fetch before the manager's 5-second wait is over, after it, or never
// (with or without a remote consent switch), the consent library (a form in the EEA, none outside
// it, a failing update or form), the scheduler, remote configuration and the ad manager created
// in the bootstrap's order, and both SDK simulators in manual mode with a schedule's settings
// (seed, fill, load errors, show failures, fault rates, a forced first fault, load time,
// countdown). Then up to 16 actions: the game's own requests (ShowInterstitial forced or not, as
// the forced-interstitial timer and the screens ask; ShowAOA, as the app-open trigger asks;
// DestroyAOA), the player's taps (a reward button's ShowRewardVideo or ShowRewardInterstitial, and
// the consent form's buttons, which reach only what no test ad, dialog or loading mask covers),
// the banner's show, hide and destroy, presses of a test ad's Close or Learn more after a wait, a
// stay in the background (pause and focus through the host, the simulators told, the wall clock
// moved), a scene load (the banner hidden before and shown after, as the transition does), the
// SDK clocks moving alone, frames, and a forced fault. A drain then switches the faults off,
// answers the consent form, brings the application back, closes every test ad and runs the
// clocks until every show has answered.
//
// The simulators run in manual mode and move with the engine's virtual clock in whole
// milliseconds, so a schedule plays out the same way every time. They journal nothing here: the
// data folder holds a file named "sim" where their journals would go (see
// ad_faults_property_test.cpp).
//
// The schedules are split into shards (test cases of their own, which ctest runs in parallel),
// each with its own fixed seed. A failure names the schedule as rapidcheck shrank it and the
// seed of its shard: RC_PARAMS="seed=<seed>" runs the same schedules again (with
// --gtest_filter=<suite.test>), and the RC_PARAMS="reproduce=..." that rapidcheck prints at the
// end runs the shrunk schedule alone.
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "FakeFirebase.h"
#include "NetworkSchedule.h"
#include "World.h"
#include "ads/AdsManager.h"
#include "ads/admob/AdmobMediation.h"
#include "ads/settings/AdmobSettings.h"
#include "ads/settings/MaxSettings.h"
#include "core/Excutor.h"
#include "core/VynConfig.h"
#include "core/data/UserData.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/world/SceneManager.h"
#include "overlay/LoadingMask.h"
#include "platform/ads/gma/ConsentInformation.h"
#include "platform/ads/gma/MobileAds.h"
#include "platform/ads/gma/sim/ConsentSim.h"
#include "platform/ads/gma/sim/MobileAdsSim.h"
#include "platform/ads/max/MaxSdk.h"
#include "platform/ads/max/sim/MaxSdkSim.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimScreen.h"
#include "remoteconfig/RemoteConfig.h"

// The schedules of all shards together.
#ifndef TONKLE_MANAGER_PROPERTY_SCHEDULES
#define TONKLE_MANAGER_PROPERTY_SCHEDULES 100000
#endif

namespace {

using platform::sim::AdFault;
using platform::sim::AdSimSettings;
using platform::sim::ConsentSim;
using platform::sim::MaxSdkSim;
using platform::sim::MobileAdsSim;
using platform::sim::SheetKind;
using platform::sim::SimScreen;
using property_test::GenFault;
using property_test::NetworkSchedule;
using vyn::api::ads::AdsManager;

constexpr int kShards = 10;

// ---- Schedules

// How the consent library answers.
enum class Consent { FormInEea, NotEea, UpdateFails, FormFails };
// What the remote template holds as the consent switch.
enum class RemoteUmp { Absent, On, Off };
// Which formats the MAX asset names units for.
enum class MaxUnits { All, InterAndReward, None };

struct StartUp {
    bool umpAsset = false;  // the AdMob asset's EnableUMP
    int remoteMillis = -1;  // when the remote fetch completes; -1: never
    bool remoteSucceeds = true;
    RemoteUmp remoteUmp = RemoteUmp::Absent;
    int interCapping = 0;  // the remote ad_inter_capping
    Consent consent = Consent::FormInEea;
    MaxUnits maxUnits = MaxUnits::All;
    bool resumeAoa = true;  // the AdMob asset's aoaResumeEnable
    int startMillis = 0;    // frames before the first action
};

enum class Step {
    Interstitial,
    RewardVideo,
    RewardInterstitial,
    Aoa,
    DestroyAoa,
    BannerShow,
    BannerHide,
    BannerDestroy,
    Background,
    Scene,
    PressClose,
    PressClick,
    ConsentAnswer,
    AdvanceSdk,
    Frames,
    ForceFault
};

struct Action {
    Step step = Step::Frames;
    bool forced = false;  // Interstitial
    int network = 0;      // ForceFault: 0 gma, 1 max
    int millis = 0;       // PressClose: the wait before the press; Background: the time away;
                          // AdvanceSdk: the step; Frames: each frame
    int count = 1;        // Frames; Scene: the build index
    bool yes = true;      // ConsentAnswer: consent or not
    AdFault fault = AdFault::None;
};

struct Schedule {
    StartUp start;
    NetworkSchedule gma;
    NetworkSchedule max;
    std::vector<Action> actions;
};

const char* NameOf(Consent c) {
    switch (c) {
        case Consent::FormInEea:
            return "form in the EEA";
        case Consent::NotEea:
            return "not in the EEA";
        case Consent::UpdateFails:
            return "update fails";
        case Consent::FormFails:
            break;
    }
    return "form fails";
}

const char* NameOf(RemoteUmp r) {
    return r == RemoteUmp::Absent ? "absent" : r == RemoteUmp::On ? "true" : "false";
}

const char* NameOf(MaxUnits m) {
    return m == MaxUnits::All ? "all" : m == MaxUnits::InterAndReward ? "inter and reward" : "none";
}

std::string Describe(const Action& a) {
    switch (a.step) {
        case Step::Interstitial:
            return fmt::format("ShowInterstitial forceShow {}", a.forced);
        case Step::RewardVideo:
            return "tap ShowRewardVideo";
        case Step::RewardInterstitial:
            return "tap ShowRewardInterstitial";
        case Step::Aoa:
            return "ShowAOA";
        case Step::DestroyAoa:
            return "DestroyAOA";
        case Step::BannerShow:
            return "ShowBanner";
        case Step::BannerHide:
            return "HideBanner";
        case Step::BannerDestroy:
            return "DestroyBanner";
        case Step::Background:
            return fmt::format("Background for {} ms", a.millis);
        case Step::Scene:
            return fmt::format("LoadScene {}", a.count);
        case Step::PressClose:
            return fmt::format("PressClose after {} ms", a.millis);
        case Step::PressClick:
            return "PressClick";
        case Step::ConsentAnswer:
            return fmt::format("tap consent form {}", a.yes ? "Consent" : "DoNotConsent");
        case Step::AdvanceSdk:
            return fmt::format("AdvanceSdk by {} ms", a.millis);
        case Step::Frames:
            return fmt::format("Frames {} of {} ms", a.count, a.millis);
        case Step::ForceFault:
            return fmt::format("ForceFault {} {}", a.network == 0 ? "gma" : "max",
                               platform::sim::ToString(a.fault));
    }
    return "?";
}

void showValue(const StartUp& s, std::ostream& os) {
    os << fmt::format(
        "{{EnableUMP {} remote at {} ms succeeds {} admob_UMP_enable {} ad_inter_capping {} consent {} "
        "MAX units {} aoaResumeEnable {} first action at {} ms}}",
        s.umpAsset, s.remoteMillis, s.remoteSucceeds, NameOf(s.remoteUmp), s.interCapping, NameOf(s.consent),
        NameOf(s.maxUnits), s.resumeAoa, s.startMillis);
}

void showValue(const Action& a, std::ostream& os) {
    os << Describe(a);
}

void showValue(const Schedule& s, std::ostream& os) {
    os << "start ";
    showValue(s.start, os);
    os << "\ngma ";
    showValue(s.gma, os);
    os << "\nmax ";
    showValue(s.max, os);
    for (size_t i = 0; i < s.actions.size(); ++i)
        os << "\n" << i << ": " << Describe(s.actions[i]);
}

rc::Gen<NetworkSchedule> GenNetwork() {
    return property_test::GenNetwork(4, false);
}

rc::Gen<StartUp> GenStartUp() {
    return rc::gen::exec([] {
        StartUp s;
        s.umpAsset = *rc::gen::element(false, true);
        s.remoteMillis = *rc::gen::element(500, 3000, 7000, -1);
        s.remoteSucceeds = *rc::gen::weightedElement<bool>({{3, true}, {1, false}});
        s.remoteUmp = *rc::gen::element(RemoteUmp::Absent, RemoteUmp::On, RemoteUmp::Off);
        s.interCapping = *rc::gen::element(0, 30);
        s.consent = *rc::gen::weightedElement<Consent>({{3, Consent::FormInEea},
                                                        {1, Consent::NotEea},
                                                        {1, Consent::UpdateFails},
                                                        {1, Consent::FormFails}});
        s.maxUnits = *rc::gen::weightedElement<MaxUnits>(
            {{3, MaxUnits::All}, {1, MaxUnits::InterAndReward}, {1, MaxUnits::None}});
        s.resumeAoa = *rc::gen::element(true, false);
        s.startMillis = *rc::gen::element(6000, 0, 2000, 12000);
        return s;
    });
}

rc::Gen<Action> GenAction() {
    return rc::gen::exec([] {
        Action a;
        a.step = *rc::gen::weightedElement<Step>({{3, Step::Interstitial},
                                                  {4, Step::RewardVideo},
                                                  {2, Step::RewardInterstitial},
                                                  {2, Step::Aoa},
                                                  {1, Step::DestroyAoa},
                                                  {1, Step::BannerShow},
                                                  {1, Step::BannerHide},
                                                  {1, Step::BannerDestroy},
                                                  {2, Step::Background},
                                                  {1, Step::Scene},
                                                  {5, Step::PressClose},
                                                  {1, Step::PressClick},
                                                  {2, Step::ConsentAnswer},
                                                  {2, Step::AdvanceSdk},
                                                  {4, Step::Frames},
                                                  {1, Step::ForceFault}});
        switch (a.step) {
            case Step::Interstitial:
                a.forced = *rc::gen::element(true, false);
                break;
            case Step::Background:
                a.millis = *rc::gen::element(1000, 0, 40000);
                break;
            case Step::Scene:
                a.count = *rc::gen::element(1, 2);
                break;
            case Step::PressClose:
                a.millis = *rc::gen::element(0, 1000, 2000, 5000);
                break;
            case Step::ConsentAnswer:
                a.yes = *rc::gen::element(true, false);
                break;
            case Step::AdvanceSdk:
                a.millis = *rc::gen::element(500, 1000, 3000, 65000);
                break;
            case Step::Frames:
                a.count = *rc::gen::element(1, 2, 4);
                a.millis = *rc::gen::element(16, 100, 1000);
                break;
            case Step::ForceFault:
                a.network = *rc::gen::element(0, 1);
                a.fault = *GenFault();
                break;
            default:
                break;
        }
        return a;
    });
}

constexpr int kMaxActions = 16;

rc::Gen<Schedule> GenSchedule() {
    return rc::gen::exec([] {
        Schedule s;
        s.start = *GenStartUp();
        s.gma = *GenNetwork();
        s.max = *GenNetwork();
        s.actions = *rc::gen::resize(kMaxActions, rc::gen::container<std::vector<Action>>(GenAction()));
        if (s.actions.size() > kMaxActions) s.actions.resize(kMaxActions);
        return s;
    });
}

// ---- One schedule's run

enum class Kind { Interstitial, RewardVideo, RewardInterstitial, Aoa };

const char* NameOf(Kind kind) {
    switch (kind) {
        case Kind::Interstitial:
            return "ShowInterstitial";
        case Kind::RewardVideo:
            return "ShowRewardVideo";
        case Kind::RewardInterstitial:
            return "ShowRewardInterstitial";
        case Kind::Aoa:
            break;
    }
    return "ShowAOA";
}

bool IsRewarded(Kind kind) {
    return kind == Kind::RewardVideo || kind == Kind::RewardInterstitial;
}

struct ShowRecord {
    Kind kind;
    int action = 0;  // the action that asked for it
    int closes = 0;
    int successes = 0;
    bool earned = false;  // its card closed after the countdown had run out
};

struct Card {
    int show = 0;
    std::int64_t shownAt = 0;  // on the simulators' clock
    int adSeconds = 0;
};

// The units of both assets: AdMob's published test units and made-up MAX units.
nlohmann::json AdmobAsset(const StartUp& s) {
    return {{"EnableUMP", s.umpAsset},
            {"EnableLog", false},
            {"appID_android", "ca-app-pub-3940256099942544~3347511713"},
            {"useAOAAd", true},
            {"aoaTierId_Android", "ca-app-pub-3940256099942544/9257395921"},
            {"aoaOpenEnable", true},
            {"aoaOpenFirstInstallEnable", true},
            {"aoaResumeEnable", s.resumeAoa},
            {"useBannerAd", true},
            {"bannerID_android", "ca-app-pub-3940256099942544/6300978111"},
            {"useBannerCollapsible", false},
            {"useInterstitialAd", true},
            {"interstitialID_android", "ca-app-pub-3940256099942544/1033173712"},
            {"interResumeEnable", true},
            {"interCapping", 0},
            {"interAfterRewardCapping", 0},
            {"useRewardVideoAd", true},
            {"rewardID_android", "ca-app-pub-3940256099942544/5224354917"},
            {"useRewardInterstitialAd", true},
            {"rewardInterID_android", "ca-app-pub-3940256099942544/5354046379"}};
}

nlohmann::json MaxAsset(const StartUp& s) {
    nlohmann::json asset = {{"maxSDKKey", "max-sdk-key-0123456789abcdefWXYZ"}};
    if (s.maxUnits == MaxUnits::None) return asset;
    asset["interstitialID_android"] = "max-inter-unit";
    asset["rewardID_android"] = "max-reward-unit";
    if (s.maxUnits == MaxUnits::InterAndReward) return asset;
    asset["aoaTierId_Android"] = "max-aoa-unit";
    asset["bannerID_android"] = "max-banner-unit";
    return asset;
}

constexpr int kBusyFrameMillis = 20;   // a frame while the scheduler has work queued
constexpr int kIdleFrameMillis = 500;  // ... and while it has not
constexpr int kDrainRounds = 40;
constexpr int kSettleMillis = 1000;  // the bound on IsAdShowing after the last close

// The simulators' journals find a file where their folder would be, in the data folder as
// emptied for a new installation.
void NoJournals() {
    const std::filesystem::path simFolder =
        platform::sim::SimFilePath(MobileAdsSim::kName, ".json").parent_path();
    std::filesystem::create_directories(simFolder.parent_path());
    std::ofstream(simFolder) << "no journals here\n";
}

class ScheduleRun {
public:
    // `endRun` ends the engine's run (and starts the next one).
    ScheduleRun(engine::HeadlessHost& host, const Schedule& schedule, std::function<void()> endRun)
        : host_(host), schedule_(schedule), endRun_(std::move(endRun)) {
        const StartUp& s = schedule.start;
        engine::Screen::Configure(
            {.width = 1080, .height = 1920, .dpi = 320, .safeArea = {0, 0, 1080, 1920}});
        // The mask's template draws its spinner when made: made once, it serves every run.
        static const engine::TemplateRef mask = vyn::LoadingMask::DefaultTemplate();
        engine::Resources::RegisterTemplate("LoadingMask/LoadingMask", mask);
        engine::Resources::RegisterData(vyn::api::ads::AdmobSettings::kResourcePath, AdmobAsset(s));
        engine::Resources::RegisterData(vyn::api::ads::MaxSettings::kResourcePath, MaxAsset(s));
        auto& scenes = engine::SceneManager::Current();
        scenes.Register(0, "Loading", nullptr);
        scenes.Register(1, "Home", nullptr);
        scenes.Register(2, "Play", nullptr);
        scenes.LoadScene(0);
        vyn::UserData::DeleteAll();
        NoJournals();

        std::map<std::string, std::string> remote = {{"ad_inter_capping", std::to_string(s.interCapping)}};
        if (s.remoteUmp != RemoteUmp::Absent)
            remote["admob_UMP_enable"] = s.remoteUmp == RemoteUmp::On ? "true" : "false";
        firebase_.remote->SetRemote(remote);

        platform::sim::MobileAdsSimSettings gma;
        gma.ads = SimSettings(schedule.gma);
        gma_ = MobileAdsSim::Install(gma);
        platform::sim::MaxSdkSimSettings max;
        max.ads = SimSettings(schedule.max);
        max_ = MaxSdkSim::Install(max);
        ump_ =
            ConsentSim::Install({.manual = true,
                                 .latencySeconds = 0.5,
                                 .region = s.consent == Consent::NotEea ? platform::sim::ConsentRegion::NotEEA
                                                                        : platform::sim::ConsentRegion::EEA,
                                 .failUpdates = s.consent == Consent::UpdateFails,
                                 .failForms = s.consent == Consent::FormFails,
                                 .overlay = true});
        if (schedule.gma.forced != AdFault::None) gma_->ForceNextFault(schedule.gma.forced);
        if (schedule.max.forced != AdFault::None) max_->ForceNextFault(schedule.max.forced);

        // The bootstrap's order: the scheduler, remote configuration, the ad manager.
        vyn::Excutor::Instance();
        vyn::RemoteConfig::Instance();
        AdsManager* ads = AdsManager::Instance();
        ads->SetWallClock([this] { return wallSeconds_; });
        timeScaleBefore_ = engine::Time::timeScale();
        firebase_.app->Answer(platform::firebase::DependencyStatus::Available);
    }

    // The engine's run ends while the callbacks it holds still find this run and the simulators
    // its adapters use; the next run finds no simulator of this one.
    ~ScheduleRun() {
        if (paused_) host_.Pause(false);
        endRun_();
        platform::gma::MobileAds::Install(nullptr);
        platform::gma::ump::ConsentInformation::Install(nullptr);
        platform::max::MaxSdk::Install(nullptr);
    }
    ScheduleRun(const ScheduleRun&) = delete;  // deleted on purpose: the callbacks point at it
    ScheduleRun& operator=(const ScheduleRun&) = delete;

    void Play() {
        Frames(schedule_.start.startMillis);
        Check("at the first action");
        for (size_t i = 0; i < schedule_.actions.size(); ++i) {
            action_ = static_cast<int>(i);
            Apply(schedule_.actions[i]);
            Check(fmt::format("after action {}", i));
        }
    }

    // Faults off, the consent form answered, the application back, every test ad closed, the
    // clocks run until every show has answered; then the properties of the end.
    void Drain() {
        action_ = -1;
        AdSimSettings gma = SimSettings(schedule_.gma);
        AdSimSettings max = SimSettings(schedule_.max);
        for (AdSimSettings* s : {&gma, &max}) {
            s->fillRate = 1;
            s->loadErrorRate = 0;
            s->showFailureRate = 0;
            s->faults = {};
        }
        platform::sim::MobileAdsSimSettings gmaAll = gma_->settings();
        gmaAll.ads = gma;
        gma_->SetSettings(gmaAll);
        max_->SetAdSettings(max);
        gma_->ForceNextFault(AdFault::None);
        max_->ForceNextFault(AdFault::None);
        if (paused_) SetPaused(false);

        for (int round = 0; round < kDrainRounds && !Settled(); ++round) {
            SimScreen::Get().Press("ConsentForm", "Consent");
            PressTopCard("Close");
            Frames(kIdleFrameMillis);
            Check("in the drain");
        }
        if (!Settled()) RC_FAIL("the drain did not settle:" + States());
        Frames(kSettleMillis);
        Check("after the drain");
        for (size_t i = 0; i < shows_.size(); ++i) {
            if (shows_[i].closes != 1)
                RC_FAIL(fmt::format("{} of action {} answered its caller {} times", NameOf(shows_[i].kind),
                                    shows_[i].action, shows_[i].closes));
        }
        const AdsManager* ads = AdsManager::Instance();
        if (ads->IsAdShowing())
            RC_FAIL(fmt::format("IsAdShowing is still set {} ms after the last close", kSettleMillis));
        if (engine::Time::timeScale() != timeScaleBefore_)
            RC_FAIL(fmt::format("the time scale is {} after the consent flow ended (it was {})",
                                engine::Time::timeScale(), timeScaleBefore_));
        if (const vyn::LoadingMask* mask = vyn::LoadingMask::Instance(); mask && mask->IsShowing())
            RC_FAIL("the loading mask is still up after the drain");
    }

private:
    static AdSimSettings SimSettings(const NetworkSchedule& n) { return property_test::SimSettings(n, 0.5); }

    void Violation(std::string text) {
        if (violation_.empty()) violation_ = std::move(text);
    }
    void Check(const std::string& where) {
        const int cards = static_cast<int>(FullScreenCards().size());
        if (cards > 1) Violation(fmt::format("{} test ads on the screen at once", cards));
        if (!violation_.empty()) RC_FAIL(where + ": " + violation_);
    }

    // ---- The screen

    static std::vector<std::pair<SimScreen::SheetId, platform::sim::Sheet>> FullScreenCards() {
        std::vector<std::pair<SimScreen::SheetId, platform::sim::Sheet>> cards;
        for (auto& entry : SimScreen::Get().Snapshot())
            if (entry.second.kind == SheetKind::FullScreen) cards.push_back(std::move(entry));
        return cards;
    }
    // A tap on the game reaches it: no test ad, dialog or loading mask covers it.
    static bool GameTappable() {
        for (const auto& [id, sheet] : SimScreen::Get().Snapshot())
            if (sheet.kind == SheetKind::FullScreen || sheet.kind == SheetKind::Dialog) return false;
        const vyn::LoadingMask* mask = vyn::LoadingMask::Instance();
        return !mask || !mask->IsShowing();
    }

    void PressTopCard(std::string_view button) {
        const auto cards = FullScreenCards();
        if (cards.empty()) return;
        const SimScreen::SheetId id = cards.back().first;
        if (button == "Close") {
            // A test ad no caller asked for is the manager's own, on the return from the background.
            if (auto found = cards_.find(id); found != cards_.end()) {
                const Card& card = found->second;
                ShowRecord& show = shows_[static_cast<size_t>(card.show)];
                show.earned = show.earned || (IsRewarded(show.kind) &&
                                              clockMillis_ - card.shownAt >= card.adSeconds * 1000LL);
            }
        }
        SimScreen::Get().Press(id, button);
    }

    // ---- Shows

    void Show(Kind kind, bool forced) {
        const int show = static_cast<int>(shows_.size());
        shows_.push_back({.kind = kind, .action = action_});
        std::vector<SimScreen::SheetId> before;
        for (const auto& card : FullScreenCards())
            before.push_back(card.first);

        AdsManager& ads = *AdsManager::Instance();
        auto closed = [this, show] { OnClosed(show); };
        auto success = [this, show] { OnSuccess(show); };
        switch (kind) {
            case Kind::Interstitial:
                ads.ShowInterstitial("property", closed, forced);
                break;
            case Kind::RewardVideo:
                ads.ShowRewardVideo("property", success, closed, true);
                break;
            case Kind::RewardInterstitial:
                ads.ShowRewardInterstitial("property", success, closed, true);
                break;
            case Kind::Aoa:
                ads.ShowAOA("property", closed);
                break;
        }
        for (const auto& [id, sheet] : FullScreenCards()) {
            if (std::find(before.begin(), before.end(), id) != before.end()) continue;
            const bool max = !sheet.lines.empty() && sheet.lines.front().starts_with("AppLovin");
            cards_[id] = {.show = show,
                          .shownAt = clockMillis_,
                          .adSeconds = max ? schedule_.max.adSeconds : schedule_.gma.adSeconds};
        }
    }

    void OnClosed(int show) {
        ShowRecord& s = shows_[static_cast<size_t>(show)];
        if (!engine::MainThread::IsCurrent())
            Violation(fmt::format("the close callback of {} (action {}) off the main thread", NameOf(s.kind),
                                  s.action));
        if (++s.closes > 1)
            Violation(fmt::format("{} of action {} answered its caller {} times", NameOf(s.kind), s.action,
                                  s.closes));
    }

    void OnSuccess(int show) {
        ShowRecord& s = shows_[static_cast<size_t>(show)];
        if (!engine::MainThread::IsCurrent())
            Violation(
                fmt::format("onSuccess of {} (action {}) off the main thread", NameOf(s.kind), s.action));
        if (++s.successes > 1)
            Violation(fmt::format("onSuccess of {} (action {}) ran {} times", NameOf(s.kind), s.action,
                                  s.successes));
        if (!s.earned)
            Violation(fmt::format("onSuccess of {} (action {}) ran, but the SDK granted it no reward",
                                  NameOf(s.kind), s.action));
    }

    bool Settled() const {
        if (Queued() || !FullScreenCards().empty()) return false;
        for (const ShowRecord& show : shows_)
            if (show.closes == 0) return false;
        return ConsentFlowEnded();
    }
    // The AdMob SDK has started: in every branch of the consent flow that comes right before
    // the flow ends.
    static bool ConsentFlowEnded() {
        return vyn::api::ads::AdmobMediation::Initialized() &&
               vyn::api::ads::AdmobMediation::Instance()->SdkInitCompleted();
    }
    static bool Queued() {
        const vyn::Excutor& scheduler = *vyn::Excutor::Instance();
        return scheduler.queuedTasks() > 0 || scheduler.queuedRoutines() > 0;
    }
    std::string States() const {
        std::string text = fmt::format(
            "\n  cards on screen {}, consent form up {}, consent flow ended {}, time scale {}, scheduler "
            "busy {}",
            FullScreenCards().size(), ump_->FormUp(), ConsentFlowEnded(), engine::Time::timeScale(),
            Queued());
        for (size_t i = 0; i < shows_.size(); ++i) {
            if (shows_[i].closes == 0)
                text += fmt::format("\n  {} of action {} has not answered", NameOf(shows_[i].kind),
                                    shows_[i].action);
        }
        return text;
    }

    // ---- Clocks

    void AdvanceSdk(int millis) {
        const std::chrono::milliseconds step(millis);
        gma_->Advance(step);
        max_->Advance(step);
        ump_->Advance(step);
        clockMillis_ += millis;
        wallSeconds_ += millis / 1000.0;
    }

    // One frame of `millis`, with the simulators' clocks moving along as the program moves them.
    void Frame(int millis) {
        AdvanceSdk(millis);
        host_.Step(millis / 1000.0);
        if (FullScreenCards().size() > 1) Violation("two test ads on the screen at once");
        if (!firebaseDone_ && schedule_.start.remoteMillis >= 0 &&
            clockMillis_ >= schedule_.start.remoteMillis) {
            firebaseDone_ = true;
            firebase_.remote->CompleteFetch(schedule_.start.remoteSucceeds);
        }
    }
    // `millis` of frames: short ones while the scheduler has work queued, long ones while not.
    void Frames(int millis) {
        for (int run = 0; run < millis;) {
            const int frame = std::min(millis - run, Queued() ? kBusyFrameMillis : kIdleFrameMillis);
            Frame(frame);
            run += frame;
        }
        for (int i = 0; i < 8 && Queued(); ++i)
            Frame(kBusyFrameMillis);
    }

    void SetPaused(bool paused) {
        paused_ = paused;
        gma_->SetAppPaused(paused);
        max_->SetAppPaused(paused);
        if (paused) {
            host_.Focus(false);
            host_.Pause(true);
        } else {
            host_.Pause(false);
            host_.Focus(true);
        }
    }

    // ---- Actions

    void Apply(const Action& a) {
        AdsManager& ads = *AdsManager::Instance();
        switch (a.step) {
            case Step::Interstitial:
                Show(Kind::Interstitial, a.forced);
                break;
            case Step::RewardVideo:
                if (GameTappable()) Show(Kind::RewardVideo, false);
                break;
            case Step::RewardInterstitial:
                if (GameTappable()) Show(Kind::RewardInterstitial, false);
                break;
            case Step::Aoa:
                Show(Kind::Aoa, false);
                break;
            case Step::DestroyAoa:
                ads.DestroyAOA();
                break;
            case Step::BannerShow:
                ads.ShowBanner("property");
                break;
            case Step::BannerHide:
                ads.HideBanner();
                break;
            case Step::BannerDestroy:
                ads.DestroyBanner();
                break;
            case Step::Background:
                SetPaused(true);
                AdvanceSdk(a.millis);
                SetPaused(false);
                Frames(kIdleFrameMillis);
                break;
            case Step::Scene:
                ads.HideBanner();
                engine::SceneManager::Current().LoadScene(a.count);
                Frame(kBusyFrameMillis);
                if (AdsManager* after = AdsManager::Instance()) after->ShowBanner("");
                break;
            case Step::PressClose:
                Frames(a.millis);
                PressTopCard("Close");
                break;
            case Step::PressClick:
                PressTopCard("Click");
                break;
            case Step::ConsentAnswer:
                SimScreen::Get().Press("ConsentForm", a.yes ? "Consent" : "DoNotConsent");
                break;
            case Step::AdvanceSdk:
                AdvanceSdk(a.millis);
                break;
            case Step::Frames:
                for (int i = 0; i < a.count; ++i)
                    Frame(a.millis);
                break;
            case Step::ForceFault:
                if (a.network == 0) {
                    gma_->ForceNextFault(a.fault);
                } else {
                    max_->ForceNextFault(a.fault);
                }
                break;
        }
    }

    engine::HeadlessHost& host_;
    const Schedule& schedule_;
    std::function<void()> endRun_;
    testing_support::FakeFirebase firebase_;
    std::shared_ptr<MobileAdsSim> gma_;
    std::shared_ptr<MaxSdkSim> max_;
    std::shared_ptr<ConsentSim> ump_;
    std::int64_t clockMillis_ = 0;  // the simulators' clock since the schedule began
    double wallSeconds_ = 1'000'000;
    float timeScaleBefore_ = 1;
    bool paused_ = false;
    bool firebaseDone_ = false;
    int action_ = -1;
    std::deque<ShowRecord> shows_;
    std::map<SimScreen::SheetId, Card> cards_;  // the test ads that went up, by sheet
    std::string violation_;
};

// ---- The properties

class AdsManagerRuns : public testing_support::World {
protected:
    // Every schedule empties the data folder and writes it again: in memory, where there is memory for it.
    AdsManagerRuns() : World(false, TONKLE_CONTENT_DIR, testing_support::MemoryTempBase()) {
        // Failed loads log errors by the thousand; the log capture keeps them per schedule only.
        engine::Log::SetConsoleEnabled(false);
    }
    ~AdsManagerRuns() override { engine::Log::SetConsoleEnabled(true); }

    static constexpr std::uint64_t kSeed = 20261223;

    // Runs this shard's share of the schedules (RC_PARAMS's max_success instead, when it names
    // one), each in a run of its own.
    void Check(int shard) {
        rc::detail::TestParams params = rc::detail::configuration().testParams;
        const char* given = std::getenv("RC_PARAMS");
        if (!given || std::string_view(given).find("max_success") == std::string_view::npos)
            params.maxSuccess = TONKLE_MANAGER_PROPERTY_SCHEDULES / kShards;
        if (!given || std::string_view(given).find("seed") == std::string_view::npos)
            params.seed = kSeed + static_cast<std::uint64_t>(shard);
        const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
        const rc::detail::TestMetadata metadata{
            .id = fmt::format("{}/{}", test.test_suite_name(), test.name()), .description = test.name()};
        const auto property = [this] {
            const Schedule schedule = *GenSchedule();
            log_.Clear();
            ScheduleRun run(host(), schedule, [this] { Restart(); });
            run.Play();
            run.Drain();
        };
        const rc::detail::TestResult result =
            rc::detail::checkProperty(rc::detail::toProperty(property), metadata, params);
        if (result.is<rc::detail::SuccessResult>()) return;
        std::ostringstream message;
        rc::detail::printResultMessage(result, message);
        FAIL() << message.str() << "\nThe schedules run again with RC_PARAMS=\"seed=" << params.seed
               << "\" --gtest_filter=" << test.test_suite_name() << "." << test.name();
    }
};

TEST_F(AdsManagerRuns, Shard0) {
    Check(0);
}

TEST_F(AdsManagerRuns, Shard1) {
    Check(1);
}

TEST_F(AdsManagerRuns, Shard2) {
    Check(2);
}

TEST_F(AdsManagerRuns, Shard3) {
    Check(3);
}

TEST_F(AdsManagerRuns, Shard4) {
    Check(4);
}

TEST_F(AdsManagerRuns, Shard5) {
    Check(5);
}

TEST_F(AdsManagerRuns, Shard6) {
    Check(6);
}

TEST_F(AdsManagerRuns, Shard7) {
    Check(7);
}

TEST_F(AdsManagerRuns, Shard8) {
    Check(8);
}

TEST_F(AdsManagerRuns, Shard9) {
    Check(9);
}

}  // namespace
