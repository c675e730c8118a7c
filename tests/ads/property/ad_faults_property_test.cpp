// Properties of the full-screen ad slots of both networks (interstitial, rewarded and app-open, on
// AdMob and MAX), run over the two SDK simulators with random fault schedules and user actions:
//
//  - every show ends in exactly one close callback (the show's onAdClose, or the callback passed to
//    Show when nothing could be shown), on the main thread, unless its slot object was destroyed
//    before the show ended; an AdMob show whose test ad went up ends only once that ad was closed
//    (or the slot's Destroy() took it down);
//  - a reward comes at most once per show, and only when it was earned: the show's card was closed
//    after its countdown had run out on the simulator's clock (the test knows a show's card from
//    the test ad that went up on the screen during its Show call, and times it on its own account
//    of the simulator's clock, which it moves in whole milliseconds). MAX names the unit in its
//    events, not the show: a new slot object may take the reward of its unit's earlier show whose
//    slot object was destroyed, which counts when that card earned it;
//  - no slot is left stuck: after the schedule, a drain (faults off, fill rate 1, the application
//    resumed, the cards on screen closed, time for the longest retry delay and the load time-out,
//    and an onNewRequest handler that calls Request() as an adapter does) leaves every live slot
//    loaded, with no load pending, and it stays so while every timer still set runs out;
//  - every slot callback runs on the main thread, and none after its slot object was destroyed
//    (each slot's callbacks record into a record that knows when the slot died; ASan in the
//    sanitizer build catches a use after free).
//
// A schedule starts once every slot's first load has answered and has the settings of both
// simulators (seed, fill, load errors, show failures, fault rates, a forced first fault, load time,
// countdown) and up to 12 actions: request, show with a placement, press a card's close after a
// wait, press its click, advance the SDK clocks, step frames, pause or resume the application,
// destroy a slot object (a fresh one takes its place), destroy a slot's ad, switch AutoRequest,
// force the next fault. The simulators run in manual mode and move with the engine's virtual clock
// in whole milliseconds, so a schedule plays out the same way every time. They journal nothing
// here: the data folder holds a file named "sim" where their journals would go, so each drops its
// records (and logs that once); writing them would add half again to the cost of a schedule.
//
// Every run draws the same schedules (a fixed seed); RC_PARAMS="seed=<seed>" draws others. A
// failure names the schedule as rapidcheck shrank it, and the seed of the run:
// RC_PARAMS="seed=<seed>" runs the same schedules again (with --gtest_filter=<suite.test> for the
// one property that failed), and the RC_PARAMS="reproduce=..." that rapidcheck prints at the end
// runs the shrunk schedule alone.
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "NetworkSchedule.h"
#include "World.h"
#include "ads/slots/AOAAdmob.h"
#include "ads/slots/AOAMax.h"
#include "ads/slots/InterstitialAdmob.h"
#include "ads/slots/InterstitialMax.h"
#include "ads/slots/RewardedVideoAdmob.h"
#include "ads/slots/RewardedVideoMax.h"
#include "core/Excutor.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "platform/ads/gma/sim/MobileAdsSim.h"
#include "platform/ads/max/sim/MaxSdkSim.h"
#include "platform/sim/SimFiles.h"
#include "platform/sim/SimScreen.h"

#ifndef TONKLE_PROPERTY_SCHEDULES
#define TONKLE_PROPERTY_SCHEDULES 25000
#endif

