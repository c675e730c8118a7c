/*
 * Simulates the Mobile Ads SDK: loads, shows, clicks, revenue and banner views run on a shared
 * AdSimCore, which supplies the clock, the random outcomes, the journal and the drawn cards and
 * boxes. A load is journaled, waits on the core's thread, then draws its outcome and delivers an
 * ad or an error; showing an ad claims the single full-screen slot until its card closes or the ad
 * is destroyed. Ads and views keep their state in shared objects that refer weakly to the
 * simulator, so they may outlive it. Initialize must have completed before a load can succeed. The
 * simulator's mutex and an ad's or view's mutex are never held together.
 */
#include "platform/ads/gma/sim/MobileAdsSim.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace platform::sim {

using gma::AdError;
using gma::AdErrorCode;
using gma::AdRequest;
using gma::AdSize;
using gma::AdValue;
using gma::LoadAdError;

namespace {
using namespace std::chrono_literals;

constexpr std::string_view kAdapterReadyKey = "mediationAdapterReady";
constexpr std::string_view kRewardTypeKey = "rewardType";
constexpr std::string_view kRewardAmountKey = "rewardAmount";
constexpr double kMaxRewardAmount = 1e6;

constexpr std::string_view kNetwork = "AdMob";  // on the test ads
constexpr std::string_view kSdkAdapter = "GADMobileAds";
constexpr int kAdapterLatencyMillis = 120;
constexpr float kDpPerInch = 160;
// From a banner's click to the user's return to the game.
constexpr AdSimCore::Duration kOverlayReturn = 1s;

enum class Format { AppOpen, Interstitial, Rewarded, RewardedInterstitial, Banner, MRec };

// The format as the journal names it.
const char* JournalName(Format format) {
    // The switch has no default, so a compiler with switch warnings on can point out a format
    // added without a name here. The return after it covers only a value outside the enum.
    switch (format) {
        case Format::AppOpen:
            return "appOpen";
        case Format::Interstitial:
            return "interstitial";
        case Format::Rewarded:
            return "rewarded";
        case Format::RewardedInterstitial:
            return "rewardedInterstitial";
        case Format::Banner:
            return "banner";
        case Format::MRec:
            return "mrec";
    }
    return "unknown";
}

// The format as the test ad shows it.
const char* CardName(Format format) {
    switch (format) {
        case Format::AppOpen:
            return "App Open";
        case Format::Interstitial:
            return "Interstitial";
        case Format::Rewarded:
            return "Rewarded";
        case Format::RewardedInterstitial:
            return "Rewarded Interstitial";
        case Format::Banner:
            return "Banner";
        case Format::MRec:
            return "MRec";
    }
    return "Ad";
}

bool IsRewarded(Format format) {
    return format == Format::Rewarded || format == Format::RewardedInterstitial;
}

// The cast truncates toward zero to a whole tick of the core's duration, so a setting smaller than
// one tick becomes no delay at all.
AdSimCore::Duration SecondsOf(double seconds) {
    return std::chrono::duration_cast<AdSimCore::Duration>(std::chrono::duration<double>(seconds));
}

// The ordered JSON keeps the fields in the order written here. The error code goes in as its
// number, so the journal does not depend on how the enum's names are spelled.
nlohmann::ordered_json ErrorRecord(std::string_view event, Format format, const std::string& adUnitId,
                                   const AdError& error) {
    return {{"event", event},           {"format", JournalName(format)},
            {"adUnitId", adUnitId},     {"code", static_cast<int>(error.code())},
            {"domain", error.domain()}, {"message", error.message()}};
}

}  // namespace

MobileAdsSimSettings MobileAdsSimSettings::Load() {
    // The core's own keys and the three of this simulator go to one Load call, because both groups
    // live in the same settings file. A new setting needs its key in this list as well as a read
    // below.
    std::vector<std::string_view> keys(AdSimSettings::Keys().begin(), AdSimSettings::Keys().end());
    keys.insert(keys.end(), {kAdapterReadyKey, kRewardTypeKey, kRewardAmountKey});
    const SimSettings file = SimSettings::Load(MobileAdsSim::kName, keys);
    MobileAdsSimSettings settings;
    settings.ads = AdSimSettings::Read(file);
    settings.mediationAdapterReady = file.Bool(kAdapterReadyKey, settings.mediationAdapterReady);
    const std::string rewardType = file.Text(kRewardTypeKey, settings.rewardType);
    // An empty type would leave the reward without a name, so the default stays in force and the
    // log says which value is used.
    if (rewardType.empty()) {
        engine::Log::Warning(fmt::format("[Sim] {}: \"{}\" must not be empty; using {}", file.path().string(),
                                         kRewardTypeKey, settings.rewardType));
    } else {
        settings.rewardType = rewardType;
    }
    // The bounds passed are 1 and kMaxRewardAmount, both well inside the range of int. The cast
    // drops a fraction, so 2.7 would become 2.
    settings.rewardAmount =
        static_cast<int>(file.Number(kRewardAmountKey, settings.rewardAmount, 1, kMaxRewardAmount));
    return settings;
}

// The state behind MobileAdsSim, kept apart so that ads and views can hold weak references to it.
// Jobs and button callbacks hold a plain pointer instead: the core inside this struct owns them,
// and a shared pointer there would form a cycle, or let the core's thread drop the last reference
// and have to join itself.
struct MobileAdsSim::Sdk {
    explicit Sdk(const MobileAdsSimSettings& settings) : own(settings), core(kName, settings.ads) {}

