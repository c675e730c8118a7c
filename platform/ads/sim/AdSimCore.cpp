/*
 * Runs the callbacks and draws the test ads that a simulated ad SDK is built on. Deliver posts a
 * callback to the simulator's thread, and Arrive decides when it is due whether it runs, waits for
 * the application to resume, or meets an injected fault. Full-screen cards and banner boxes live
 * in maps under numeric handles, and pressing, hiding, ticking and drawing find them there, so an
 * erased handle turns late calls into no-ops. The mutex guards this shared state and is released
 * before callbacks run or the screen is called, since both may come back in.
 */
#include "platform/ads/sim/AdSimCore.h"

#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "platform/sim/SimScreen.h"

namespace platform::sim {
namespace {

// The SDKs place views from the screen's top-left corner; the screen's sheets count from its
// bottom-left corner, as the engine does.
int FromBottom(int yFromTop, int height) {
    // The result is the height of the box's lower edge: on a screen 1000 high, a box 50 high at
    // 100 from the top gives 1000 - 100 - 50 = 850.
    return engine::Screen::height() - yFromTop - height;
}
using namespace std::chrono_literals;

constexpr std::string_view kSeedKey = "seed";
constexpr std::string_view kInitKey = "initSeconds";
constexpr std::string_view kLoadKey = "loadSeconds";
constexpr std::string_view kFillKey = "fillRate";
constexpr std::string_view kLoadErrorKey = "loadErrorRate";
constexpr std::string_view kShowFailureKey = "showFailureRate";
constexpr std::string_view kAdSecondsKey = "adSeconds";
constexpr std::string_view kAutoCloseKey = "autoCloseSeconds";
constexpr std::string_view kExpiryKey = "appOpenExpiryHours";
constexpr std::string_view kRevenueKey = "revenueUsd";
constexpr std::string_view kFaultsKey = "faults";
constexpr std::string_view kOverlayKey = "overlay";
// Keys() hands this list to SimSettings::Load, so a key that Read looks up belongs here too. The
// size is written out: one entry too many does not compile, one too few leaves an empty name at
// the end.
constexpr std::array<std::string_view, 12> kKeys = {
    kSeedKey,      kInitKey,      kLoadKey,   kFillKey,    kLoadErrorKey, kShowFailureKey,
    kAdSecondsKey, kAutoCloseKey, kExpiryKey, kRevenueKey, kFaultsKey,    kOverlayKey};

// Keys inside the "faults" section; ToString writes the same spellings to the journal, so keep the
// two in step.
constexpr std::string_view kDuplicateKey = "duplicate";
constexpr std::string_view kDropKey = "drop";
constexpr std::string_view kAfterDestroyKey = "afterDestroy";
constexpr std::string_view kWhilePausedKey = "whilePaused";

// Upper bounds that Read passes along with each number; the lower bound is 0 throughout.
constexpr double kMaxSeconds = 3600;
constexpr double kMaxExpiryHours = 24.0 * 365;
constexpr double kMaxRevenueUsd = 1000;
constexpr double kMaxSeed = 9007199254740992.0;  // 2^53: every whole number up to it is exact

// How long after the first a duplicated callback comes again.
constexpr AdSimCore::Duration kDuplicateGap = 50ms;
// The card's countdown is redrawn once a second.
constexpr AdSimCore::Duration kTick = 1s;

// A seed other than 0 gives a repeatable run of decisions. Seed 0 asks the device for two values,
// one for the upper 32 bits and one for the lower, so runs differ.
std::mt19937_64 Seeded(std::uint64_t seed) {
    if (seed != 0) return std::mt19937_64(seed);
    std::random_device device;
    return std::mt19937_64((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

// Rounds up, so that a countdown with 0.2 s left still reads 1 and reaches 0 when the time is
// really over.
int WholeSeconds(double seconds) {
    return static_cast<int>(std::ceil(seconds));
}

}  // namespace

// The text goes into the journal's fault records. The switch has no default, which lets a compiler
// warn when a new fault is left out.
const char* ToString(AdFault fault) {
    switch (fault) {
        case AdFault::Duplicate:
            return "duplicate";
        case AdFault::Drop:
            return "drop";
        case AdFault::AfterDestroy:
            return "afterDestroy";
        case AdFault::WhilePaused:
            return "whilePaused";
        case AdFault::None:
            break;
    }
    return "none";
}

AdSimSettings AdSimSettings::Load(std::string_view network) {
    return Read(SimSettings::Load(network, Keys()));
}

std::span<const std::string_view> AdSimSettings::Keys() {
    return kKeys;
}

// Each field's default doubles as the fallback passed to the reader. `manual` is not read from the
// file and keeps its default.
AdSimSettings AdSimSettings::Read(const SimSettings& file) {
    AdSimSettings s;
    // The number arrives as a double, hence the 2^53 bound: the cast to an integer loses nothing.
    // The fallback 0 means a random seed, see Seeded.
    s.seed = static_cast<std::uint64_t>(file.Number(kSeedKey, 0, 0, kMaxSeed));
    s.initSeconds = file.Number(kInitKey, s.initSeconds, 0, kMaxSeconds);
    s.loadSeconds = file.Number(kLoadKey, s.loadSeconds, 0, kMaxSeconds);
    s.fillRate = file.Number(kFillKey, s.fillRate, 0, 1);
    s.loadErrorRate = file.Number(kLoadErrorKey, s.loadErrorRate, 0, 1);
    s.showFailureRate = file.Number(kShowFailureKey, s.showFailureRate, 0, 1);
    s.adSeconds = file.Number(kAdSecondsKey, s.adSeconds, 0, kMaxSeconds);
    s.autoCloseSeconds = file.Number(kAutoCloseKey, s.autoCloseSeconds, 0, kMaxSeconds);
    s.appOpenExpiryHours = file.Number(kExpiryKey, s.appOpenExpiryHours, 0, kMaxExpiryHours);
    s.revenueUsd = file.Number(kRevenueKey, s.revenueUsd, 0, kMaxRevenueUsd);
    s.overlay = file.Bool(kOverlayKey, s.overlay);
    // The fault rates sit one level down, in a section with its own list of keys.
    const SimSettings faults =
        file.Section(kFaultsKey, {kDuplicateKey, kDropKey, kAfterDestroyKey, kWhilePausedKey});
    s.faults.duplicate = faults.Number(kDuplicateKey, s.faults.duplicate, 0, 1);
    s.faults.drop = faults.Number(kDropKey, s.faults.drop, 0, 1);
    s.faults.afterDestroy = faults.Number(kAfterDestroyKey, s.faults.afterDestroy, 0, 1);
    s.faults.whilePaused = faults.Number(kWhilePausedKey, s.faults.whilePaused, 0, 1);
    return s;
}

namespace {

// A full-screen ad that is up. The two durations are copied from the settings when it is shown, so
// a later SetSettings does not change a running countdown. `sheet` is empty while nothing is
// drawn: with the overlay off, or until Attach has stored the id.
struct Card {
    std::string network;
    std::string format;
    bool rewarded = false;
    double adSeconds = 0;
    double autoCloseSeconds = 0;
    std::chrono::system_clock::time_point shownAt;
    AdCardCallbacks callbacks;
    std::optional<SimScreen::SheetId> sheet;
};

// A banner or rectangle that is up; `sheet` is empty under the same conditions as a card's.
struct Box {
    std::function<void()> onClick;
    std::optional<SimScreen::SheetId> sheet;
};

// The reward countdown goes before the closing one. With adSeconds 5 and autoCloseSeconds 8, a
// rewarded card reads "Reward in 3 s" at 2 s and "Reward earned · Closes in 3 s" at 5 s; one
// without a reward reads "Closes in 6 s" at 2 s. With autoCloseSeconds 0 the latter reads "Ad ends
// in 3 s" instead, and "Ad ended" from 5 s on.
std::string CountdownLine(const Card& card, double elapsed) {
    const double left = card.adSeconds - elapsed;
    if (card.rewarded && left > 0) return fmt::format("Reward in {} s", WholeSeconds(left));
    std::string closes;
    if (card.autoCloseSeconds > 0)
        closes = fmt::format("Closes in {} s", WholeSeconds(std::max(0.0, card.autoCloseSeconds - elapsed)));
    if (card.rewarded) return closes.empty() ? "Reward earned" : "Reward earned · " + closes;
    if (!closes.empty()) return closes;
    return left > 0 ? fmt::format("Ad ends in {} s", WholeSeconds(left)) : "Ad ended";
}

// The button ids are what PressOnScreen compares with, so a change here needs the same change
// there.
Sheet CardSheet(const Card& card, double elapsed) {
    return {.kind = SheetKind::FullScreen,
            .name = "TestAd",
            .title = "Test Ad",
            .lines = {fmt::format("{} · {}", card.network, card.format), CountdownLine(card, elapsed)},
            .buttons = {{.id = "Close", .label = "Close", .corner = true},
                        {.id = "Click", .label = "Learn more"}}};
}

// Compares without regard to ASCII case, so "MREC" and "MRec" both match. The length test comes
// first because the loop indexes kMRec by the format's length.
bool IsMRec(std::string_view format) {
    constexpr std::string_view kMRec = "mrec";
    if (format.size() != kMRec.size()) return false;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c =
            format[i] >= 'A' && format[i] <= 'Z' ? static_cast<char>(format[i] - 'A' + 'a') : format[i];
        if (c != kMRec[i]) return false;
    }
    return true;
}

double SecondsBetween(std::chrono::system_clock::time_point from, std::chrono::system_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// The cast cuts off what is finer than Duration's own unit.
AdSimCore::Duration SecondsOf(double seconds) {
    return std::chrono::duration_cast<AdSimCore::Duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

// A callback on its way: run, held or dropped when it is due.
struct AdSimCore::Pending {
    // Names the callback in the journal when a fault hits it.
    std::string what;
    std::function<void()> callback;
    // Asked when the callback is due, not when it is posted; an empty function counts as alive.
    Alive alive;
    // A terminal callback is exempt from the Drop fault, so a flow that waits for its end still
    // gets it.
    bool terminal = false;
};

// Held through a shared pointer, while the sheets' press handlers keep a weak one: a sheet may
// outlive the simulator without keeping this alive.
struct AdSimCore::State {
    State(const AdSimSettings& values, AdSimCore* core)
        : settings(values), random(Seeded(values.seed)), owner(core) {}

    // Under `mutex`: a share from 0 to 1.
    double Uniform() { return std::uniform_real_distribution<double>(0, 1)(random); }
    // A rate of 0 returns before drawing, so a switched-off chance does not use up a number and
    // shift the later decisions of a seeded run.
    bool Chance(double rate) { return rate > 0 && Uniform() < rate; }
    // Under `mutex`: `fault` when it is the forced one, else by its rate.
    bool Take(AdFault fault, double rate) {
        // A forced fault is used up by the first callback it fits; one that does not match stays
        // set and the rate decides.
        if (forced == fault) {
            forced = AdFault::None;
            return true;
        }
        return Chance(rate);
    }
    // Under `mutex`: the fault of a callback of a live ad while the application runs.
    AdFault DrawLive(bool terminal) {
        // A forced Drop that meets a terminal callback stays set for the next one that may be
        // dropped.
        if (forced == AdFault::Duplicate || (forced == AdFault::Drop && !terminal))
            return std::exchange(forced, AdFault::None);
        const double duplicate = settings.faults.duplicate;
        const double drop = terminal ? 0 : settings.faults.drop;
        if (duplicate + drop <= 0) return AdFault::None;
        // One draw serves both faults, as neighbouring ranges. With duplicate 0.1 and drop 0.2, a
        // draw of 0.05 duplicates, 0.25 drops and 0.6 does neither. If the rates add up to more
        // than 1, drop gets just what duplicate leaves.
        const double draw = Uniform();
        if (draw < duplicate) return AdFault::Duplicate;
        if (draw < duplicate + drop) return AdFault::Drop;
        return AdFault::None;
    }
    // Call under `mutex`. Cards and boxes share the counter, which starts at 1, and a handle is
    // not given out again, so a late timer cannot hit a newer ad.
    std::uint64_t NextHandle() { return ++lastHandle; }

    // Guards the fields from here down to `lastHandle`. A press takes `ownerMutex` first and this
    // one inside it, so never take them the other way round.
    std::mutex mutex;
    AdSimSettings settings;
    std::mt19937_64 random;
    AdFault forced = AdFault::None;
    bool paused = false;
    std::vector<Pending> held;  // due while paused, in the order they fell due
    std::map<std::uint64_t, Card> cards;
    std::map<std::uint64_t, Box> boxes;
    std::uint64_t lastHandle = 0;
    // A press on a sheet runs under `ownerMutex`; the simulator going away waits for it and sets
    // `owner` to null, after which a press on a sheet still drawn does nothing.
    std::mutex ownerMutex;
    // Guarded by `ownerMutex`, not by `mutex`.
    AdSimCore* owner;
};

// Runs on whatever thread the screen reports presses from. The card's or box's callback runs with
// `ownerMutex` held, so it must not destroy the core, whose destructor takes the same
// non-recursive mutex.
void AdSimCore::PressOnScreen(const std::weak_ptr<State>& weak, std::uint64_t handle, bool card,
                              const std::string& button) {
    const std::shared_ptr<State> state = weak.lock();
    if (!state) return;
    std::lock_guard lock(state->ownerMutex);
    if (!state->owner) return;
    if (card && button == "Close") state->owner->PressCardClose(handle);
    // A card's "Close" has been handled above and leaves here, as does an id that is not known.
    if (button != "Click") return;
    if (card) {
        state->owner->PressCardClick(handle);
    } else {
        state->owner->PressBoxClick(handle);
    }
}

// The thread's mode, manual or not, is fixed here for the core's lifetime; SetSettings cannot
// switch it.
AdSimCore::AdSimCore(std::string_view network, const AdSimSettings& settings)
    : state_(std::make_shared<State>(settings, this)), journal_(network), thread_(settings.manual) {}

// Cutting off `owner` comes first: it waits for a press in progress and stops new ones before the
// maps are emptied.
AdSimCore::~AdSimCore() {
    {
        std::lock_guard lock(state_->ownerMutex);
        state_->owner = nullptr;
    }
    // The ids are collected under the lock and the sheets removed after it, because the screen's
    // press handlers take the same lock.
    std::vector<SimScreen::SheetId> sheets;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& [handle, card] : state_->cards)
            if (card.sheet) sheets.push_back(*card.sheet);
        for (const auto& [handle, box] : state_->boxes)
            if (box.sheet) sheets.push_back(*box.sheet);
        state_->cards.clear();
        state_->boxes.clear();
        state_->held.clear();
    }
    for (const SimScreen::SheetId sheet : sheets)
        SimScreen::Get().Remove(sheet);
}

AdSimSettings AdSimCore::settings() const {
    std::lock_guard lock(state_->mutex);
    return state_->settings;
}

void AdSimCore::SetSettings(const AdSimSettings& settings) {
    std::lock_guard lock(state_->mutex);
    // An unchanged seed lets the random sequence run on, so changing a rate in mid-run does not
    // replay earlier decisions. Setting seed 0 over 0 does not reseed either.
    const bool reseed = settings.seed != state_->settings.seed;
    state_->settings = settings;
    // Keeps the stored settings true to the mode the thread was built with, whatever the caller
    // passed.
    state_->settings.manual = thread_.manual();
    if (reseed) state_->random = Seeded(settings.seed);
}

bool AdSimCore::DrawFill() {
    std::lock_guard lock(state_->mutex);
    const double rate = state_->settings.fillRate;
    // A full fill rate is answered without a draw and so leaves the random sequence where it was.
    return rate >= 1 || state_->Chance(rate);
}

bool AdSimCore::DrawLoadError() {
    std::lock_guard lock(state_->mutex);
    return state_->Chance(state_->settings.loadErrorRate);
}

bool AdSimCore::DrawShowFailure() {
    std::lock_guard lock(state_->mutex);
    return state_->Chance(state_->settings.showFailureRate);
}

// Replaces a forced fault still waiting; None cancels it.
void AdSimCore::ForceNextFault(AdFault fault) {
    std::lock_guard lock(state_->mutex);
    state_->forced = fault;
}

// Faults, pause and liveness are judged in Arrive when the delay is over, so what happens to the
// ad in the meantime counts. An empty callback is ignored.
void AdSimCore::Deliver(Duration delay, std::string_view what, std::function<void()> callback, Alive alive,
                        bool terminal) {
    if (!callback) return;
    Pending pending{std::string(what), std::move(callback), std::move(alive), terminal};
    thread_.Post(delay, [this, pending = std::move(pending)]() mutable { Arrive(std::move(pending)); });
}

void AdSimCore::Arrive(Pending pending) {
    // Asked before the lock is taken, because `alive` is the caller's code and may take locks of
    // its own.
    const bool alive = !pending.alive || pending.alive();
    AdFault fault = AdFault::None;
    {
        State& s = *state_;
        std::lock_guard lock(s.mutex);
        // Pause is tested before liveness: the callback of a destroyed ad is held as well, and
        // judged when it arrives again after the resume.
        if (s.paused) {
            if (!s.Take(AdFault::WhilePaused, s.settings.faults.whilePaused)) {
                s.held.push_back(std::move(pending));
                return;
            }
            fault = AdFault::WhilePaused;
        } else if (!alive) {
            // The normal fate of a destroyed ad's callback is to vanish here without a journal
            // record; the fault lets it through.
            if (!s.Take(AdFault::AfterDestroy, s.settings.faults.afterDestroy)) return;
            fault = AdFault::AfterDestroy;
        } else {
            fault = s.DrawLive(pending.terminal);
        }
    }
    // WhilePaused lets callbacks of live ads through; a dead ad's needs AfterDestroy, so it ends
    // here, before a fault is journaled that would not show.
    if (fault == AdFault::WhilePaused && !alive) return;
    // Written before the callback runs, so the record precedes whatever the callback journals
    // itself. A dropped callback leaves its record too.
    if (fault != AdFault::None)
        journal_.Append({{"event", "fault"}, {"fault", ToString(fault)}, {"callback", pending.what}});
    if (fault == AdFault::Drop) return;
    // Posted before the first run: the callback may let go of the simulator's last owner.
    if (fault == AdFault::Duplicate) thread_.Post(kDuplicateGap, pending.callback);
    // Runs without the lock, so it may call the core again. The second run of a duplicate was
    // posted bare, not through Arrive: pause and liveness do not stop it, and it cannot draw
    // another fault.
    pending.callback();
}

void AdSimCore::Post(Duration delay, std::function<void()> job) {
    thread_.Post(delay, std::move(job));
}

void AdSimCore::SetAppPaused(bool paused) {
    std::vector<Pending> held;
    {
        std::lock_guard lock(state_->mutex);
        state_->paused = paused;
        // Swapped out under the lock and posted after it, in the order the callbacks fell due.
        // They pass through Arrive again, so a new pause holds them once more and an ad destroyed
        // meanwhile is noticed.
        if (!paused) held.swap(state_->held);
    }
    for (Pending& pending : held)
        thread_.Post(Duration::zero(),
                     [this, pending = std::move(pending)]() mutable { Arrive(std::move(pending)); });
}

void AdSimCore::Advance(Duration step) {
    thread_.Advance(step);
}

// The thread's clock, not the system's: cards are timed by it, so in manual mode countdowns and
// rewards follow Advance.
std::chrono::system_clock::time_point AdSimCore::Now() const {
    return thread_.Now();
}

void AdSimCore::Journal(const nlohmann::ordered_json& record) {
    journal_.Append(record);
}

// ---- Test ads on screen

std::uint64_t AdSimCore::ShowCard(std::string_view network, std::string_view format, bool rewarded,
                                  AdCardCallbacks callbacks) {
    Card card{.network = std::string(network),
              .format = std::string(format),
              .rewarded = rewarded,
              .shownAt = Now(),
              .callbacks = std::move(callbacks)};
    std::uint64_t handle = 0;
    bool overlay = false;
    {
        std::lock_guard lock(state_->mutex);
        card.adSeconds = state_->settings.adSeconds;
        card.autoCloseSeconds = state_->settings.autoCloseSeconds;
        overlay = state_->settings.overlay;
        handle = state_->NextHandle();
        // Stored before the sheet is shown, so that a press finds the card at once. The map gets a
        // copy; the local card is still needed for drawing below.
        state_->cards.emplace(handle, card);
    }
    if (overlay) {
        // The screen is called without the lock: its press handlers take it.
        const std::weak_ptr<State> weak = state_;
        const SimScreen::SheetId sheet = SimScreen::Get().Show(
            CardSheet(card, 0),
            [weak, handle](const std::string& button) { PressOnScreen(weak, handle, true, button); });
        Attach(handle, sheet, true);
    }
    // Ticks and the automatic close are posted with the overlay off as well, so a card without a
    // picture still closes by itself when autoCloseSeconds is above 0.
    thread_.Post(kTick, [this, handle] { Tick(handle); });
    if (card.autoCloseSeconds > 0)
        thread_.Post(SecondsOf(card.autoCloseSeconds), [this, handle] { PressCardClose(handle); });
    return handle;
}

// Show runs without the lock, so the ad may be gone before its sheet id is known. Whoever closed
// it saw no sheet to remove, which leaves the removal to this method.
void AdSimCore::Attach(std::uint64_t handle, std::uint64_t sheet, bool card) {
    {
        std::lock_guard lock(state_->mutex);
        if (card) {
            if (const auto found = state_->cards.find(handle); found != state_->cards.end()) {
                found->second.sheet = sheet;
                return;
            }
        } else if (const auto found = state_->boxes.find(handle); found != state_->boxes.end()) {
            found->second.sheet = sheet;
            return;
        }
    }
    // Closed or hidden while it was being drawn.
    SimScreen::Get().Remove(sheet);
}

void AdSimCore::Tick(std::uint64_t handle) {
    Sheet sheet{.kind = SheetKind::FullScreen};
    // 0 stands for "no sheet to update" in this method.
    SimScreen::SheetId id = 0;
    bool more = false;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->cards.find(handle);
        // Closed or hidden since the last tick: the chain of ticks ends here.
        if (found == state_->cards.end()) return;
        const Card& card = found->second;
        const double elapsed = SecondsBetween(card.shownAt, Now());
        // Goes on until the longer of the two times is over: with 5 s and 8 s the card is redrawn
        // up to the eighth second, with both 0 it ticks once.
        more = elapsed < card.adSeconds || elapsed < card.autoCloseSeconds;
        if (card.sheet) {
            id = *card.sheet;
            sheet = CardSheet(card, elapsed);
        }
    }
    if (id != 0) SimScreen::Get().Update(id, std::move(sheet));
    if (more) thread_.Post(kTick, [this, handle] { Tick(handle); });
}

// The close button, the automatic close and a direct call all end here. Finding and erasing the
// card under one lock lets the first of them win; the others get false and onClose runs once.
bool AdSimCore::PressCardClose(std::uint64_t handle) {
    std::function<void(bool)> onClose;
    std::optional<SimScreen::SheetId> sheet;
    bool earned = false;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->cards.find(handle);
        if (found == state_->cards.end()) return false;
        const Card& card = found->second;
        // The reward depends on the time shown, not on who closes: with adSeconds 5, closing at
        // 4.9 s earns nothing and at 5 s it does.
        earned = card.rewarded && SecondsBetween(card.shownAt, Now()) >= card.adSeconds;
        // Copied out before the erase, which destroys the card that `card` refers to.
        onClose = card.callbacks.onClose;
        sheet = card.sheet;
        state_->cards.erase(found);
    }
    // The sheet goes before onClose runs, so a callback that shows the next ad does not find the
    // old one still drawn.
    if (sheet) SimScreen::Get().Remove(*sheet);
    if (onClose) onClose(earned);
    return true;
}

bool AdSimCore::PressCardClick(std::uint64_t handle) {
    std::function<void()> onClick;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->cards.find(handle);
        if (found == state_->cards.end()) return false;
        // Copied, because the callback runs without the lock and may close the card. The card
        // stays up, so each further click reports again.
        onClick = found->second.callbacks.onClick;
    }
    if (onClick) onClick();
    return true;
}

// Takes the card down without calling onClose, so no reward is decided. A tick or automatic close
// still posted finds no card and does nothing.
void AdSimCore::HideCard(std::uint64_t handle) {
    std::optional<SimScreen::SheetId> sheet;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->cards.find(handle);
        if (found == state_->cards.end()) return;
        sheet = found->second.sheet;
        state_->cards.erase(found);
    }
    if (sheet) SimScreen::Get().Remove(*sheet);
}