namespace {

using property_test::GenFault;
using property_test::NetworkSchedule;
using namespace vyn::api::ads;
using platform::sim::AdFault;
using platform::sim::AdSimSettings;
using platform::sim::MaxSdkSim;
using platform::sim::MobileAdsSim;

// ---- Schedules

enum class Kind { InterAdmob, RewardAdmob, AoaAdmob, InterMax, RewardMax, AoaMax };
enum class Net { Gma = 0, Max = 1 };

bool IsMax(Kind kind) {
    return kind == Kind::InterMax || kind == Kind::RewardMax || kind == Kind::AoaMax;
}
bool IsRewarded(Kind kind) {
    return kind == Kind::RewardAdmob || kind == Kind::RewardMax;
}
Net NetOf(Kind kind) {
    return IsMax(kind) ? Net::Max : Net::Gma;
}

const char* NameOf(Kind kind) {
    switch (kind) {
        case Kind::InterAdmob:
            return "InterstitialAdmob";
        case Kind::RewardAdmob:
            return "RewardedVideoAdmob";
        case Kind::AoaAdmob:
            return "AOAAdmob";
        case Kind::InterMax:
            return "InterstitialMax";
        case Kind::RewardMax:
            return "RewardedVideoMax";
        case Kind::AoaMax:
            break;
    }
    return "AOAMax";
}

const char* UnitOf(Kind kind) {
    switch (kind) {
        case Kind::InterAdmob:
            return "inter-admob";
        case Kind::RewardAdmob:
            return "reward-admob";
        case Kind::AoaAdmob:
            return "aoa-admob";
        case Kind::InterMax:
            return "inter-max";
        case Kind::RewardMax:
            return "reward-max";
        case Kind::AoaMax:
            break;
    }
    return "aoa-max";
}

const char* NameOf(Net net) {
    return net == Net::Gma ? "gma" : "max";
}

constexpr const char* kPlacements[] = {"", "level_end", "shop"};

// One simulator's settings for a schedule.

enum class Step {
    Request,
    Show,
    PressClose,
    PressClick,
    AdvanceSdk,
    Frames,
    Pause,
    Resume,
    DestroySlot,
    DestroyAd,
    AutoRequest,
    ForceFault
};

struct Action {
    Step step = Step::Frames;
    int slot = 0;       // Request, Show, DestroySlot, DestroyAd, AutoRequest
    int network = 0;    // PressClose, PressClick, ForceFault: 0 gma, 1 max; AdvanceSdk: 2 both
    int millis = 0;     // PressClose: the wait before the press; AdvanceSdk: the step; Frames: each frame
    int count = 1;      // Frames
    int placement = 0;  // Show
    bool on = false;    // AutoRequest
    AdFault fault = AdFault::None;
};

struct Schedule {
    NetworkSchedule gma;
    NetworkSchedule max;
    std::vector<Action> actions;
};

std::string Describe(const Action& a) {
    const char* network = a.network == 0 ? "gma" : a.network == 1 ? "max" : "both";
    switch (a.step) {
        case Step::Request:
            return fmt::format("Request slot {}", a.slot);
        case Step::Show:
            return fmt::format("Show slot {} placement \"{}\"", a.slot, kPlacements[a.placement]);
        case Step::PressClose:
            return fmt::format("PressClose {} after {} ms", network, a.millis);
        case Step::PressClick:
            return fmt::format("PressClick {}", network);
        case Step::AdvanceSdk:
            return fmt::format("AdvanceSdk {} by {} ms", network, a.millis);
        case Step::Frames:
            return fmt::format("Frames {} of {} ms", a.count, a.millis);
        case Step::Pause:
            return "Pause";
        case Step::Resume:
            return "Resume";
        case Step::DestroySlot:
            return fmt::format("DestroySlot {}", a.slot);
        case Step::DestroyAd:
            return fmt::format("DestroyAd slot {}", a.slot);
        case Step::AutoRequest:
            return fmt::format("AutoRequest slot {} {}", a.slot, a.on);
        case Step::ForceFault:
            return fmt::format("ForceFault {} {}", network, platform::sim::ToString(a.fault));
    }
    return "?";
}

void showValue(const Action& a, std::ostream& os) {
    os << Describe(a);
}

void showValue(const Schedule& s, std::ostream& os) {
    os << "gma ";
    showValue(s.gma, os);
    os << "\nmax ";
    showValue(s.max, os);
    for (size_t i = 0; i < s.actions.size(); ++i)
        os << "\n" << i << ": " << Describe(s.actions[i]);
}

rc::Gen<NetworkSchedule> GenNetwork() {
    return property_test::GenNetwork(3, true);
}

// Every choice is drawn whatever the generation size (rapidcheck's inRange narrows with it).
rc::Gen<Action> GenAction(int slots) {
    std::vector<int> places(static_cast<size_t>(slots));
    for (int i = 0; i < slots; ++i)
        places[static_cast<size_t>(i)] = i;
    return rc::gen::exec([places] {
        const auto place = rc::gen::elementOf(places);
        Action a;
        a.step = *rc::gen::weightedElement<Step>({{5, Step::Show},
                                                  {3, Step::Request},
                                                  {3, Step::PressClose},
                                                  {1, Step::PressClick},
                                                  {2, Step::AdvanceSdk},
                                                  {4, Step::Frames},
                                                  {1, Step::Pause},
                                                  {1, Step::Resume},
                                                  {1, Step::DestroySlot},
                                                  {1, Step::DestroyAd},
                                                  {2, Step::AutoRequest},
                                                  {1, Step::ForceFault}});
        switch (a.step) {
            case Step::Request:
            case Step::DestroySlot:
            case Step::DestroyAd:
                a.slot = *place;
                break;
            case Step::Show:
                a.slot = *place;
                a.placement = *rc::gen::element(0, 1, 2);
                break;
            case Step::AutoRequest:
                a.slot = *place;
                a.on = *rc::gen::element(true, false);
                break;
            case Step::PressClose:
                a.network = *rc::gen::element(0, 1);
                a.millis = *rc::gen::element(0, 1000, 2000, 5000, 8000);
                break;
            case Step::PressClick:
                a.network = *rc::gen::element(0, 1);
                break;
            case Step::AdvanceSdk:
                a.network = *rc::gen::element(2, 0, 1);
                a.millis = *rc::gen::element(0, 500, 1000, 3000, 65000);
                break;
            case Step::Frames:
                a.count = *rc::gen::element(1, 2, 3, 4, 5, 6);
                a.millis = *rc::gen::element(16, 250, 1000, 4000);
                break;
            case Step::ForceFault:
                a.network = *rc::gen::element(0, 1);
                a.fault = *GenFault();
                break;
            case Step::Pause:
            case Step::Resume:
                break;
        }
        return a;
    });
}

constexpr int kMaxActions = 12;

rc::Gen<Schedule> GenSchedule(int slots) {
    return rc::gen::exec([slots] {
        Schedule s;
        s.gma = *GenNetwork();
        s.max = *GenNetwork();
        s.actions = *rc::gen::resize(kMaxActions, rc::gen::container<std::vector<Action>>(GenAction(slots)));
        if (s.actions.size() > kMaxActions) s.actions.resize(kMaxActions);
        return s;
    });
}

// ---- One schedule's run

struct SlotRecord {
    Kind kind;
    int place = 0;  // its place among the schedule's slots
    int generation = 0;
    bool alive = true;
    bool answered = false;  // a load of it succeeded or failed
    std::vector<int> shows;
};

struct ShowRecord {
    int slot = 0;  // its slot's record
    int closes = 0;
    int rewards = 0;
    bool cardUp = false;       // its card is on screen
    bool adDestroyed = false;  // its slot's Destroy() ran while it was under way
    bool earned = false;       // its card closed after the countdown had run out
};

struct NetworkState {
    std::int64_t clockMillis = 0;  // the simulator's clock since the schedule began
    std::optional<int> cardShow;   // the show whose card is on screen
    std::int64_t cardShownAt = 0;  // when it went up
    int adSeconds = 0;
};

constexpr int kDrainMillis = 400'000;   // the drain's budget of virtual time
constexpr int kIdleFrameMillis = 2000;  // a drain frame while the scheduler has nothing queued
constexpr int kBusyFrameMillis = 20;    // ... and while it has
constexpr int kSettleMillis = 130'000;  // past the longest retry delay plus the load time-out
constexpr int kFlushFrames = 400;
constexpr int kWarmFrames = 16;

class ScheduleRun {
public:
    ScheduleRun(engine::HeadlessHost& host, const std::vector<Kind>& kinds, const Schedule& schedule)
        : host_(host), kinds_(kinds), schedule_(schedule) {
        platform::sim::MobileAdsSimSettings gma;
        gma.ads = SimSettings(schedule.gma);
        gma_ = MobileAdsSim::Install(gma);
        gma_->Initialize(nullptr);
        platform::sim::MaxSdkSimSettings max;
        max.ads = SimSettings(schedule.max);
        max_ = MaxSdkSim::Install(max);
        max_->SetSdkKey("property-test-sdk-key");
        max_->InitializeSdk();
        gma_->Advance();
        max_->Advance();
        if (schedule.gma.forced != AdFault::None) gma_->ForceNextFault(schedule.gma.forced);
        if (schedule.max.forced != AdFault::None) max_->ForceNextFault(schedule.max.forced);
        gmaState_.adSeconds = schedule.gma.adSeconds;
        maxState_.adSeconds = schedule.max.adSeconds;
        slots_.resize(kinds.size());
        current_.resize(kinds.size());
        for (size_t place = 0; place < kinds.size(); ++place)
            Create(static_cast<int>(place), 0);
    }