    std::string NextResponseId() {
        std::lock_guard lock(mutex);
        // The counter is raised before use, so the first id is gma-sim-1. A load that fails after
        // initialization takes a number too, so the ids of loaded ads can have gaps.
        return fmt::format("gma-sim-{}", ++responses);
    }
    bool Initialized() const {
        std::lock_guard lock(mutex);
        return initialized;
    }
    // {"event": "adRequest", ...} with the request configuration's test devices.
    void JournalRequest(Format format, const std::string& adUnitId, const AdRequest& request) {
        // The device list is copied under the lock and journaled after it is released, so the
        // record shows the configuration at the time of the request and the journal is written
        // without holding the mutex.
        std::vector<std::string> testDevices;
        {
            std::lock_guard lock(mutex);
            testDevices = configuration.test_device_ids;
        }
        core.Journal({{"event", "adRequest"},
                      {"format", JournalName(format)},
                      {"adUnitId", adUnitId},
                      {"extras", request.extras},
                      {"testDevices", testDevices}});
    }
    // The impression and its revenue, as the SDK reports them to the ad server; the value paid.
    AdValue JournalImpression(Format format, const std::string& adUnitId, const std::string& responseId) {
        // Revenue is carried in millionths of a dollar. With revenueUsd at 0.0125 the value is
        // 12,500 micros; rounding to nearest keeps binary fractions such as 12,499.999 from losing
        // a micro.
        const AdValue value("USD", AdValue::PrecisionType::Estimated,
                            std::llround(core.settings().revenueUsd * 1e6));
        core.Journal({{"event", "impression"},
                      {"format", JournalName(format)},
                      {"adUnitId", adUnitId},
                      {"responseId", responseId}});
        core.Journal({{"event", "paid"},
                      {"format", JournalName(format)},
                      {"adUnitId", adUnitId},
                      {"valueMicros", value.value_micros()},
                      {"currency", value.currency_code()},
                      {"precision", gma::ToString(value.precision_type())}});
        return value;
    }

    // Guards the fields below down to `card`. It is not recursive, so code that holds it must not
    // call Initialized, NextResponseId or JournalRequest, which lock it themselves.
    mutable std::mutex mutex;
    // The `ads` part can fall behind after construction, so read those values through
    // core.settings() and not from here.
    MobileAdsSimSettings own;  // its `ads` are the core's
    gma::RequestConfiguration configuration;
    // Holds the moment at which initialization is due, not the moment of the call: the first
    // Initialize sets it and later calls only measure the time left until then.
    std::optional<std::chrono::system_clock::time_point> initializedAt;  // once Initialize was called
    bool initialized = false;
    bool paused = false;
    std::uint64_t responses = 0;
    // Counts the shows that passed every check. The count is raised before use, so real shows
    // start at 1 and 0 stays free to mean that nothing is on screen.
    std::uint64_t shows = 0;
    std::uint64_t currentShow = 0;      // the full-screen ad on screen; 0: none
    // Empty for a short while during a show: currentShow is claimed first and the card's id is
    // stored only after the core has drawn it.
    std::optional<std::uint64_t> card;  // its card
    // Lets code that has only a reference to this struct, such as a load job, hand new ads a weak
    // pointer to it.
    std::weak_ptr<Sdk> self;
    AdSimCore core;  // last: its thread is joined before the rest goes
};

namespace {
using Sdk = MobileAdsSim::Sdk;

// ---- Full-screen ads

struct FullScreenState {
    // The fields from here to `sdk` are filled in by the load job before the ad is handed out and
    // never change afterwards, so they are read without the lock. The ones below the mutex change
    // during the ad's life and need it.
    Format format;
    std::string adUnitId;
    std::string responseId;
    std::chrono::system_clock::time_point loadedAt;
    std::weak_ptr<Sdk> sdk;

    bool Alive() const {
        std::lock_guard lock(mutex);
        return !destroyed;
    }
    // Returns a copy of the pointer so that the listener is called with the mutex free. It may
    // then call back into the ad, and replacing it meanwhile cannot destroy it in the middle of a
    // call.
    std::shared_ptr<gma::FullScreenContentListener> Content() const {
        std::lock_guard lock(mutex);
        return content;
    }
    std::shared_ptr<gma::PaidEventListener> Paid() const {
        std::lock_guard lock(mutex);
        return paid;
    }
    bool Expired(Sdk& s) const {
        // Of the full-screen formats only app open ads age. The limit itself counts as expired:
        // with appOpenExpiryHours at 4, an ad loaded at 10:00 can be shown at 13:59 but not at
        // 14:00.
        if (format != Format::AppOpen) return false;
        const double hours = s.core.settings().appOpenExpiryHours;
        return s.core.Now() - loadedAt >= std::chrono::duration<double, std::ratio<3600>>(hours);
    }