// `y` counts from the top of the screen and is turned round for the sheet. Moving a box means
// hiding it and showing a new one, under a new handle.
std::uint64_t AdSimCore::ShowBox(std::string_view network, std::string_view format, bool top, bool bottom,
                                 int x, int y, int width, int height, std::function<void()> onClick) {
    std::uint64_t handle = 0;
    bool overlay = false;
    {
        std::lock_guard lock(state_->mutex);
        overlay = state_->settings.overlay;
        handle = state_->NextHandle();
        state_->boxes.emplace(handle, Box{.onClick = std::move(onClick)});
    }
    // Without the overlay the handle still works: PressBoxClick and HideBox need the map entry,
    // not a sheet.
    if (!overlay) return handle;
    // `bottom` is tested last and wins if both flags are set; with neither, the box is placed as a
    // plain rectangle.
    SheetKind kind = SheetKind::Rect;
    if (top) kind = SheetKind::BannerTop;
    if (bottom) kind = SheetKind::BannerBottom;
    Sheet sheet{.kind = kind,
                .name = IsMRec(format) ? "TestMRec" : "TestBanner",
                .title = "Test Ad",
                .lines = {fmt::format("{} · {}", network, format)},
                .buttons = {{.id = "Click", .label = "Click"}},
                .x = x,
                .y = FromBottom(y, height),
                .width = width,
                .height = height};
    const std::weak_ptr<State> weak = state_;
    const SimScreen::SheetId id = SimScreen::Get().Show(
        std::move(sheet),
        [weak, handle](const std::string& button) { PressOnScreen(weak, handle, false, button); });
    Attach(handle, id, false);
    return handle;
}

// Returns true when the box is up, even if it has no click callback; the box stays.
bool AdSimCore::PressBoxClick(std::uint64_t handle) {
    std::function<void()> onClick;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->boxes.find(handle);
        if (found == state_->boxes.end()) return false;
        onClick = found->second.onClick;
    }
    if (onClick) onClick();
    return true;
}

// Erased under the lock, removed from the screen after it. A sheet id not yet attached is dealt
// with by Attach, which no longer finds the box.
void AdSimCore::HideBox(std::uint64_t handle) {
    std::optional<SimScreen::SheetId> sheet;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->boxes.find(handle);
        if (found == state_->boxes.end()) return;
        sheet = found->second.sheet;
        state_->boxes.erase(found);
    }
    if (sheet) SimScreen::Get().Remove(*sheet);
}

}  // namespace platform::sim