    ~ScheduleRun() {
        for (const int record : current_)
            records_[record].alive = false;
        slots_.clear();
        platform::gma::MobileAds::Install(nullptr);
        platform::max::MaxSdk::Install(nullptr);
        gma_.reset();
        max_.reset();
        if (paused_) host_.Pause(false);
        // What the slots left scheduled (time-outs, retries, hand-overs) runs out as no-ops, so
        // that the next schedule starts on an empty scheduler.
        host_.Step(kSettleMillis / 1000.0);
        for (int i = 0; i < kFlushFrames && Queued(); ++i)
            host_.Step(0.001);
    }
    ScheduleRun(const ScheduleRun&) = delete;  // deleted on purpose: the slots' callbacks point at it
    ScheduleRun& operator=(const ScheduleRun&) = delete;

    void Play() {
        Warm();
        if (!violations_.empty()) RC_FAIL("in the first loads: " + violations_.front());
        for (size_t i = 0; i < schedule_.actions.size(); ++i) {
            Apply(schedule_.actions[i]);
            if (!violations_.empty()) RC_FAIL(fmt::format("after action {}: {}", i, violations_.front()));
        }
    }

    // The schedule starts once every slot's first load has answered (loaded or failed, under the
    // schedule's settings), so that its shows find ads: the slots request, and the clocks run
    // until then, at most kWarmFrames.
    void Warm() {
        for (const auto& slot : slots_)
            slot->Request();
        for (int i = 0; i < kWarmFrames && !FirstLoadsAnswered(); ++i)
            Frame(Queued() ? kBusyFrameMillis : kIdleFrameMillis);
    }