    mutable std::mutex mutex;
    bool shown = false;
    bool destroyed = false;
    std::uint64_t show = 0;  // the show that put it on screen, once shown
    std::shared_ptr<gma::FullScreenContentListener> content;
    std::shared_ptr<gma::PaidEventListener> paid;
};

// The test holds the ad's state strongly, so an event still waiting can ask it even after the
// application has dropped the ad object.
AdSimCore::Alive AliveOf(const std::shared_ptr<FullScreenState>& ad) {
    return [ad] { return ad->Alive(); };
}

// Why `ad` cannot show now; none when it can, and then it counts as shown.
std::optional<AdError> Refusal(Sdk& s, FullScreenState& ad) {
    const bool expired = ad.Expired(s);
    {
        std::lock_guard lock(ad.mutex);
        // The order decides which error is reported when several apply: destroyed comes before
        // already shown, and both come before expired. An old app open ad that was already shown
        // therefore answers AlreadyUsed.
        if (ad.destroyed)
            return AdError(AdErrorCode::NotReady, gma::kErrorDomain, "The ad has been destroyed.");
        if (ad.shown)
            return AdError(AdErrorCode::AlreadyUsed, gma::kErrorDomain, "The ad has already been shown.");
    }
    if (expired) return AdError(AdErrorCode::NotReady, gma::kErrorDomain, "The ad has expired.");
    {
        // These two refusals depend on the moment and leave the ad unused, so an ad refused while
        // the app is paused, or while another ad is up, can be tried again later.
        std::lock_guard lock(s.mutex);
        if (s.paused)
            return AdError(AdErrorCode::AppNotInForeground, gma::kErrorDomain,
                           "The app is not in the foreground.");
        if (s.currentShow != 0)
            return AdError(AdErrorCode::InternalError, gma::kErrorDomain,
                           "Another full-screen ad is showing.");
    }
    std::lock_guard lock(ad.mutex);
    // The ad is spent before the failure is drawn, so a simulated mediation failure uses it up as
    // well: a second Show answers AlreadyUsed and the application has to load another ad.
    ad.shown = true;
    if (s.core.DrawShowFailure())
        return AdError(AdErrorCode::MediationShowError, gma::kErrorDomain,
                       "The mediation adapter failed to show the ad.");
    return std::nullopt;
}

// Runs one show from start to end: it asks Refusal, claims the full-screen slot, delivers the
// shown, impression and paid events in that order, then draws the card whose buttons drive the
// rest. `reward` is null for the formats without one. The strong reference taken here keeps the
// simulator alive for the length of the call.
void ShowAd(const std::shared_ptr<FullScreenState>& ad,
            std::shared_ptr<gma::UserEarnedRewardListener> reward) {
    const std::shared_ptr<Sdk> sdk = ad->sdk.lock();
    if (!sdk) {
        engine::Log::Warning("[Sim] gma: an ad of a simulator that has gone cannot show");
        return;
    }
    Sdk& s = *sdk;
    if (const std::optional<AdError> error = Refusal(s, *ad)) {
        s.core.Journal(ErrorRecord("showFailed", ad->format, ad->adUnitId, *error));
        s.core.Deliver(
            0s, "OnAdFailedToShowFullScreenContent",
            [ad, error = *error] {
                if (const auto listener = ad->Content()) listener->OnAdFailedToShowFullScreenContent(error);
            },
            AliveOf(ad), true);
        return;
    }
    std::uint64_t show = 0;
    gma::AdReward rewardValue;
    {
        // The slot is claimed and the reward copied under one lock. Settings changed while the ad
        // is on screen affect the next show and not the reward this one pays.
        std::lock_guard lock(s.mutex);
        show = ++s.shows;
        s.currentShow = show;
        rewardValue = gma::AdReward(s.own.rewardType, s.own.rewardAmount);
    }
    {
        std::lock_guard lock(ad->mutex);
        // Destroy compares this number with currentShow to tell whether the ad is the one on
        // screen, so it has to be set before the card is drawn.
        ad->show = show;
    }
    s.core.Deliver(
        0s, "OnAdShowedFullScreenContent",
        [ad] {
            if (const auto listener = ad->Content()) listener->OnAdShowedFullScreenContent();
        },
        AliveOf(ad));
    const AdValue value = s.JournalImpression(ad->format, ad->adUnitId, ad->responseId);
    s.core.Deliver(
        0s, "OnAdImpression",
        [ad] {
            if (const auto listener = ad->Content()) listener->OnAdImpression();
        },
        AliveOf(ad));
    s.core.Deliver(
        0s, "OnPaidEvent",
        [ad, value] {
            if (const auto listener = ad->Paid()) listener->OnPaidEvent(value);
        },
        AliveOf(ad));

    // The card's buttons are pressed while the simulator lives: its core holds the card.
    Sdk* const owner = &s;
    AdCardCallbacks callbacks;
    callbacks.onClose = [owner, ad, reward, rewardValue, show](bool earned) {
        {
            std::lock_guard lock(owner->mutex);
            // The slot is freed only when it still belongs to this show. If show 1 was destroyed
            // and show 2 is up, a late close of 1 finds currentShow at 2 and leaves the newer ad
            // and its card alone.
            if (owner->currentShow == show) {
                owner->currentShow = 0;
                owner->card.reset();
            }
        }
        // The reward is queued before the dismissal, so the application can grant it before it
        // handles the end of the ad. Closing early gives only the dismissal, and a format without
        // rewards ignores `earned`.
        if (earned && IsRewarded(ad->format)) {
            owner->core.Journal({{"event", "reward"},
                                 {"format", JournalName(ad->format)},
                                 {"adUnitId", ad->adUnitId},
                                 {"type", rewardValue.type()},
                                 {"amount", rewardValue.amount()}});
            owner->core.Deliver(
                0s, "OnUserEarnedReward",
                [reward, rewardValue] {
                    if (reward) reward->OnUserEarnedReward(rewardValue);
                },
                AliveOf(ad));
        }
        owner->core.Deliver(
            0s, "OnAdDismissedFullScreenContent",
            [ad] {
                if (const auto listener = ad->Content()) listener->OnAdDismissedFullScreenContent();
            },
            AliveOf(ad), true);
    };
    // A click leaves the slot and the card as they are, so the ad still has to be closed before
    // another can show.
    callbacks.onClick = [owner, ad] {
        owner->core.Journal(
            {{"event", "click"}, {"format", JournalName(ad->format)}, {"adUnitId", ad->adUnitId}});
        owner->core.Deliver(
            0s, "OnAdClicked",
            [ad] {
                if (const auto listener = ad->Content()) listener->OnAdClicked();
            },
            AliveOf(ad));
    };
    const std::uint64_t card =
        s.core.ShowCard(kNetwork, CardName(ad->format), IsRewarded(ad->format), std::move(callbacks));
    {
        // ShowCard runs without the lock, so the slot may have been freed meanwhile. Destroy would
        // then have found no card id to hide, which is why the id is stored only if this show
        // still holds the slot and the card is hidden otherwise.
        std::lock_guard lock(s.mutex);
        if (s.currentShow == show) {
            s.card = card;
            return;
        }
    }
    s.core.HideCard(card);  // the ad was destroyed while its card was being drawn
}

// What every full-screen ad of the simulator shares; `Base` is the SDK's class of the format.
template <class Base>
class SimFullScreenAd : public Base {
public:
    explicit SimFullScreenAd(std::shared_ptr<FullScreenState> state) : state_(std::move(state)) {}

    // Looks only at the ad itself: gone simulator, expiry, already shown, destroyed. It does not
    // look at a paused app or another ad on screen, so Show can still be refused after this has
    // returned true.
    bool CanShowAd() const override {
        const std::shared_ptr<Sdk> sdk = state_->sdk.lock();
        if (!sdk) return false;
        if (state_->Expired(*sdk)) return false;
        std::lock_guard lock(state_->mutex);
        return !state_->shown && !state_->destroyed;
    }
    void SetFullScreenContentListener(std::shared_ptr<gma::FullScreenContentListener> listener) override {
        std::lock_guard lock(state_->mutex);
        state_->content = std::move(listener);
    }
    void SetPaidEventListener(std::shared_ptr<gma::PaidEventListener> listener) override {
        std::lock_guard lock(state_->mutex);
        state_->paid = std::move(listener);
    }
    // An ad destroyed while it is on screen is taken off the screen: the application has let it go
    // and hears nothing of it any more.
    void Destroy() override {
        std::uint64_t show = 0;
        {
            std::lock_guard lock(state_->mutex);
            // Makes a second Destroy harmless. The flag is set under the same lock, so of two
            // threads calling at once only one goes on to free the slot.
            if (state_->destroyed) return;
            state_->destroyed = true;
            show = state_->show;
        }
        const std::shared_ptr<Sdk> sdk = state_->sdk.lock();
        // A show number of 0 means that the ad never reached the screen, so there is nothing to
        // take down.
        if (!sdk || show == 0) return;
        std::optional<std::uint64_t> card;
        {
            std::lock_guard lock(sdk->mutex);
            // The ad's card may have closed already, and another ad may have the slot by now; in
            // both cases the numbers differ and nothing must be touched.
            if (sdk->currentShow != show) return;
            sdk->currentShow = 0;
            // The id is empty when ShowAd is still drawing the card. Clearing currentShow just
            // above is then enough, since ShowAd sees the change and hides the card itself.
            card = std::exchange(sdk->card, std::nullopt);
        }
        sdk->core.Journal({{"event", "destroyedOnScreen"}, {"adUnitId", state_->adUnitId}});
        if (card) sdk->core.HideCard(*card);
    }
    const std::string& ad_unit_id() const override { return state_->adUnitId; }

protected:
    std::shared_ptr<FullScreenState> state_;
};

class SimAppOpenAd final : public SimFullScreenAd<gma::AppOpenAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show() override { ShowAd(state_, nullptr); }
};

class SimInterstitialAd final : public SimFullScreenAd<gma::InterstitialAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show() override { ShowAd(state_, nullptr); }
};

class SimRewardedAd final : public SimFullScreenAd<gma::RewardedAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show(std::shared_ptr<gma::UserEarnedRewardListener> listener) override {
        ShowAd(state_, std::move(listener));
    }
};

class SimRewardedInterstitialAd final : public SimFullScreenAd<gma::RewardedInterstitialAd> {
public:
    using SimFullScreenAd::SimFullScreenAd;
    void Show(std::shared_ptr<gma::UserEarnedRewardListener> listener) override {
        ShowAd(state_, std::move(listener));
    }
};

LoadAdError Uninitialized() {
    return LoadAdError(AdErrorCode::Uninitialized, gma::kErrorDomain,
                       "The Mobile Ads SDK has not been initialized: call MobileAds::Initialize first.", "");
}

// The answer to a load, drawn when it is due: none for an ad, else the error.
std::optional<LoadAdError> DrawLoadAnswer(Sdk& s, const std::string& responseId) {
    // The network error is drawn first and the fill only when there was none, so the fill applies
    // to the loads that got through. If one load in ten errs and half of the others fill, 45 in
    // 100 give an ad. Only the no-fill answer carries a response id.
    if (s.core.DrawLoadError())
        return LoadAdError(AdErrorCode::NetworkError, gma::kErrorDomain, "Network error.", "");
    if (!s.core.DrawFill())
        return LoadAdError(AdErrorCode::NoFill, gma::kErrorDomain, "No fill.", responseId);
    return std::nullopt;
}