    void Drain() {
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
        PressClose(Net::Gma);
        PressClose(Net::Max);
        for (const auto& slot : slots_)
            if (!slot->IsLoaded()) slot->Request();

        int elapsed = 0;
        while (elapsed < kDrainMillis && !Settled()) {
            const int frame = Queued() ? kBusyFrameMillis : kIdleFrameMillis;
            Frame(frame);
            elapsed += frame;
        }
        if (!violations_.empty()) RC_FAIL("in the drain: " + violations_.front());
        if (!Settled()) RC_FAIL("a slot is stuck after the drain:" + States());

        // Every timer the slots still have set runs out; they stay loaded.
        Frame(kSettleMillis);
        for (int i = 0; i < kFlushFrames && Queued(); ++i)
            Frame(kBusyFrameMillis);
        if (!violations_.empty()) RC_FAIL("after the drain: " + violations_.front());
        if (!Settled()) RC_FAIL("a slot lost its ad after the drain:" + States());

        for (const int record : current_) {
            for (const int show : records_[record].shows) {
                if (shows_[show].closes != 1)
                    RC_FAIL(fmt::format("show {} of {} ended with {} close callbacks", show,
                                        Label(shows_[show].slot), shows_[show].closes));
            }
        }
    }

private:
    static AdSimSettings SimSettings(const NetworkSchedule& n) { return property_test::SimSettings(n, 0); }