// `Ad` is the SDK's class that the completion expects and `Made` the simulator's class that is
// created for it. The application gets exactly one kind of answer, an ad with no error or an error
// with a null ad.
template <class Ad, class Made>
void LoadFullScreen(Sdk& s, Format format, const std::string& adUnitId, const AdRequest& request,
                    gma::LoadCallback<Ad> completion) {
    s.JournalRequest(format, adUnitId, request);
    // Binds the completion to one result and returns a callable without parameters, the form
    // Deliver takes. An empty completion is accepted and the result is then dropped.
    const auto answer = [completion](std::shared_ptr<Ad> ad, std::optional<LoadAdError> error) {
        return [completion, ad = std::move(ad), error = std::move(error)] {
            if (completion) completion(ad, error);
        };
    };
    // The test is made at the time of the call, so a load issued after Initialize but before its
    // completion is due fails at once, without waiting loadSeconds.
    if (!s.Initialized()) {
        const LoadAdError error = Uninitialized();
        s.core.Journal(ErrorRecord("adLoadFailed", format, adUnitId, error));
        s.core.Deliver(0s, "LoadCallback", answer(nullptr, error), nullptr, true);
        return;
    }
    Sdk* const owner = &s;  // the job runs on the core's thread, which the simulator owns
    // The waiting time is read now but the outcome is drawn when the job runs, so settings changed
    // in between decide whether a pending load succeeds without moving its due time.
    s.core.Post(SecondsOf(s.core.settings().loadSeconds), [owner, format, adUnitId, answer] {
        Sdk& sdk = *owner;
        const std::string responseId = sdk.NextResponseId();
        if (const std::optional<LoadAdError> error = DrawLoadAnswer(sdk, responseId)) {
            sdk.core.Journal(ErrorRecord("adLoadFailed", format, adUnitId, *error));
            sdk.core.Deliver(0s, "LoadCallback", answer(nullptr, error), nullptr, true);
            return;
        }
        auto state = std::make_shared<FullScreenState>();
        state->format = format;
        state->adUnitId = adUnitId;
        state->responseId = responseId;
        // Age is counted from the moment the load succeeded, not from the request, so loadSeconds
        // does not shorten an app open ad's life.
        state->loadedAt = sdk.core.Now();
        state->sdk = sdk.self;
        sdk.core.Journal({{"event", "adLoaded"},
                          {"format", JournalName(format)},
                          {"adUnitId", adUnitId},
                          {"responseId", responseId}});
        // No alive test is passed, because the application has no ad to destroy until this
        // callback gives it one.
        sdk.core.Deliver(0s, "LoadCallback", answer(std::make_shared<Made>(std::move(state)), std::nullopt),
                         nullptr, true);
    });
}

// ---- Banner views

struct ViewState {
    // The fields down to `sdk` are set while the view is being created and stay fixed afterwards,
    // so they are read without the lock. Sizes and positions are in pixels, except `size`, which
    // stays in dp as requested.
    Format format = Format::Banner;
    std::string adUnitId;
    AdSize size = AdSize::kBanner;
    bool top = false;  // a strip across the top or the bottom of the screen; else a rectangle
    bool bottom = false;
    int x = 0;  // in pixels from the top-left corner
    int y = 0;
    int width = 0;
    int height = 0;
    std::weak_ptr<Sdk> sdk;

    bool Alive() const {
        std::lock_guard lock(mutex);
        return !destroyed;
    }
    std::shared_ptr<gma::AdListener> Listener() const {
        std::lock_guard lock(mutex);
        return listener;
    }
    std::shared_ptr<gma::PaidEventListener> Paid() const {
        std::lock_guard lock(mutex);
        return paid;
    }

    mutable std::mutex mutex;
    std::shared_ptr<gma::AdListener> listener;
    std::shared_ptr<gma::PaidEventListener> paid;
    bool hidden = false;
    bool destroyed = false;
    // True from an accepted LoadAd until its answer; it keeps a view to one pending load at a
    // time.
    bool loading = false;
    // Set by the first successful load and never cleared, so a later load that fails leaves the
    // earlier ad in place and on screen.
    bool loaded = false;
    bool impressed = false;  // the loaded ad's impression was counted
    std::string responseId;
    // The core's id of the drawn box; empty while the view is hidden, destroyed or without an ad.
    std::optional<std::uint64_t> box;
};

AdSimCore::Alive AliveOf(const std::shared_ptr<ViewState>& view) {
    return [view] { return view->Alive(); };
}

// `call` is a pointer to one of the listener's methods without parameters. The listener is looked
// up when the event runs, so one set after the event was queued still receives it.
void DeliverToView(Sdk& s, const std::shared_ptr<ViewState>& view, AdSimCore::Duration delay,
                   std::string_view what, void (gma::AdListener::*call)()) {
    s.core.Deliver(
        delay, what,
        [view, call] {
            if (const auto listener = view->Listener()) (listener.get()->*call)();
        },
        AliveOf(view));
}

// A banner click plays the whole visit to the advertiser: clicked and opened are due at once,
// closed after kOverlayReturn, one second later on the core's clock.
void ClickView(Sdk& s, const std::shared_ptr<ViewState>& view) {
    s.core.Journal({{"event", "click"}, {"format", JournalName(view->format)}, {"adUnitId", view->adUnitId}});
    DeliverToView(s, view, 0s, "OnAdClicked", &gma::AdListener::OnAdClicked);
    DeliverToView(s, view, 0s, "OnAdOpened", &gma::AdListener::OnAdOpened);
    DeliverToView(s, view, kOverlayReturn, "OnAdClosed", &gma::AdListener::OnAdClosed);
}

// Puts the view's box on screen when it has an ad and is neither hidden nor destroyed.
void ShowViewBox(Sdk& s, const std::shared_ptr<ViewState>& view) {
    {
        std::lock_guard lock(view->mutex);
        // An existing box is kept when a view reloads, so a refresh draws no second box over the
        // first.
        if (view->box || view->hidden || view->destroyed || !view->loaded) return;
    }
    Sdk* const owner = &s;  // the box is pressed while the simulator lives: its core holds it
    const std::uint64_t box =
        s.core.ShowBox(kNetwork, CardName(view->format), view->top, view->bottom, view->x, view->y,
                       view->width, view->height, [owner, view] { ClickView(*owner, view); });
    {
        // The box is drawn without the lock, so the view may have been hidden, destroyed or given
        // a box by another thread meanwhile. Hide would have found no id to take down; the second
        // test catches this, and the box just drawn is removed below instead of staying on screen.
        std::lock_guard lock(view->mutex);
        if (!view->box && !view->hidden && !view->destroyed) {
            view->box = box;
            return;
        }
    }
    s.core.HideBox(box);
}

// The loaded ad's impression, once, when the view is on screen.
void CountImpression(Sdk& s, const std::shared_ptr<ViewState>& view) {
    std::string responseId;
    {
        std::lock_guard lock(view->mutex);
        // The test and the mark happen under one lock, so the load job and a Show on another
        // thread cannot both count the same ad. Hiding and showing the view again adds no
        // impression, while a new ad resets the mark and counts once more.
        if (view->impressed || !view->loaded || view->hidden || view->destroyed) return;
        view->impressed = true;
        responseId = view->responseId;
    }
    const AdValue value = s.JournalImpression(view->format, view->adUnitId, responseId);
    DeliverToView(s, view, 0s, "OnAdImpression", &gma::AdListener::OnAdImpression);
    s.core.Deliver(
        0s, "OnPaidEvent",
        [view, value] {
            if (const auto listener = view->Paid()) listener->OnPaidEvent(value);
        },
        AliveOf(view));
}

void AnswerViewLoad(Sdk& s, const std::shared_ptr<ViewState>& view) {
    // A view destroyed while loading gets no answer. It leaves before a response id is taken or an
    // outcome drawn, so it does not use up either.
    if (!view->Alive()) {
        std::lock_guard lock(view->mutex);
        view->loading = false;
        return;
    }
    const std::string responseId = s.NextResponseId();
    if (const std::optional<LoadAdError> error = DrawLoadAnswer(s, responseId)) {
        {
            // Loading ends before the event is queued, so a listener may start the next load from
            // within OnAdFailedToLoad.
            std::lock_guard lock(view->mutex);
            view->loading = false;
        }
        s.core.Journal(ErrorRecord("adLoadFailed", view->format, view->adUnitId, *error));
        s.core.Deliver(
            0s, "OnAdFailedToLoad",
            [view, error = *error] {
                if (const auto listener = view->Listener()) listener->OnAdFailedToLoad(error);
            },
            AliveOf(view));
        return;
    }
    {
        std::lock_guard lock(view->mutex);
        view->loading = false;
        view->loaded = true;
        view->impressed = false;
        view->responseId = responseId;
    }
    s.core.Journal({{"event", "adLoaded"},
                    {"format", JournalName(view->format)},
                    {"adUnitId", view->adUnitId},
                    {"responseId", responseId}});
    // A hidden view still loads and reports it. The two calls that follow do nothing for such a
    // view; its box and its impression wait until Show.
    DeliverToView(s, view, 0s, "OnAdLoaded", &gma::AdListener::OnAdLoaded);
    ShowViewBox(s, view);
    CountImpression(s, view);
}

class SimAdView final : public gma::AdView {
public:
    explicit SimAdView(std::shared_ptr<ViewState> state) : state_(std::move(state)) {}

    void SetAdListener(std::shared_ptr<gma::AdListener> listener) override {
        std::lock_guard lock(state_->mutex);
        state_->listener = std::move(listener);
    }
    void SetPaidEventListener(std::shared_ptr<gma::PaidEventListener> listener) override {
        std::lock_guard lock(state_->mutex);
        state_->paid = std::move(listener);
    }
    void LoadAd(const AdRequest& request) override {
        const std::shared_ptr<Sdk> sdk = state_->sdk.lock();
        if (!sdk) return;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->destroyed) return;
            // The second load is dropped without a listener event; the first one's answer serves
            // for both.
            if (state_->loading) {
                engine::Log::Warning(fmt::format(
                    "[Sim] gma: the banner view of {} is loading already; the new load is ignored",
                    state_->adUnitId));
                return;
            }
            state_->loading = true;
        }
        // The request is journaled before the initialization test, so the journal also has the
        // requests that fail for that reason.
        sdk->JournalRequest(state_->format, state_->adUnitId, request);
        if (!sdk->Initialized()) {
            {
                std::lock_guard lock(state_->mutex);
                state_->loading = false;
            }
            const LoadAdError error = Uninitialized();
            sdk->core.Journal(ErrorRecord("adLoadFailed", state_->format, state_->adUnitId, error));
            sdk->core.Deliver(
                0s, "OnAdFailedToLoad",
                [view = state_, error] {
                    if (const auto listener = view->Listener()) listener->OnAdFailedToLoad(error);
                },
                AliveOf(state_));
            return;
        }
        Sdk* const owner = sdk.get();  // the job runs on the core's thread, which the simulator owns
        sdk->core.Post(SecondsOf(sdk->core.settings().loadSeconds),
                       [owner, view = state_] { AnswerViewLoad(*owner, view); });
    }
    // May come before any ad has loaded: it then only clears the hidden mark, and the load's
    // answer puts up the box and counts the impression.
    void Show() override {
        {
            std::lock_guard lock(state_->mutex);
            state_->hidden = false;
        }
        if (const std::shared_ptr<Sdk> sdk = state_->sdk.lock()) {
            ShowViewBox(*sdk, state_);
            CountImpression(*sdk, state_);
        }
    }
    void Hide() override { TakeDown(false); }
    void Destroy() override { TakeDown(true); }
    AdSize ad_size() const override { return state_->size; }
    float GetHeightInPixels() const override { return static_cast<float>(state_->height); }
    float GetWidthInPixels() const override { return static_cast<float>(state_->width); }

    // The view's box on screen, when it is a view of `sdk`.
    std::optional<std::uint64_t> BoxOf(const std::shared_ptr<Sdk>& sdk) const {
        // Box ids belong to one simulator's core, so a view of another simulator, or of one that
        // has gone, yields none instead of an id that could match a different box.
        if (state_->sdk.lock() != sdk) return std::nullopt;
        std::lock_guard lock(state_->mutex);
        return state_->box;
    }

private:
    // Hide and Destroy differ only in the destroyed mark, which nothing clears. Hide can be undone
    // by Show; after Destroy the view is refused a box, an impression and new loads.
    void TakeDown(bool destroy) {
        std::optional<std::uint64_t> box;
        {
            std::lock_guard lock(state_->mutex);
            state_->hidden = true;
            if (destroy) state_->destroyed = true;
            // Taking the id out under the lock hands it to one caller only, so two simultaneous
            // calls do not hide the same box twice.
            box = std::exchange(state_->box, std::nullopt);
        }
        const std::shared_ptr<Sdk> sdk = state_->sdk.lock();
        if (box && sdk) sdk->core.HideBox(*box);
    }

    std::shared_ptr<ViewState> state_;
};