    NetworkState& Network(Net net) { return net == Net::Gma ? gmaState_ : maxState_; }

    std::string Label(int record) const {
        const SlotRecord& r = records_[record];
        return fmt::format("slot {} ({} #{})", r.place, NameOf(r.kind), r.generation);
    }

    void Violation(std::string text) { violations_.push_back(std::move(text)); }

    // A slot callback arrives: it must run on the main thread while its slot lives. False when the
    // slot is gone (the callback must then not touch it).
    bool Arrive(int record, std::string_view what) {
        if (!engine::MainThread::IsCurrent())
            Violation(fmt::format("{} of {} off the main thread", what, Label(record)));
        if (records_[record].alive) return true;
        Violation(fmt::format("{} of {} after its slot object was destroyed", what, Label(record)));
        return false;
    }

    // ---- Slots

    void Create(int place, int generation) {
        const Kind kind = kinds_[place];
        const int record = static_cast<int>(records_.size());
        records_.push_back({.kind = kind, .place = place, .generation = generation});
        current_[place] = record;
        std::unique_ptr<AdSlot> slot;
        switch (kind) {
            case Kind::InterAdmob: {
                auto inter = std::make_unique<InterstitialAdmob>(UnitOf(kind), false);
                inter->onAdSuccess = [this, record] { Arrive(record, "onAdSuccess"); };
                slot = std::move(inter);
                break;
            }
            case Kind::RewardAdmob:
                slot = std::make_unique<RewardedVideoAdmob>(UnitOf(kind), false);
                break;
            case Kind::AoaAdmob:
                slot = std::make_unique<AOAAdmob>(UnitOf(kind), false);
                break;
            case Kind::InterMax: {
                auto inter = std::make_unique<InterstitialMax>(UnitOf(kind), false);
                inter->onAdSuccess = [this, record] { Arrive(record, "onAdSuccess"); };
                slot = std::move(inter);
                break;
            }
            case Kind::RewardMax:
                slot = std::make_unique<RewardedVideoMax>(UnitOf(kind), false);
                break;
            case Kind::AoaMax:
                slot = std::make_unique<AOAMax>(UnitOf(kind), false);
                break;
        }
        if (auto* admob = dynamic_cast<AdmodSlotBase*>(slot.get())) {
            admob->onAdPaid = [this, record](const platform::gma::AdValue&, AdSlotFormat,
                                             const std::string&) { Arrive(record, "onAdPaid"); };
        }
        if (auto* max = dynamic_cast<MaxSlotBase*>(slot.get())) {
            max->onAdPaid = [this, record](const platform::max::AdInfo&, AdSlotFormat, const std::string&) {
                Arrive(record, "onAdPaid");
            };
        }
        slot->onAdLoaded = [this, record] {
            if (Arrive(record, "onAdLoaded")) records_[record].answered = true;
        };
        slot->onAdDisplayed = [this, record] { Arrive(record, "onAdDisplayed"); };
        slot->onAdClicked = [this, record] { Arrive(record, "onAdClicked"); };
        slot->onAdFailedToLoad = [this, record](AdSlotFormat, const std::string&) {
            if (Arrive(record, "onAdFailedToLoad")) records_[record].answered = true;
        };
        slot->onAdFailedToShow = [this, record](AdSlotFormat, const std::string&) {
            Arrive(record, "onAdFailedToShow");
        };
        // As an adapter does: the next load goes to the same slot.
        AdSlot* const target = slot.get();
        slot->onNewRequest = [this, record, target](bool, const std::string&) {
            if (Arrive(record, "onNewRequest")) target->Request();
        };
        slots_[place] = std::move(slot);
    }