float DensityScale() {
    return std::max(1.0f, engine::Screen::dpi()) / kDpPerInch;
}

int Pixels(int dp) {
    // Converts density-independent units at 160 to the inch: at 320 dpi the scale is 2, so a
    // banner 50 dp high takes 100 pixels. The screen's dpi is read at each call.
    return static_cast<int>(std::lround(static_cast<float>(dp) * DensityScale()));
}

std::shared_ptr<ViewState> NewView(const std::shared_ptr<Sdk>& sdk, const std::string& adUnitId,
                                   const AdSize& size) {
    auto view = std::make_shared<ViewState>();
    // Only the exact medium rectangle size counts as an MRec; every other size, however tall, is
    // handled as a banner.
    view->format =
        size.width() == AdSize::kMediumRectangle.width() && size.height() == AdSize::kMediumRectangle.height()
            ? Format::MRec
            : Format::Banner;
    view->adUnitId = adUnitId;
    view->size = size;
    view->width = Pixels(size.width());
    view->height = Pixels(size.height());
    view->sdk = sdk;
    return view;
}

}  // namespace

// ---- The SDK

MobileAdsSim::MobileAdsSim(const MobileAdsSimSettings& settings) : sdk_(std::make_shared<Sdk>(settings)) {
    // Cannot be done in the constructor of Sdk, because the shared pointer it is taken from exists
    // only once that has finished. It has to come before the first load, whose ads copy it.
    sdk_->self = sdk_;
}

// Drops the simulator's own reference. Ads and views hold weak ones, so the state and the core's
// thread end here unless a call on another thread has locked the state at that moment.
MobileAdsSim::~MobileAdsSim() = default;

std::shared_ptr<MobileAdsSim> MobileAdsSim::Install(const MobileAdsSimSettings& settings) {
    auto simulator = std::make_shared<MobileAdsSim>(settings);
    gma::MobileAds::Install(simulator);
    return simulator;
}

void MobileAdsSim::Initialize(std::function<void(const gma::AdapterInitializationStatus&)> completion) {
    Sdk& s = *sdk_;
    AdSimCore::Duration delay{};
    {
        std::lock_guard lock(s.mutex);
        const auto now = s.core.Now();
        // Only the first call fixes the due time. With initSeconds at 2, a call at 0 s waits 2 s,
        // a second at 0.5 s waits 1.5 s, and one at 5 s is clamped to no wait; each still gets its
        // own completion.
        if (!s.initializedAt)
            s.initializedAt = now + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                        SecondsOf(s.core.settings().initSeconds));
        delay = std::max<AdSimCore::Duration>(AdSimCore::Duration::zero(), *s.initializedAt - now);
    }
    s.core.Journal({{"event", "initialize"}});
    Sdk* const owner = &s;  // the job runs on the core's thread, which the simulator owns
    s.core.Post(delay, [owner, completion = std::move(completion)] {
        Sdk& sdk = *owner;
        bool first = false;
        bool adapterReady = false;
        {
            std::lock_guard lock(sdk.mutex);
            // Several calls may be pending, so each job looks whether it is the first to finish.
            // The "initialized" record is written once, while every completion is delivered.
            first = !sdk.initialized;
            sdk.initialized = true;
            // Read when the job runs, so a setting changed before then counts. An adapter that is
            // not ready shows only in the status: the SDK is initialized all the same and loads
            // are accepted.
            adapterReady = sdk.own.mediationAdapterReady;
        }
        using State = gma::AdapterStatus::State;
        const gma::AdapterInitializationStatus status{
            {{std::string(kSdkAdapter), State::Ready, "Ready", 0},
             {std::string(kMediationAdapter), adapterReady ? State::Ready : State::NotReady,
              adapterReady ? "Ready" : "The adapter could not start.", kAdapterLatencyMillis}}};
        if (first) {
            nlohmann::ordered_json adapters = nlohmann::ordered_json::array();
            for (const gma::AdapterStatus& adapter : status.adapters)
                adapters.push_back({{"name", adapter.name},
                                    {"state", adapter.state == State::Ready ? "ready" : "notReady"},
                                    {"description", adapter.description}});
            sdk.core.Journal({{"event", "initialized"}, {"adapters", adapters}});
        }
        sdk.core.Deliver(
            0s, "InitializationComplete",
            [completion, status] {
                if (completion) completion(status);
            },
            nullptr, true);
    });
}

void MobileAdsSim::SetRequestConfiguration(const gma::RequestConfiguration& configuration) {
    std::lock_guard lock(sdk_->mutex);
    sdk_->configuration = configuration;
}

gma::RequestConfiguration MobileAdsSim::GetRequestConfiguration() const {
    std::lock_guard lock(sdk_->mutex);
    return sdk_->configuration;
}

// This switch and the next are accepted so that application code runs unchanged; their values are
// dropped and change nothing in the simulation.
void MobileAdsSim::SetiOSAppPauseOnBackground(bool) {}

void MobileAdsSim::SetRaiseAdEventsOnMainThread(bool) {}

void MobileAdsSim::LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                                 gma::LoadCallback<gma::AppOpenAd> completion) {
    LoadFullScreen<gma::AppOpenAd, SimAppOpenAd>(*sdk_, Format::AppOpen, adUnitId, request,
                                                 std::move(completion));
}

void MobileAdsSim::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                      gma::LoadCallback<gma::InterstitialAd> completion) {
    LoadFullScreen<gma::InterstitialAd, SimInterstitialAd>(*sdk_, Format::Interstitial, adUnitId, request,
                                                           std::move(completion));
}