    // The full-screen test ads of both simulators on the screen.
    static int CardsOnScreen() {
        int cards = 0;
        for (const auto& [id, sheet] : platform::sim::SimScreen::Get().Snapshot())
            cards += sheet.kind == platform::sim::SheetKind::FullScreen ? 1 : 0;
        return cards;
    }

    void Show(int place, int placement) {
        const int record = current_[place];
        const Kind kind = records_[record].kind;
        const int show = static_cast<int>(shows_.size());
        shows_.push_back({.slot = record});
        records_[record].shows.push_back(show);
        NetworkState& net = Network(NetOf(kind));
        const int cardsBefore = CardsOnScreen();

        const std::string where = kPlacements[placement];
        auto close = [this, show] { OnClose(show); };
        auto reward = [this, show] { OnReward(show); };
        AdSlot& slot = *slots_[place];
        switch (kind) {
            case Kind::InterAdmob:
                static_cast<InterstitialAdmob&>(slot).Show(where, close);
                break;
            case Kind::RewardAdmob:
                static_cast<RewardedVideoAdmob&>(slot).Show(where, reward, close);
                break;
            case Kind::AoaAdmob:
                static_cast<AOAAdmob&>(slot).Show(where, close);
                break;
            case Kind::InterMax:
                static_cast<InterstitialMax&>(slot).Show(where, close);
                break;
            case Kind::RewardMax:
                static_cast<RewardedVideoMax&>(slot).Show(where, reward, close);
                break;
            case Kind::AoaMax:
                static_cast<AOAMax&>(slot).Show(where, close);
                break;
        }
        // The card goes up within the SDK's show call, or not at all.
        if (CardsOnScreen() == cardsBefore) return;
        if (net.cardShow) {
            Violation(fmt::format("{} put up a second card while show {} was on screen", NameOf(NetOf(kind)),
                                  *net.cardShow));
        }
        net.cardShow = show;
        shows_[show].cardUp = true;
        net.cardShownAt = net.clockMillis;
    }

    void OnClose(int show) {
        ShowRecord& s = shows_[show];
        if (!Arrive(s.slot, "the close callback")) return;
        // AdMob reports per ad object, so a show's end is its own; MAX reports per unit, and the
        // SDK repeating the end of the unit's previous show can end the next one early.
        if (s.cardUp && !s.adDestroyed && !IsMax(records_[s.slot].kind))
            Violation(
                fmt::format("show {} of {} closed while its card was still on screen", show, Label(s.slot)));
        if (++s.closes > 1)
            Violation(fmt::format("show {} of {} closed {} times", show, Label(s.slot), s.closes));
    }

    void OnReward(int show) {
        ShowRecord& s = shows_[show];
        if (!Arrive(s.slot, "onRewardSuccess")) return;
        if (++s.rewards > 1)
            Violation(fmt::format("show {} of {} rewarded {} times", show, Label(s.slot), s.rewards));
        if (s.earned) return;
        // A new MAX slot object takes a reward of its unit's earlier show, whose slot object was
        // destroyed, as its own (MaxFullScreenSlot.h): once such a reward was earned, it may come.
        if (orphanRewards_[static_cast<int>(records_[s.slot].kind)]) return;
        Violation(
            fmt::format("show {} of {} rewarded, but its card did not earn the reward", show, Label(s.slot)));
    }

    // A show of a destroyed slot object: a new MAX slot object of its unit may take its reward.
    void Orphan(const ShowRecord& show) {
        const Kind kind = records_[show.slot].kind;
        if (IsMax(kind) && show.earned) orphanRewards_[static_cast<int>(kind)] = true;
    }

    // The close button of `net`'s card, when one is up.
    void PressClose(Net net) {
        NetworkState& state = Network(net);
        const bool pressed = net == Net::Gma ? gma_->PressCardClose() : max_->PressAdClose();
        if (!pressed) {
            if (state.cardShow)
                Violation(fmt::format("the card of show {} was not up on {}", *state.cardShow, NameOf(net)));
            return;
        }
        if (!state.cardShow) {
            Violation(fmt::format("{} closed a card that no show put up", NameOf(net)));
            return;
        }
        ShowRecord& s = shows_[*state.cardShow];
        s.cardUp = false;
        s.earned = IsRewarded(records_[s.slot].kind) &&
                   state.clockMillis - state.cardShownAt >= state.adSeconds * 1000LL;
        if (!records_[s.slot].alive) Orphan(s);
        state.cardShow.reset();
    }

    // Mobile Ads takes an ad destroyed on screen off the screen: its card earns nothing more.
    void CardTakenDown(int record) {
        NetworkState& state = gmaState_;
        if (IsMax(records_[record].kind) || !state.cardShow || gma_->CardUp()) return;
        ShowRecord& s = shows_[*state.cardShow];
        if (s.slot != record) return;
        s.cardUp = false;
        state.cardShow.reset();
    }

    // ---- Clocks

    void AdvanceSdk(int network, int millis) {
        const std::chrono::milliseconds step(millis);
        if (network != 1) {
            gma_->Advance(step);
            gmaState_.clockMillis += millis;
        }
        if (network != 0) {
            max_->Advance(step);
            maxState_.clockMillis += millis;
        }
    }

    // One frame of `millis`, with the simulators' clocks moving along as the program moves them.
    void Frame(int millis) {
        AdvanceSdk(2, millis);
        host_.Step(millis / 1000.0);
    }

    void SetPaused(bool paused) {
        paused_ = paused;
        host_.Pause(paused);
        gma_->SetAppPaused(paused);
        max_->SetAppPaused(paused);
    }

    static bool Queued() {
        const vyn::Excutor& scheduler = *vyn::Excutor::Instance();
        return scheduler.queuedTasks() > 0 || scheduler.queuedRoutines() > 0;
    }

    // Every live slot is loaded with no load pending, no show of it is under way, and the scheduler
    // has nothing queued.
    bool Settled() const {
        if (Queued()) return false;
        for (const int record : current_) {
            const AdSlot& slot = *slots_[records_[record].place];
            if (!slot.IsLoaded() || slot.IsRequesting()) return false;
            for (const int show : records_[record].shows)
                if (shows_[show].closes == 0) return false;
        }
        return true;
    }

    bool FirstLoadsAnswered() const {
        for (const int record : current_)
            if (!records_[record].answered) return false;
        return true;
    }

    std::string States() const {
        std::string text;
        for (const int record : current_) {
            const AdSlot& slot = *slots_[records_[record].place];
            int open = 0;
            for (const int show : records_[record].shows)
                open += shows_[show].closes == 0 ? 1 : 0;
            text += fmt::format("\n  {}: loaded {} requesting {} retry {} auto {} open shows {}",
                                Label(record), slot.IsLoaded(), slot.IsRequesting(), slot.RetryCount(),
                                slot.AutoRequest(), open);
        }
        return text;
    }

    // ---- Actions