void MobileAdsSim::LoadRewardedAd(const std::string& adUnitId, const AdRequest& request,
                                  gma::LoadCallback<gma::RewardedAd> completion) {
    LoadFullScreen<gma::RewardedAd, SimRewardedAd>(*sdk_, Format::Rewarded, adUnitId, request,
                                                   std::move(completion));
}

void MobileAdsSim::LoadRewardedInterstitialAd(const std::string& adUnitId, const AdRequest& request,
                                              gma::LoadCallback<gma::RewardedInterstitialAd> completion) {
    LoadFullScreen<gma::RewardedInterstitialAd, SimRewardedInterstitialAd>(
        *sdk_, Format::RewardedInterstitial, adUnitId, request, std::move(completion));
}

std::shared_ptr<gma::AdView> MobileAdsSim::CreateAdView(const std::string& adUnitId, const AdSize& size,
                                                        gma::AdPosition position) {
    std::shared_ptr<ViewState> view = NewView(sdk_, adUnitId, size);
    const int screenWidth = engine::Screen::width();
    const int screenHeight = engine::Screen::height();
    const int centreX = (screenWidth - view->width) / 2;
    const int bottomY = screenHeight - view->height;
    // Only a banner at Top or Bottom becomes a strip. An MRec there keeps its rectangle, centred
    // by x and y.
    const bool strip = view->format == Format::Banner;
    // The position is worked out once from the screen's size at this moment. On a 1920 x 1080
    // screen at scale 1, a 320 x 50 banner at Bottom gets x = 800 and y = 1030. Coordinates not
    // set in a case keep their initial 0, which is why TopLeft has nothing to do.
    switch (position) {
        case gma::AdPosition::Top:
            view->x = centreX;
            view->top = strip;
            break;
        case gma::AdPosition::Bottom:
            view->x = centreX;
            view->y = bottomY;
            view->bottom = strip;
            break;
        case gma::AdPosition::TopLeft:
            break;
        case gma::AdPosition::TopRight:
            view->x = screenWidth - view->width;
            break;
        case gma::AdPosition::BottomLeft:
            view->y = bottomY;
            break;
        case gma::AdPosition::BottomRight:
            view->x = screenWidth - view->width;
            view->y = bottomY;
            break;
        case gma::AdPosition::Center:
            view->x = centreX;
            view->y = (screenHeight - view->height) / 2;
            break;
    }
    return std::make_shared<SimAdView>(std::move(view));
}

std::shared_ptr<gma::AdView> MobileAdsSim::CreateAdView(const std::string& adUnitId, const AdSize& size,
                                                        int x, int y) {
    std::shared_ptr<ViewState> view = NewView(sdk_, adUnitId, size);
    // The offsets come in dp like the ad's size and are scaled the same way. A view placed by
    // coordinates is never a strip, even when its format is a banner.
    view->x = Pixels(x);
    view->y = Pixels(y);
    return std::make_shared<SimAdView>(std::move(view));
}

// ---- Step by step

void MobileAdsSim::SetAppPaused(bool paused) {
    {
        // Pausing is recorded twice: this flag makes Refusal turn down new shows, and the core is
        // told separately, after the lock is released.
        std::lock_guard lock(sdk_->mutex);
        sdk_->paused = paused;
    }
    sdk_->core.SetAppPaused(paused);
}

void MobileAdsSim::Advance(AdSimCore::Duration step) {
    sdk_->core.Advance(step);
}

MobileAdsSimSettings MobileAdsSim::settings() const {
    MobileAdsSimSettings settings;
    {
        std::lock_guard lock(sdk_->mutex);
        settings = sdk_->own;
    }
    // Replaces the copy of the ad settings kept in `own` with those the core is using, which are
    // the ones in force.
    settings.ads = sdk_->core.settings();
    return settings;
}

// Pending work keeps the due time it was given, while outcomes still to be drawn and later
// requests follow the new values. An initialization already started is not rescheduled.
void MobileAdsSim::SetSettings(const MobileAdsSimSettings& settings) {
    {
        std::lock_guard lock(sdk_->mutex);
        sdk_->own = settings;
    }
    sdk_->core.SetSettings(settings.ads);
}

void MobileAdsSim::ForceNextFault(AdFault fault) {
    sdk_->core.ForceNextFault(fault);
}

bool MobileAdsSim::CardUp() const {
    // Becomes true once ShowAd has stored the card, slightly later than the slot is claimed, and
    // false again when the card closes or its ad is destroyed.
    std::lock_guard lock(sdk_->mutex);
    return sdk_->card.has_value();
}

bool MobileAdsSim::PressCardClose() {
    std::optional<std::uint64_t> card;
    {
        std::lock_guard lock(sdk_->mutex);
        // The id is copied and the lock released before the press, because the card's close
        // callback takes the same mutex and would deadlock if it ran within the call. With no card
        // up the result is false.
        card = sdk_->card;
    }
    return card && sdk_->core.PressCardClose(*card);
}

bool MobileAdsSim::PressCardClick() {
    std::optional<std::uint64_t> card;
    {
        std::lock_guard lock(sdk_->mutex);
        card = sdk_->card;
    }
    return card && sdk_->core.PressCardClick(*card);
}

bool MobileAdsSim::PressAdViewClick(const gma::AdView& view) {
    // The cast gives null for a view of any other implementation, and such a view is answered with
    // false. So is one that has no box on screen, for example because it is hidden or still
    // loading its first ad.
    const auto* simulated = dynamic_cast<const SimAdView*>(&view);
    if (!simulated) return false;
    const std::optional<std::uint64_t> box = simulated->BoxOf(sdk_);
    return box && sdk_->core.PressBoxClick(*box);
}

}  // namespace platform::sim