    void Apply(const Action& a) {
        switch (a.step) {
            case Step::Request:
                slots_[a.slot]->Request();
                break;
            case Step::Show:
                Show(a.slot, a.placement);
                break;
            case Step::PressClose:
                Frame(a.millis);
                PressClose(static_cast<Net>(a.network));
                break;
            case Step::PressClick:
                if (a.network == 0) {
                    gma_->PressCardClick();
                } else {
                    max_->PressAdClick();
                }
                break;
            case Step::AdvanceSdk:
                AdvanceSdk(a.network, a.millis);
                break;
            case Step::Frames:
                for (int i = 0; i < a.count; ++i)
                    Frame(a.millis);
                break;
            case Step::Pause:
                SetPaused(true);
                break;
            case Step::Resume:
                SetPaused(false);
                break;
            case Step::DestroySlot: {
                const int record = current_[a.slot];
                records_[record].alive = false;
                for (const int show : records_[record].shows)
                    Orphan(shows_[show]);
                slots_[a.slot].reset();
                CardTakenDown(record);
                Create(a.slot, records_[record].generation + 1);
                break;
            }
            case Step::DestroyAd:
                for (const int show : records_[current_[a.slot]].shows)
                    shows_[show].adDestroyed = shows_[show].adDestroyed || shows_[show].closes == 0;
                slots_[a.slot]->Destroy();
                CardTakenDown(current_[a.slot]);
                break;
            case Step::AutoRequest:
                slots_[a.slot]->SetAutoRequest(a.on);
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
    const std::vector<Kind>& kinds_;
    const Schedule& schedule_;
    std::shared_ptr<MobileAdsSim> gma_;
    std::shared_ptr<MaxSdkSim> max_;
    NetworkState gmaState_;
    NetworkState maxState_;
    bool paused_ = false;
    // By kind, for MAX: a card whose show's slot object was destroyed earned its reward.
    std::array<bool, 6> orphanRewards_{};
    std::deque<SlotRecord> records_;
    std::deque<ShowRecord> shows_;
    std::vector<std::string> violations_;
    std::vector<int> current_;  // the record of each place's live slot
    // Last: the slots go first, while what their callbacks touch still exists.
    std::vector<std::unique_ptr<AdSlot>> slots_;
};

// ---- The properties

class SlotsOnSdkThreads : public testing_support::World {
protected:
    SlotsOnSdkThreads() {
        // Failed loads log errors by the thousand; the log capture keeps them per schedule only.
        engine::Log::SetConsoleEnabled(false);
        // The simulators' journals find a file where their folder would be (see the top).
        const std::filesystem::path simFolder =
            platform::sim::SimFilePath(MobileAdsSim::kName, ".json").parent_path();
        std::filesystem::remove_all(simFolder);
        std::ofstream(simFolder) << "no journals here\n";
        vyn::Excutor::Instance();
        Step();  // the scheduler's component starts
    }
    ~SlotsOnSdkThreads() override {
        platform::gma::MobileAds::Install(nullptr);
        platform::max::MaxSdk::Install(nullptr);
        engine::Log::SetConsoleEnabled(true);
    }

    static constexpr std::uint64_t kSeed = 20261223;

    // Runs TONKLE_PROPERTY_SCHEDULES schedules over slots of `kinds` (RC_PARAMS's max_success
    // instead, when it names one).
    void Check(const std::vector<Kind>& kinds) {
        rc::detail::TestParams params = rc::detail::configuration().testParams;
        const char* given = std::getenv("RC_PARAMS");
        if (!given || std::string_view(given).find("max_success") == std::string_view::npos)
            params.maxSuccess = TONKLE_PROPERTY_SCHEDULES;
        // The same schedules every run, as every test here repeats itself; RC_PARAMS="seed=..."
        // draws others.
        if (!given || std::string_view(given).find("seed") == std::string_view::npos) params.seed = kSeed;
        const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
        const rc::detail::TestMetadata metadata{
            .id = fmt::format("{}/{}", test.test_suite_name(), test.name()), .description = test.name()};
        const int slots = static_cast<int>(kinds.size());
        const auto property = [this, &kinds, slots] {
            const Schedule schedule = *GenSchedule(slots);
            log_.Clear();
            ScheduleRun run(host(), kinds, schedule);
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

TEST_F(SlotsOnSdkThreads, Interstitials) {
    Check({Kind::InterAdmob, Kind::InterMax});
}

TEST_F(SlotsOnSdkThreads, RewardedVideos) {
    Check({Kind::RewardAdmob, Kind::RewardMax});
}

TEST_F(SlotsOnSdkThreads, AppOpenAds) {
    Check({Kind::AoaAdmob, Kind::AoaMax});
}

TEST_F(SlotsOnSdkThreads, EveryFullScreenFormat) {
    Check(
        {Kind::InterAdmob, Kind::RewardAdmob, Kind::AoaAdmob, Kind::InterMax, Kind::RewardMax, Kind::AoaMax});
}

}  // namespace
