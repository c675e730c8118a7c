/*
 * Simulates the MAX ad SDK: it answers the SDK calls from drawn outcomes, timers and test ads, and
 * raises the same callbacks a game listens to. A call is checked by Accepts, changes the shared
 * State under its mutex, and hands delayed work to the core, whose tasks come back to the Finish
 * methods and Refresh. Results go to the journal through Record and to the game through Send.
 * Full-screen ads share one showing slot, while banners and medium rectangles each keep a view
 * with its own ad, box and refresh timer. InitializeSdk has to finish before ad units are
 * accepted, and ids drawn from one counter let late tasks notice that their load, show or view is
 * gone.
 */
#include "platform/ads/max/sim/MaxSdkSim.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <span>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "platform/sim/SimScreen.h"

namespace platform::sim {
namespace {
using namespace std::chrono_literals;
using max::AdInfo;
using max::AdViewPosition;
using max::ErrorCode;
using max::ErrorInfo;

constexpr std::string_view kDensityKey = "screenDensity";
constexpr std::string_view kTabletKey = "tablet";
constexpr double kMaxDensity = 10;

// The text the test ads carry with their format ("AppLovin MAX · Interstitial").
constexpr std::string_view kShownNetwork = "AppLovin MAX";
constexpr std::string_view kCountryCode = "US";
constexpr std::string_view kPrecision = "estimated";
constexpr std::string_view kRewardLabel = "coins";
constexpr int kRewardAmount = 1;
constexpr std::string_view kAdaptiveKey = "adaptive_banner";
constexpr std::string_view kCloseButton = "Close";

constexpr float kMinBannerDp = 50;
constexpr float kMaxBannerDp = 90;
constexpr float kTabletBannerDp = 90;
constexpr float kPhoneBannerWidthDp = 320;
constexpr float kTabletBannerWidthDp = 728;
constexpr float kMRecWidthDp = 300;
constexpr float kMRecHeightDp = 250;
constexpr float kTabletShortSideDp = 600;

struct FormatNames {
    std::string_view label;   // AdInfo::AdFormat
    std::string_view member;  // its callbacks in MaxSdkCallbacks
    std::string_view shown;   // on the test ad
};

// MRec leaves the switch and is answered by the last return, so the function returns on each path,
// also for a value outside the listed formats.
FormatNames NamesOf(MaxAdFormat format) {
    switch (format) {
        case MaxAdFormat::AppOpen:
            return {"APPOPEN", "AppOpen", "App Open"};
        case MaxAdFormat::Interstitial:
            return {"INTER", "Interstitial", "Interstitial"};
        case MaxAdFormat::Rewarded:
            return {"REWARDED", "Rewarded", "Rewarded"};
        case MaxAdFormat::Banner:
            return {"BANNER", "Banner", "Banner"};
        case MaxAdFormat::MRec:
            break;
    }
    return {"MREC", "MRec", "MRec"};
}

// Meant for full-screen formats only: whatever is neither AppOpen nor Rewarded gets the
// interstitial events, so a banner passed here would raise them too. The reward event is not
// reached this way; CloseFullScreen raises it on callbacks.Rewarded directly.
max::FullScreenAdCallbacks& FullScreenEvents(max::MaxSdkCallbacks& callbacks, MaxAdFormat format) {
    switch (format) {
        case MaxAdFormat::AppOpen:
            return callbacks.AppOpen;
        case MaxAdFormat::Rewarded:
            return callbacks.Rewarded;
        default:
            return callbacks.Interstitial;
    }
}

// Meant for the two view formats only: anything that is not a Banner is taken for an MRec.
max::AdViewCallbacks& ViewEvents(max::MaxSdkCallbacks& callbacks, MaxAdFormat format) {
    return format == MaxAdFormat::Banner ? callbacks.Banner : callbacks.MRec;
}

// Settings hold fractional seconds while the core's timers take whole nanoseconds. The cast cuts
// off what is below one nanosecond, so 0.5 becomes 500000000 ns.
std::chrono::nanoseconds Seconds(double seconds) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

// The last four characters of the key: enough to tell keys apart without writing one out.
std::string MaskedKey(const std::string& key) {
    if (key.empty()) return "";
    // A key of four characters or fewer would be written out whole by its own tail, so only the
    // ellipsis is given. A longer one such as "abcdefgh" becomes "…efgh".
    if (key.size() <= 4) return "…";
    return "…" + key.substr(key.size() - 4);
}

// Two upper-case hex digits for each channel, alpha last: 255, 0, 16, 128 gives #FF001080.
std::string ColorText(max::Color color) {
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", color.r, color.g, color.b, color.a);
}

// Called only for loads that did not fill, so the one flag is enough to tell the two remaining
// outcomes apart.
ErrorInfo LoadErrorOf(bool noFill) {
    if (noFill) return {.Code = ErrorCode::NoFill, .Message = "No Fill"};
    return {.Code = ErrorCode::NetworkError, .Message = "Network Error: the ad request did not go through"};
}

// Left edge of a box in pixels. With a screen of 1080 and a width of 840 the left positions give
// 0, the right ones 240 and the centred ones 120. A box wider than the screen gets a negative x
// when centred or right-aligned.
int AlignX(AdViewPosition position, int screen, int width) {
    switch (position) {
        case AdViewPosition::TopLeft:
        case AdViewPosition::CenterLeft:
        case AdViewPosition::BottomLeft:
            return 0;
        case AdViewPosition::TopRight:
        case AdViewPosition::CenterRight:
        case AdViewPosition::BottomRight:
            return screen - width;
        default:
            return (screen - width) / 2;
    }
}

// The same rule for the vertical axis, counted from the top: the three top positions give 0, the
// three bottom ones put the box's lower edge on the screen's, and the middle row is centred.
int AlignY(AdViewPosition position, int screen, int height) {
    switch (position) {
        case AdViewPosition::TopLeft:
        case AdViewPosition::TopCenter:
        case AdViewPosition::TopRight:
            return 0;
        case AdViewPosition::BottomLeft:
        case AdViewPosition::BottomCenter:
        case AdViewPosition::BottomRight:
            return screen - height;
        default:
            return (screen - height) / 2;
    }
}

// The middle row is neither top nor bottom, so a banner placed at CenterLeft is drawn with both
// strip flags off.
bool IsTop(AdViewPosition position) {
    return position == AdViewPosition::TopLeft || position == AdViewPosition::TopCenter ||
           position == AdViewPosition::TopRight;
}

bool IsBottom(AdViewPosition position) {
    return position == AdViewPosition::BottomLeft || position == AdViewPosition::BottomCenter ||
           position == AdViewPosition::BottomRight;
}

// Where a view's box goes, in screen pixels.
struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    bool top = false, bottom = false;  // a strip at the screen's edge
    // Compares all six fields. Redraw relies on this to leave a box alone when a new calculation
    // ends at the same place.
    bool operator==(const Placement&) const = default;
};

}  // namespace

// Everything the simulator remembers, held through a shared pointer so that events and liveness
// checks already handed to the core can keep it beyond the simulator itself. Ids start at 1, which
// leaves 0 free to mean "none" in the id fields.
struct MaxSdkSim::State {
    // One app open, interstitial or rewarded unit. A unit never has a load under way and a ready
    // ad together: a load starts only when no ad is held, and FinishFullScreenLoad clears loading
    // in the same locked step that stores the ad.
    struct FullScreenUnit {
        std::uint64_t loading = 0;    // the load under way, 0: none
        std::optional<AdInfo> ready;  // the ad loaded and not shown yet
        std::uint64_t readyId = 0;    // the load it came from
        std::chrono::system_clock::time_point loadedAt;
        std::string lastResult;
    };
    // The full-screen ad on screen; there is at most one across all formats and units. The card
    // stays 0 from the moment the show is decided until the core has returned the card's id.
    struct Showing {
        std::uint64_t id = 0;
        Key key;
        AdInfo info;
        std::uint64_t card = 0;
    };
    // One banner or medium rectangle. It starts hidden, may load and hold an ad while hidden, and
    // is drawn only when it is both visible and has an ad.
    struct View {
        std::uint64_t id = 0;  // this view; a destroyed and created again unit gets a new one
        // Empty when the view was made at a point; then x and y count instead. CreateView writes
        // all three each time, so a unit created again can change from one kind to the other.
        std::optional<AdViewPosition> position;
        float x = 0, y = 0;  // dp, when made at a point
        bool visible = false;
        std::uint64_t loading = 0;  // the load under way, 0: none
        std::optional<AdInfo> ad;
        bool impressed = false;     // the ad held has been paid for
        std::uint64_t refresh = 0;  // the refresh armed, 0: none
        int loads = 0;
        std::map<std::string, std::string> extras;
        max::Color background;
        std::string lastResult;
        std::uint64_t box = 0;  // on screen, 0: not drawn
        // Describes the box only while box is not 0. It keeps its last value after the box is
        // taken down, so readers have to check box first.
        Placement placed;
    };
    // Moves forward only, from NotStarted to Starting in InitializeSdk and to Done when the
    // start-up delay has passed. Calls for ad units are accepted in Done alone.
    enum class Start { NotStarted, Starting, Done };

    explicit State(const MaxSdkSimSettings& settings)
        : screenDensity(settings.screenDensity), tablet(settings.tablet) {}
    // The caller must hold the mutex, since lastId is guarded by it. Loads, shows, views,
    // refreshes and creatives draw from the same counter, so no two of them share a number.
    std::uint64_t NextId() { return ++lastId; }

    // This and the tablet flag never change after construction, so they are read without the
    // mutex. Redraw depends on that: it asks for the adaptive height while it holds the lock.
    const float screenDensity;
    const std::optional<bool> tablet;
    max::MaxSdkCallbacks callbacks;  // its events lock themselves

    mutable std::mutex mutex;  // everything below; never held while raising or calling the core
    std::string sdkKey;
    bool verbose = false;
    std::vector<std::string> testDevices;
    Start start = Start::NotStarted;
    max::SdkConfiguration configuration;
    std::map<Key, FullScreenUnit> units;
    std::map<Key, View> views;
    std::optional<Showing> showing;
    std::uint64_t lastId = 0;
    bool closing = false;  // the simulator is going away: nothing more is drawn
    bool debuggerOpen = false;
    std::optional<SimScreen::SheetId> debuggerSheet;
    std::vector<std::string> debuggerLines;

    // Where both locks are needed this one is taken first and the mutex inside it. Taking them the
    // other way round could deadlock with Redraw or ShowMediationDebugger.
    std::mutex drawMutex;  // one change of the sheets on screen at a time
};

namespace {

std::string What(const std::pair<MaxAdFormat, std::string>& key, std::string_view event) {
    return fmt::format("{}.{}({})", NamesOf(key.first).member, event, key.second);
}

// A list of pairs that each begin with a string becomes a JSON object, and the ordered type keeps
// the fields in the order they were added. Records therefore begin with event, format and
// adUnitId, and callers append the rest.
nlohmann::ordered_json Base(std::string_view event, const std::pair<MaxAdFormat, std::string>& key) {
    return {{"event", event}, {"format", NamesOf(key.first).label}, {"adUnitId", key.second}};
}

}  // namespace

MaxSdkSimSettings MaxSdkSimSettings::Load() {
    const std::span<const std::string_view> shared = AdSimSettings::Keys();
    // The shared keys come as a read-only view, so they are copied into a vector that can take the
    // two keys known only to this simulator.
    std::vector<std::string_view> keys(shared.begin(), shared.end());
    keys.push_back(kDensityKey);
    keys.push_back(kTabletKey);
    const SimSettings file = SimSettings::Load(MaxSdkSim::kName, std::span<const std::string_view>(keys));
    MaxSdkSimSettings settings;
    settings.ads = AdSimSettings::Read(file);
    settings.screenDensity = static_cast<float>(file.Number(kDensityKey, 0, 0, kMaxDensity));
    settings.tablet = file.OptionalBool(kTabletKey);
    return settings;
}

MaxSdkSim::MaxSdkSim(const MaxSdkSimSettings& settings)
    : state_(std::make_shared<State>(settings)), core_(kName, settings.ads) {}

// Sets closing before it waits for the draw lock. A Redraw or debugger call that starts later sees
// the flag and draws nothing, and one already past its check finishes first; the debugger then
// finds closing set and removes its own sheet.
MaxSdkSim::~MaxSdkSim() {
    std::optional<SimScreen::SheetId> debugger;
    {
        std::lock_guard lock(state_->mutex);
        state_->closing = true;
        // Exchanging the id for nothing under the lock makes one caller the owner of the removal,
        // so the button handler, CloseMediationDebugger and this destructor cannot remove the same
        // sheet twice.
        debugger = std::exchange(state_->debuggerSheet, std::nullopt);
    }
    // Waits for a drawing under way; the core takes the cards and boxes down itself.
    std::lock_guard draw(state_->drawMutex);
    if (debugger) SimScreen::Get().Remove(*debugger);
}

// Registers the simulator as the SDK and also returns it, so that the caller can reach the
// controls such as PressAdClose, Advance and ForceNextFault.
std::shared_ptr<MaxSdkSim> MaxSdkSim::Install(const MaxSdkSimSettings& settings) {
    auto simulator = std::make_shared<MaxSdkSim>(settings);
    max::MaxSdk::Install(simulator);
    return simulator;
}

// ---- Start-up

std::string MaxSdkSim::Version() const {
    return std::string(kVersion);
}

// Has to come before InitializeSdk to count for test mode, which is worked out once there. A key
// set later is kept and appears in the debugger, but the configuration stays as it was.
void MaxSdkSim::SetSdkKey(const std::string& sdkKey) {
    std::lock_guard lock(state_->mutex);
    state_->sdkKey = sdkKey;
}

// Affects only whether records are copied to the log. Record writes them to the journal either
// way, and a change applies from the next record on.
void MaxSdkSim::SetVerboseLogging(bool enabled) {
    std::lock_guard lock(state_->mutex);
    state_->verbose = enabled;
}

// Replaces the whole list. Like the key it has its effect on test mode at InitializeSdk;
// afterwards only the number shown in the debugger changes.
void MaxSdkSim::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers) {
    std::lock_guard lock(state_->mutex);
    state_->testDevices = identifiers;
}

// Starts the SDK once. The configuration is fixed here but handed out only after initSeconds, when
// the posted task sets Done and raises OnSdkInitializedEvent. A second call, during the start or
// after it, is logged and changes nothing.
void MaxSdkSim::InitializeSdk() {
    State& s = *state_;
    nlohmann::ordered_json record;
    bool noKey = false;
    {
        std::lock_guard lock(s.mutex);
        if (s.start != State::Start::NotStarted) {
            engine::Log::Info("[Sim] MAX: InitializeSdk was called again; the SDK starts once");
            return;
        }
        s.start = State::Start::Starting;
        noKey = s.sdkKey.empty();
        // Test mode is on when there is no key or at least one test device. With a key and an
        // empty device list it is off.
        s.configuration = {.IsSuccessfullyInitialized = true,
                           .CountryCode = std::string(kCountryCode),
                           .IsTestModeEnabled = noKey || !s.testDevices.empty()};
        record = {{"event", "initialize"},
                  {"sdkVersion", kVersion},
                  {"sdkKey", MaskedKey(s.sdkKey)},
                  {"verboseLogging", s.verbose},
                  {"testDeviceAdvertisingIdentifiers", s.testDevices},
                  {"testMode", s.configuration.IsTestModeEnabled}};
    }
    if (noKey) {
        engine::Log::Error(
            "[Sim] MAX: Unable to find the AppLovin SDK key: call SetSdkKey before InitializeSdk. The real "
            "SDK does not start without it; the simulator starts in test mode");
    }
    // Comes after the lock is released because Record takes the same mutex, which is not
    // recursive.
    Record(record);
    core_.Post(Seconds(core_.settings().initSeconds), [this] {
        max::SdkConfiguration configuration;
        {
            std::lock_guard lock(state_->mutex);
            // Done is set before the event is sent, so a handler that loads an ad at once is
            // accepted by Accepts.
            state_->start = State::Start::Done;
            configuration = state_->configuration;
        }
        Record({{"event", "sdkInitialized"},
                {"countryCode", configuration.CountryCode},
                {"testMode", configuration.IsTestModeEnabled}});
        Send(
            0ns, "OnSdkInitializedEvent",
            [configuration](max::MaxSdkCallbacks& c) { c.OnSdkInitializedEvent.Raise(configuration); },
            nullptr);
    });
}

bool MaxSdkSim::IsInitialized() const {
    std::lock_guard lock(state_->mutex);
    return state_->start == State::Start::Done;
}

max::SdkConfiguration MaxSdkSim::GetSdkConfiguration() const {
    std::lock_guard lock(state_->mutex);
    // Until the start has finished callers get a default configuration, even though the real one
    // is already stored.
    return state_->start == State::Start::Done ? state_->configuration : max::SdkConfiguration{};
}

max::MaxSdkCallbacks& MaxSdkSim::Callbacks() {
    return state_->callbacks;
}

// ---- The mediation debugger

void MaxSdkSim::ShowMediationDebugger() {
    State& s = *state_;
    // Held to the end of the call, so that two calls cannot both find no sheet and each draw one.
    std::lock_guard draw(s.drawMutex);
    std::vector<std::string> lines;
    std::optional<SimScreen::SheetId> sheet;
    {
        std::lock_guard lock(s.mutex);
        if (s.start != State::Start::Done) {
            engine::Log::Info(
                "[Sim] MAX: ShowMediationDebugger before the SDK was initialized; nothing is shown");
            return;
        }
        if (s.closing) return;
        lines.push_back(fmt::format("SDK version: {}", kVersion));
        lines.push_back(s.sdkKey.empty() ? "SDK key: missing"
                                         : fmt::format("SDK key: set ({})", MaskedKey(s.sdkKey)));
        lines.push_back(fmt::format("Test mode: {}", s.configuration.IsTestModeEnabled ? "on" : "off"));
        lines.push_back(fmt::format("Test devices: {}", s.testDevices.size()));
        if (s.units.empty() && s.views.empty()) lines.push_back("Ad units: none seen yet");
        for (const auto& [key, unit] : s.units)
            lines.push_back(fmt::format("{} {}: {}", NamesOf(key.first).label, key.second, unit.lastResult));
        for (const auto& [key, view] : s.views)
            lines.push_back(fmt::format("{} {}: {}", NamesOf(key.first).label, key.second, view.lastResult));
        s.debuggerOpen = true;
        s.debuggerLines = lines;
        sheet = s.debuggerSheet;
    }
    // Without the overlay the debugger still counts as open and its lines can be read; there is
    // only no sheet.
    if (!core_.settings().overlay) return;
    Sheet content{.kind = SheetKind::Dialog,
                  .name = "MediationDebugger",
                  .title = "MAX Mediation Debugger",
                  .lines = lines,
                  .buttons = {{.id = std::string(kCloseButton), .label = std::string(kCloseButton)}}};
    if (sheet) {
        SimScreen::Get().Update(*sheet, std::move(content));
        return;
    }
    // The handler holds a weak pointer, so an open sheet does not keep the state alive, and a
    // press after the state is gone does nothing.
    const std::weak_ptr<State> weak = state_;
    const SimScreen::SheetId id =
        SimScreen::Get().Show(std::move(content), [weak](const std::string& button) {
            const std::shared_ptr<State> state = weak.lock();
            if (!state || button != kCloseButton) return;
            std::optional<SimScreen::SheetId> shown;
            {
                std::lock_guard lock(state->mutex);
                state->debuggerOpen = false;
                shown = std::exchange(state->debuggerSheet, std::nullopt);
            }
            if (shown) SimScreen::Get().Remove(*shown);
        });
    {
        std::lock_guard lock(s.mutex);
        // The mutex was free while the sheet was being shown, so the debugger may have been
        // closed, or the simulator may be going away, before the id was stored. Whoever closed it
        // found no id to remove, which leaves the removal to this call.
        if (s.debuggerOpen && !s.closing) {
            s.debuggerSheet = id;
            return;
        }
    }
    SimScreen::Get().Remove(id);  // closed while it was being drawn
}

std::optional<std::vector<std::string>> MaxSdkSim::MediationDebugger() const {
    std::lock_guard lock(state_->mutex);
    if (!state_->debuggerOpen) return std::nullopt;
    return state_->debuggerLines;
}

// Returns whether the debugger was open. The sheet id can be empty even then, when the overlay is
// off or the sheet is still being drawn; in the second case ShowMediationDebugger sees
// debuggerOpen cleared and takes the sheet down.
bool MaxSdkSim::CloseMediationDebugger() {
    std::optional<SimScreen::SheetId> sheet;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->debuggerOpen) return false;
        state_->debuggerOpen = false;
        sheet = std::exchange(state_->debuggerSheet, std::nullopt);
    }
    if (sheet) SimScreen::Get().Remove(*sheet);
    return true;
}

// ---- Shared pieces

MaxSdkSim::Outcome MaxSdkSim::DrawLoad() {
    if (core_.DrawLoadError()) return Outcome::NetworkError;
    return core_.DrawFill() ? Outcome::Filled : Outcome::NoFill;
}

// The way by which the callbacks reach the game. The alive argument is a check that the event
// still makes sense, or nullptr when it is owed in any case, as for a reward. Terminal is passed
// as true for the two events that end a show: hidden and display failed.
void MaxSdkSim::Send(std::chrono::nanoseconds delay, std::string_view what,
                     std::function<void(max::MaxSdkCallbacks&)> raise, AdSimCore::Alive alive,
                     bool terminal) {
    // The state comes along: a handler may let go of the simulator's last owner while it raises.
    core_.Deliver(
        delay, what, [state = state_, raise = std::move(raise)] { raise(state->callbacks); },
        std::move(alive), terminal);
}

// Builds a check that is true only while the unit still holds the ad from this very load. If the
// ad of load 7 was shown and load 9 has since filled the unit, the check for 7 is false. It locks
// the mutex when it runs, so it must not be called with the mutex held.
AdSimCore::Alive MaxSdkSim::ReadyAlive(const Key& key, std::uint64_t load) const {
    return [state = state_, key, load] {
        std::lock_guard lock(state->mutex);
        const auto found = state->units.find(key);
        return found != state->units.end() && found->second.ready && found->second.readyId == load;
    };
}

// The id is compared as well as the key: a view destroyed and created again under the same ad unit
// has a new id, and events of the old one do not pass for it.
AdSimCore::Alive MaxSdkSim::ViewAlive(const Key& key, std::uint64_t view) const {
    return [state = state_, key, view] {
        std::lock_guard lock(state->mutex);
        const auto found = state->views.find(key);
        return found != state->views.end() && found->second.id == view;
    };
}

// Must be called without the mutex, which it takes to read the verbose flag. The journal comes
// first and the log only repeats it.
void MaxSdkSim::Record(const nlohmann::ordered_json& record) {
    core_.Journal(record);
    bool verbose = false;
    {
        std::lock_guard lock(state_->mutex);
        verbose = state_->verbose;
    }
    if (verbose) engine::Log::Info("[Sim] MAX: " + record.dump());
}

// Gate for the calls that name an ad unit: a refused call gets a warning and no callback, and it
// leaves no trace in the units or views. It locks the mutex itself, so callers use it before
// taking the lock.
bool MaxSdkSim::Accepts(std::string_view call, const std::string& adUnitId) const {
    if (adUnitId.empty()) {
        engine::Log::Warning(fmt::format("[Sim] MAX: {}: the ad unit identifier is empty; ignored", call));
        return false;
    }
    {
        std::lock_guard lock(state_->mutex);
        if (state_->start == State::Start::Done) return true;
    }
    engine::Log::Warning(fmt::format(
        "[Sim] MAX: {} for {} before the SDK was initialized is ignored: call InitializeSdk and wait for "
        "OnSdkInitializedEvent",
        call, adUnitId));
    return false;
}

// ---- Full-screen ads

namespace {

// NetworkPlacement, Placement and DspName stay empty. ShowFullScreen fills in the placement later,
// since it is known only when the ad is shown. The creative number comes from the shared id
// counter, so each loaded ad gets a different identifier.
AdInfo MakeAdInfo(const std::pair<MaxAdFormat, std::string>& key, std::uint64_t creative, double revenue) {
    return {.AdUnitIdentifier = key.second,
            .AdFormat = std::string(NamesOf(key.first).label),
            .NetworkName = std::string(MaxSdkSim::kNetworkName),
            .NetworkPlacement = "",
            .Placement = "",
            .CreativeIdentifier = fmt::format("sim-creative-{}", creative),
            .Revenue = revenue,
            .RevenuePrecision = std::string(kPrecision),
            .DspName = ""};
}

// Only app open ads grow old. The limit counts as expired itself: with 4 hours an ad is gone at
// exactly 14400 seconds after loading.
bool Expired(MaxAdFormat format, std::chrono::system_clock::time_point loadedAt,
             std::chrono::system_clock::time_point now, double expiryHours) {
    return format == MaxAdFormat::AppOpen && now - loadedAt >= Seconds(expiryHours * 3600);
}

// Takes the record by value and returns it extended, so a call can be nested as
// Record(Paid(Base(...), info)).
nlohmann::ordered_json Paid(nlohmann::ordered_json record, const AdInfo& info) {
    record["placement"] = info.Placement;
    record["networkName"] = info.NetworkName;
    record["revenue"] = info.Revenue;
    record["currency"] = "USD";
    record["precision"] = info.RevenuePrecision;
    return record;
}

}  // namespace

void MaxSdkSim::LoadAppOpenAd(const std::string& adUnitId) {
    LoadFullScreen(MaxAdFormat::AppOpen, adUnitId, "LoadAppOpenAd");
}

bool MaxSdkSim::IsAppOpenAdReady(const std::string& adUnitId) const {
    return IsFullScreenReady(MaxAdFormat::AppOpen, adUnitId);
}

void MaxSdkSim::ShowAppOpenAd(const std::string& adUnitId, const std::string& placement) {
    ShowFullScreen(MaxAdFormat::AppOpen, adUnitId, placement, "ShowAppOpenAd");
}

void MaxSdkSim::LoadInterstitial(const std::string& adUnitId) {
    LoadFullScreen(MaxAdFormat::Interstitial, adUnitId, "LoadInterstitial");
}

bool MaxSdkSim::IsInterstitialReady(const std::string& adUnitId) const {
    return IsFullScreenReady(MaxAdFormat::Interstitial, adUnitId);
}

void MaxSdkSim::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
    ShowFullScreen(MaxAdFormat::Interstitial, adUnitId, placement, "ShowInterstitial");
}

void MaxSdkSim::LoadRewardedAd(const std::string& adUnitId) {
    LoadFullScreen(MaxAdFormat::Rewarded, adUnitId, "LoadRewardedAd");
}

bool MaxSdkSim::IsRewardedAdReady(const std::string& adUnitId) const {
    return IsFullScreenReady(MaxAdFormat::Rewarded, adUnitId);
}

void MaxSdkSim::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    ShowFullScreen(MaxAdFormat::Rewarded, adUnitId, placement, "ShowRewardedAd");
}

// Common path of the three load calls. It ends in one of four ways: refused, ignored because a
// load is under way, answered with the ad already held, or a new request that FinishFullScreenLoad
// completes after loadSeconds.
void MaxSdkSim::LoadFullScreen(MaxAdFormat format, const std::string& adUnitId, std::string_view call) {
    if (!Accepts(call, adUnitId)) return;
    const Key key{format, adUnitId};
    const AdSimSettings settings = core_.settings();
    const auto now = core_.Now();
    std::optional<AdInfo> held;
    std::uint64_t heldLoad = 0;
    std::uint64_t load = 0;
    bool expired = false;
    {
        std::lock_guard lock(state_->mutex);
        State::FullScreenUnit& unit = state_->units[key];
        if (unit.loading != 0) {
            engine::Log::Info(
                fmt::format("[Sim] MAX: {} for {}: a load is already under way; ignored", call, adUnitId));
            return;
        }
        // An expired ad is dropped before the test for a held one, so the same call goes on to
        // request a new ad instead of answering with the old.
        if (unit.ready && Expired(format, unit.loadedAt, now, settings.appOpenExpiryHours)) {
            unit.ready.reset();
            unit.lastResult = "expired";
            expired = true;
        }
        if (unit.ready) {
            held = unit.ready;
            // The answer is tied to the load the ad came from, so it counts as alive only until
            // that ad is shown or dropped.
            heldLoad = unit.readyId;
        } else {
            load = state_->NextId();
            unit.loading = load;
            unit.lastResult = "loading";
        }
    }
    if (expired) Record(Base("adExpired", key));
    if (held) {
        // A unit that holds an ad answers a load with that ad, without a request.
        Send(
            0ns, What(key, "OnAdLoadedEvent"),
            [format, adUnitId, info = *held](max::MaxSdkCallbacks& c) {
                FullScreenEvents(c, format).OnAdLoadedEvent.Raise(adUnitId, info);
            },
            ReadyAlive(key, heldLoad));
        return;
    }
    Record(Base("adRequest", key));
    // The outcome is drawn when the request starts and travels with the task, so changes to the
    // fault settings during the wait do not alter this load.
    const Outcome outcome = DrawLoad();
    core_.Post(Seconds(settings.loadSeconds),
               [this, key, load, outcome] { FinishFullScreenLoad(key, load, outcome); });
}

// Second half of LoadFullScreen, run by the core's timer. The state is updated before any event is
// sent, so a handler of either event finds loading cleared and may load again at once.
void MaxSdkSim::FinishFullScreenLoad(const Key& key, std::uint64_t load, Outcome outcome) {
    const bool filled = outcome == Outcome::Filled;
    const double revenue = core_.settings().revenueUsd;
    const auto now = core_.Now();
    AdInfo info;
    {
        std::lock_guard lock(state_->mutex);
        State::FullScreenUnit& unit = state_->units[key];
        // The load id must still be the one under way; a task with any other id leaves the unit as
        // it is.
        if (unit.loading != load) return;
        unit.loading = 0;
        if (filled) {
            info = MakeAdInfo(key, state_->NextId(), revenue);
            unit.ready = info;
            unit.readyId = load;
            unit.loadedAt = now;
            unit.lastResult = "loaded";
        } else {
            unit.lastResult = outcome == Outcome::NoFill ? "no fill" : "network error";
        }
    }
    const MaxAdFormat format = key.first;
    const std::string& adUnitId = key.second;
    if (filled) {
        nlohmann::ordered_json record = Base("adLoaded", key);
        record["networkName"] = info.NetworkName;
        record["creativeIdentifier"] = info.CreativeIdentifier;
        Record(record);
        Send(
            0ns, What(key, "OnAdLoadedEvent"),
            [format, adUnitId, info](max::MaxSdkCallbacks& c) {
                FullScreenEvents(c, format).OnAdLoadedEvent.Raise(adUnitId, info);
            },
            ReadyAlive(key, load));
        return;
    }
    // A failure has no ad that could be used up meanwhile, so its event is sent without a check.
    const ErrorInfo error = LoadErrorOf(outcome == Outcome::NoFill);
    nlohmann::ordered_json record = Base("adLoadFailed", key);
    record["errorCode"] = static_cast<int>(error.Code);
    record["error"] = max::ToString(error.Code);
    Record(record);
    Send(
        0ns, What(key, "OnAdLoadFailedEvent"),
        [format, adUnitId, error](max::MaxSdkCallbacks& c) {
            FullScreenEvents(c, format).OnAdLoadFailedEvent.Raise(adUnitId, error);
        },
        nullptr);
}

// Only asks: an expired ad is reported as not ready but stays in the unit until the next load or
// show drops it and records adExpired. An ad already on screen is not considered, so this can be
// true while a show would still fail.
bool MaxSdkSim::IsFullScreenReady(MaxAdFormat format, const std::string& adUnitId) const {
    const double expiryHours = core_.settings().appOpenExpiryHours;
    const auto now = core_.Now();
    std::lock_guard lock(state_->mutex);
    if (state_->start != State::Start::Done) return false;
    const auto found = state_->units.find({format, adUnitId});
    if (found == state_->units.end() || !found->second.ready) return false;
    return !Expired(format, found->second.loadedAt, now, expiryHours);
}

// Common path of the three show calls. The checks run in order: another ad showing, no usable ad,
// then a drawn display failure. On success the slot is taken under the lock, the impression and
// revenue are recorded and sent, and the card is drawn last.
void MaxSdkSim::ShowFullScreen(MaxAdFormat format, const std::string& adUnitId, const std::string& placement,
                               std::string_view call) {
    if (!Accepts(call, adUnitId)) return;
    const Key key{format, adUnitId};
    const AdSimSettings settings = core_.settings();
    const auto now = core_.Now();
    AdInfo info{.AdUnitIdentifier = adUnitId, .AdFormat = std::string(NamesOf(format).label)};
    std::optional<ErrorInfo> failure;
    bool expired = false;
    std::uint64_t show = 0;
    {
        std::lock_guard lock(state_->mutex);
        State::FullScreenUnit& unit = state_->units[key];
        // Copied before the ad is reset, so that the failure event too can carry the ad's details.
        // Without a ready ad the event has only the unit, the format and the placement.
        if (unit.ready) info = *unit.ready;
        info.Placement = placement;
        // This comes before the ad is touched, so a unit refused because another ad is on screen
        // keeps its own ad for a later show.
        if (state_->showing) {
            failure = {.Code = ErrorCode::FullscreenAdAlreadyShowing,
                       .Message = "Attempting to show ad when another fullscreen ad is already showing"};
        } else if (!unit.ready || Expired(format, unit.loadedAt, now, settings.appOpenExpiryHours)) {
            // Tells an ad that was too old from one that was never there; only the first gets an
            // adExpired record.
            expired = unit.ready.has_value();
            unit.ready.reset();
            failure = {.Code = ErrorCode::FullscreenAdNotReady,
                       .Message = "Attempting to show ad before it is ready"};
        } else {
            unit.ready.reset();  // a shown ad is used up
            if (core_.DrawShowFailure()) {
                failure = {.Code = ErrorCode::AdDisplayFailed, .Message = "Ad failed to display"};
            } else {
                // Taking the slot in the same locked step as the check keeps two calls from both
                // deciding to show.
                show = state_->NextId();
                state_->showing = State::Showing{.id = show, .key = key, .info = info, .card = 0};
                unit.lastResult = "shown";
            }
        }
        if (failure) unit.lastResult = fmt::format("display failed ({})", max::ToString(failure->Code));
    }
    if (expired) Record(Base("adExpired", key));
    if (failure) {
        nlohmann::ordered_json record = Base("adDisplayFailed", key);
        record["placement"] = placement;
        record["errorCode"] = static_cast<int>(failure->Code);
        record["error"] = max::ToString(failure->Code);
        Record(record);
        Send(
            0ns, What(key, "OnAdDisplayFailedEvent"),
            [format, adUnitId, error = *failure, info](max::MaxSdkCallbacks& c) {
                FullScreenEvents(c, format).OnAdDisplayFailedEvent.Raise(adUnitId, error, info);
            },
            nullptr, true);
        return;
    }

    nlohmann::ordered_json impression = Base("impression", key);
    impression["placement"] = placement;
    impression["networkName"] = info.NetworkName;
    impression["creativeIdentifier"] = info.CreativeIdentifier;
    Record(impression);
    Record(Paid(Base("revenue", key), info));
    // The displayed and revenue events are handed to the core before the card exists, so a
    // player's close cannot put the hidden event ahead of them.
    Send(
        0ns, What(key, "OnAdDisplayedEvent"),
        [format, adUnitId, info](max::MaxSdkCallbacks& c) {
            FullScreenEvents(c, format).OnAdDisplayedEvent.Raise(adUnitId, info);
        },
        nullptr);
    Send(
        0ns, What(key, "OnAdRevenuePaidEvent"),
        [format, adUnitId, info](max::MaxSdkCallbacks& c) {
            FullScreenEvents(c, format).OnAdRevenuePaidEvent.Raise(adUnitId, info);
        },
        nullptr);
    const std::uint64_t card =
        core_.ShowCard(kShownNetwork, NamesOf(format).shown, format == MaxAdFormat::Rewarded,
                       {.onClose = [this, show](bool earned) { CloseFullScreen(show, earned); },
                        .onClick = [this, show] { ClickFullScreen(show); }});
    std::lock_guard lock(state_->mutex);
    // The card was drawn without the lock and may already be closed, with another ad in the slot.
    // The id is stored only if this show is still the current one.
    if (state_->showing && state_->showing->id == show) state_->showing->card = card;
}

// Ends a show. The slot is emptied under the lock before any event is sent, so a handler of the
// hidden event can show the next ad, and a second close of the same show finds no match and does
// nothing.
void MaxSdkSim::CloseFullScreen(std::uint64_t show, bool rewardEarned) {
    State::Showing showing;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->showing || state_->showing->id != show) return;
        showing = std::move(*state_->showing);
        state_->showing.reset();
    }
    const Key& key = showing.key;
    const MaxAdFormat format = key.first;
    const std::string& adUnitId = key.second;
    const AdInfo& info = showing.info;
    // The reward needs both a rewarded ad and a close that reports it as earned; closing early
    // sends only the hidden event. The reward goes out first, so a game that resumes on hidden has
    // already been sent it.
    if (format == MaxAdFormat::Rewarded && rewardEarned) {
        const max::Reward reward{.Label = std::string(kRewardLabel), .Amount = kRewardAmount};
        nlohmann::ordered_json record = Base("reward", key);
        record["placement"] = info.Placement;
        record["label"] = reward.Label;
        record["amount"] = reward.Amount;
        Record(record);
        Send(
            0ns, What(key, "OnAdReceivedRewardEvent"),
            [adUnitId, reward, info](max::MaxSdkCallbacks& c) {
                c.Rewarded.OnAdReceivedRewardEvent.Raise(adUnitId, reward, info);
            },
            nullptr);
    }
    Send(
        0ns, What(key, "OnAdHiddenEvent"),
        [format, adUnitId, info](max::MaxSdkCallbacks& c) {
            FullScreenEvents(c, format).OnAdHiddenEvent.Raise(adUnitId, info);
        },
        nullptr, true);
}

// Copies the slot and leaves the ad showing, so it can be clicked several times, with a record and
// an event for each click.
void MaxSdkSim::ClickFullScreen(std::uint64_t show) {
    State::Showing showing;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->showing || state_->showing->id != show) return;
        showing = *state_->showing;
    }
    const Key& key = showing.key;
    nlohmann::ordered_json record = Base("click", key);
    record["placement"] = showing.info.Placement;
    Record(record);
    Send(
        0ns, What(key, "OnAdClickedEvent"),
        [format = key.first, adUnitId = key.second, info = showing.info](max::MaxSdkCallbacks& c) {
            FullScreenEvents(c, format).OnAdClickedEvent.Raise(adUnitId, info);
        },
        nullptr);
}

// Presses the close button as a player would, so the rest runs through the card's onClose and
// CloseFullScreen. The lock is released before the core is called, because that handler takes it.
bool MaxSdkSim::PressAdClose() {
    std::uint64_t card = 0;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->showing) return false;
        card = state_->showing->card;
    }
    return core_.PressCardClose(card);
}

// Works like PressAdClose and ends in ClickFullScreen; false without a full-screen ad on screen.
bool MaxSdkSim::PressAdClick() {
    std::uint64_t card = 0;
    {
        std::lock_guard lock(state_->mutex);
        if (!state_->showing) return false;
        card = state_->showing->card;
    }
    return core_.PressCardClick(card);
}

// ---- Banners and medium rectangles

void MaxSdkSim::CreateBanner(const std::string& adUnitId, AdViewPosition position) {
    CreateView(MaxAdFormat::Banner, adUnitId, position, 0, 0, "CreateBanner");
}

void MaxSdkSim::CreateBanner(const std::string& adUnitId, float x, float y) {
    CreateView(MaxAdFormat::Banner, adUnitId, std::nullopt, x, y, "CreateBanner");
}

// The banner must have been created first. Values are kept as text and a repeated key overwrites
// the old value. Of all keys only the adaptive one changes the drawing.
void MaxSdkSim::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                        const std::string& value) {
    if (!Accepts("SetBannerExtraParameter", adUnitId)) return;
    const Key view{MaxAdFormat::Banner, adUnitId};
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find(view);
        if (found == state_->views.end()) {
            engine::Log::Warning(fmt::format(
                "[Sim] MAX: SetBannerExtraParameter: no banner was created for {}; ignored", adUnitId));
            return;
        }
        found->second.extras[key] = value;
    }
    nlohmann::ordered_json record = Base("bannerExtraParameter", view);
    record["key"] = key;
    record["value"] = value;
    Record(record);
    // A switch between the adaptive and the fixed size changes the box of a banner on screen. For
    // other keys Redraw finds the same placement and does nothing.
    Redraw(view);
}

void MaxSdkSim::SetBannerBackgroundColor(const std::string& adUnitId, max::Color color) {
    if (!Accepts("SetBannerBackgroundColor", adUnitId)) return;
    const Key view{MaxAdFormat::Banner, adUnitId};
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find(view);
        if (found == state_->views.end()) {
            engine::Log::Warning(fmt::format(
                "[Sim] MAX: SetBannerBackgroundColor: no banner was created for {}; ignored", adUnitId));
            return;
        }
        // The color is only kept, for ViewState to report; the test box is not drawn with it, so
        // there is no Redraw here.
        found->second.background = color;
    }
    nlohmann::ordered_json record = Base("bannerBackgroundColor", view);
    record["color"] = ColorText(color);
    Record(record);
}

void MaxSdkSim::ShowBanner(const std::string& adUnitId) {
    SetViewVisible(MaxAdFormat::Banner, adUnitId, true, "ShowBanner");
}

void MaxSdkSim::HideBanner(const std::string& adUnitId) {
    SetViewVisible(MaxAdFormat::Banner, adUnitId, false, "HideBanner");
}

void MaxSdkSim::DestroyBanner(const std::string& adUnitId) {
    DestroyView(MaxAdFormat::Banner, adUnitId, "DestroyBanner");
}

// Takes dp and returns pixels; a negative width means the whole screen. On a 1080 by 2160 screen
// with density 2.625 the width is about 411 dp, which gives 64 dp or 168 pixels. Turned to
// landscape the width would ask for 129 dp, but 15 % of the height limits it to about 61.7 dp, or
// 162 pixels.
float MaxSdkSim::GetAdaptiveBannerHeight(float widthDp) const {
    const float density = GetScreenDensity();
    if (widthDp < 0) widthDp = static_cast<float>(engine::Screen::width()) / density;
    const float screenHeightDp = static_cast<float>(engine::Screen::height()) / density;
    // As the anchored adaptive size: in proportion to the width (50 dp at 320 dp), at most 90 dp
    // and 15 % of the screen's height, never below 50 dp.
    const float upper = std::max(kMinBannerDp, std::min(kMaxBannerDp, 0.15f * screenHeightDp));
    const float heightDp =
        std::clamp(std::round(widthDp * kMinBannerDp / kPhoneBannerWidthDp), kMinBannerDp, upper);
    return heightDp * density;
}

void MaxSdkSim::CreateMRec(const std::string& adUnitId, AdViewPosition position) {
    CreateView(MaxAdFormat::MRec, adUnitId, position, 0, 0, "CreateMRec");
}

void MaxSdkSim::CreateMRec(const std::string& adUnitId, float x, float y) {
    CreateView(MaxAdFormat::MRec, adUnitId, std::nullopt, x, y, "CreateMRec");
}

void MaxSdkSim::ShowMRec(const std::string& adUnitId) {
    SetViewVisible(MaxAdFormat::MRec, adUnitId, true, "ShowMRec");
}

void MaxSdkSim::HideMRec(const std::string& adUnitId) {
    SetViewVisible(MaxAdFormat::MRec, adUnitId, false, "HideMRec");
}

void MaxSdkSim::DestroyMRec(const std::string& adUnitId) {
    DestroyView(MaxAdFormat::MRec, adUnitId, "DestroyMRec");
}

// A density of 0 in the settings stands for the device's own. Must not take the state's mutex,
// because Redraw reaches it through GetAdaptiveBannerHeight with that mutex held.
float MaxSdkSim::GetScreenDensity() const {
    return state_->screenDensity > 0 ? state_->screenDensity : max::DeviceScreenDensity();
}

bool MaxSdkSim::IsTablet() const {
    if (state_->tablet) return *state_->tablet;
    // The shorter side is used, so turning the device does not change the answer. 1600 by 2560
    // pixels at density 2 has a short side of 800 dp and is a tablet; 1080 pixels at 2.625 is
    // about 411 dp and is not.
    const float shortSide = static_cast<float>(std::min(engine::Screen::width(), engine::Screen::height()));
    return shortSide / GetScreenDensity() >= kTabletShortSideDp;
}

// Creates the view or moves the one that exists. An existing view keeps its id, ad, visibility and
// extras, takes the new position and asks for another ad. A new view stays hidden until
// SetViewVisible shows it.
void MaxSdkSim::CreateView(MaxAdFormat format, const std::string& adUnitId,
                           std::optional<AdViewPosition> position, float x, float y, std::string_view call) {
    if (!Accepts(call, adUnitId)) return;
    const Key key{format, adUnitId};
    bool moved = false;
    {
        std::lock_guard lock(state_->mutex);
        auto [found, created] = state_->views.try_emplace(key);
        State::View& view = found->second;
        if (created) view.id = state_->NextId();
        view.position = position;
        view.x = x;
        view.y = y;
        moved = view.box != 0;
    }
    if (moved) Redraw(key);
    LoadView(key);
}

// Starts a request for a view, both after creation and on each refresh. It does nothing while a
// load is under way, so at most one runs for each view.
void MaxSdkSim::LoadView(const Key& key) {
    std::uint64_t view = 0;
    std::uint64_t load = 0;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find(key);
        if (found == state_->views.end() || found->second.loading != 0) return;
        load = state_->NextId();
        found->second.loading = load;
        ++found->second.loads;
        // While an ad is held the last result keeps describing that ad, so a refresh in progress
        // does not hide it from the debugger.
        if (!found->second.ad) found->second.lastResult = "loading";
        // Both ids go with the task: the view's to notice a unit destroyed and created again, the
        // load's to match the request under way.
        view = found->second.id;
    }
    Record(Base("adRequest", key));
    const Outcome outcome = DrawLoad();
    core_.Post(Seconds(core_.settings().loadSeconds),
               [this, key, view, load, outcome] { FinishViewLoad(key, view, load, outcome); });
}

// Second half of LoadView. The result is recorded in the journal even if the view has been
// destroyed meanwhile, but it changes the state, the drawing and the refresh timer only when both
// ids still match. The event is sent with ViewAlive, so it belongs to that one view.
void MaxSdkSim::FinishViewLoad(const Key& key, std::uint64_t view, std::uint64_t load, Outcome outcome) {
    const bool filled = outcome == Outcome::Filled;
    const double revenue = core_.settings().revenueUsd;
    bool current = false;
    AdInfo info;
    {
        std::lock_guard lock(state_->mutex);
        if (filled) info = MakeAdInfo(key, state_->NextId(), revenue);
        const auto found = state_->views.find(key);
        current = found != state_->views.end() && found->second.id == view && found->second.loading == load;
        if (current) {
            State::View& v = found->second;
            v.loading = 0;
            if (filled) {
                v.ad = info;
                // Each new ad is paid for once; clearing the flag lets Impress count this one.
                v.impressed = false;
                v.lastResult = "loaded";
            } else if (!v.ad) {
                v.lastResult = outcome == Outcome::NoFill ? "no fill" : "network error";
            }
        }
    }
    const MaxAdFormat format = key.first;
    const std::string& adUnitId = key.second;
    if (filled) {
        nlohmann::ordered_json record = Base("adLoaded", key);
        record["networkName"] = info.NetworkName;
        record["creativeIdentifier"] = info.CreativeIdentifier;
        Record(record);
        Send(
            0ns, What(key, "OnAdLoadedEvent"),
            [format, adUnitId, info](max::MaxSdkCallbacks& c) {
                ViewEvents(c, format).OnAdLoadedEvent.Raise(adUnitId, info);
            },
            ViewAlive(key, view));
    } else {
        const ErrorInfo error = LoadErrorOf(outcome == Outcome::NoFill);
        nlohmann::ordered_json record = Base("adLoadFailed", key);
        record["errorCode"] = static_cast<int>(error.Code);
        record["error"] = max::ToString(error.Code);
        Record(record);
        Send(
            0ns, What(key, "OnAdLoadFailedEvent"),
            [format, adUnitId, error](max::MaxSdkCallbacks& c) {
                ViewEvents(c, format).OnAdLoadFailedEvent.Raise(adUnitId, error);
            },
            ViewAlive(key, view));
    }
    if (!current) return;
    if (filled) Impress(key);
    // Armed after a failure as well, so a visible view without a fill tries again after the
    // interval.
    ArmRefresh(key);
}

// Common path of the show and hide calls; asking for the state the view already has does nothing.
// A view shown before its ad has arrived gets its drawing and impression later, from
// FinishViewLoad.
void MaxSdkSim::SetViewVisible(MaxAdFormat format, const std::string& adUnitId, bool visible,
                               std::string_view call) {
    if (!Accepts(call, adUnitId)) return;
    const Key key{format, adUnitId};
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find(key);
        if (found == state_->views.end()) {
            engine::Log::Warning(fmt::format("[Sim] MAX: {}: no {} was created for {}; ignored", call,
                                             NamesOf(format).shown, adUnitId));
            return;
        }
        State::View& view = found->second;
        if (view.visible == visible) return;
        view.visible = visible;
        // Disarms the refresh without touching the timer: the task still runs, finds an id other
        // than its own and returns. Showing the view again starts a full new interval.
        if (!visible) view.refresh = 0;
    }
    if (!visible) {
        Redraw(key);
        return;
    }
    Impress(key);
    ArmRefresh(key);
}

// Removes the view with its ad and extras; an unknown unit is passed over without a warning. Loads
// and refreshes still waiting in the core find no matching id afterwards.
void MaxSdkSim::DestroyView(MaxAdFormat format, const std::string& adUnitId, std::string_view call) {
    if (!Accepts(call, adUnitId)) return;
    const Key key{format, adUnitId};
    std::uint64_t box = 0;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find(key);
        if (found == state_->views.end()) return;
        box = found->second.box;
        state_->views.erase(found);
    }
    // Waits for a Redraw under way. If that one had not yet stored its box, the id read above is
    // 0, and Redraw finds the view gone and hides the box itself.
    std::lock_guard draw(state_->drawMutex);
    if (box != 0) core_.HideBox(box);
}

// Draws the view and, if its ad is visible for the first time, records and sends the revenue.
// Called after a load and after a show, so whichever comes last triggers it. Hiding and showing
// the same ad does not pay again.
void MaxSdkSim::Impress(const Key& key) {
    Redraw(key);
    std::uint64_t view = 0;
    AdInfo info;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find(key);
        if (found == state_->views.end()) return;
        State::View& v = found->second;
        if (!v.visible || !v.ad || v.impressed) return;
        // Set in the same locked step as the test, so that two calls at once cannot both count the
        // ad.
        v.impressed = true;
        info = *v.ad;
        view = v.id;
    }
    nlohmann::ordered_json impression = Base("impression", key);
    impression["networkName"] = info.NetworkName;
    impression["creativeIdentifier"] = info.CreativeIdentifier;
    Record(impression);
    Record(Paid(Base("revenue", key), info));
    Send(
        0ns, What(key, "OnAdRevenuePaidEvent"),
        [format = key.first, adUnitId = key.second, info](max::MaxSdkCallbacks& c) {
            ViewEvents(c, format).OnAdRevenuePaidEvent.Raise(adUnitId, info);
        },
        ViewAlive(key, view));
}

// Starts the timer for the next ad, for a visible view only. With a load under way it leaves the
// arming to FinishViewLoad, and with a timer already set it does not add a second one. While the
// view stays visible the loads are thus one interval plus one load time apart.
void MaxSdkSim::ArmRefresh(const Key& key) {
    std::uint64_t view = 0;
    std::uint64_t refresh = 0;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find(key);
        if (found == state_->views.end()) return;
        State::View& v = found->second;
        if (!v.visible || v.loading != 0 || v.refresh != 0) return;
        refresh = state_->NextId();
        v.refresh = refresh;
        view = v.id;
    }
    core_.Post(kRefreshInterval, [this, key, view, refresh] { Refresh(key, view, refresh); });
}

void MaxSdkSim::Refresh(const Key& key, std::uint64_t view, std::uint64_t refresh) {
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find(key);
        if (found == state_->views.end() || found->second.id != view || found->second.refresh != refresh)
            return;
        // Cleared before the load, because ArmRefresh does nothing while it is set and
        // FinishViewLoad could not arm the next round.
        found->second.refresh = 0;
    }
    LoadView(key);
}

// Brings the box on screen into line with the view's state, whatever changed: it works out the
// wanted placement under the mutex, then hides and shows boxes without it. Callers must hold
// neither lock.
void MaxSdkSim::Redraw(const Key& key) {
    std::lock_guard draw(state_->drawMutex);
    const float density = GetScreenDensity();
    const bool tablet = IsTablet();
    const int screenWidth = engine::Screen::width();
    const int screenHeight = engine::Screen::height();
    // Cuts off fractions: at density 2.625, 320 dp is 840 pixels and 50 dp is 131.
    const auto pixels = [density](float dp) { return static_cast<int>(dp * density); };
    std::uint64_t old = 0;
    std::uint64_t view = 0;
    Placement place;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find(key);
        if (found == state_->views.end()) return;
        State::View& v = found->second;
        const bool wanted = v.visible && v.ad && !state_->closing;
        if (wanted) {
            if (key.first == MaxAdFormat::Banner) {
                const auto adaptive = v.extras.find(std::string(kAdaptiveKey));
                // Banners are adaptive unless the extra is exactly "false"; with no value or any
                // other text they span the screen's width.
                const bool isAdaptive = adaptive == v.extras.end() || adaptive->second != "false";
                place.height = isAdaptive ? static_cast<int>(GetAdaptiveBannerHeight(-1))
                                          : pixels(tablet ? kTabletBannerDp : kMinBannerDp);
                place.width =
                    isAdaptive
                        ? screenWidth
                        : std::min(screenWidth, pixels(tablet ? kTabletBannerWidthDp : kPhoneBannerWidthDp));
            } else {
                place.width = pixels(kMRecWidthDp);
                place.height = pixels(kMRecHeightDp);
            }
            if (v.position) {
                place.x = AlignX(*v.position, screenWidth, place.width);
                place.y = AlignY(*v.position, screenHeight, place.height);
                // Only banners count as strips at an edge; a medium rectangle at the top or bottom
                // is placed like any other box.
                place.top = key.first == MaxAdFormat::Banner && IsTop(*v.position);
                place.bottom = key.first == MaxAdFormat::Banner && IsBottom(*v.position);
            } else {
                place.x = pixels(v.x);
                place.y = pixels(v.y);
            }
        }
        if (wanted && v.box != 0 && v.placed == place) return;  // already where it belongs
        // The old id leaves the state before its box is hidden, so in the meantime PressView and
        // ViewState treat the view as not drawn.
        old = std::exchange(v.box, 0);
        view = v.id;
        if (!wanted) view = 0;
    }
    if (old != 0) core_.HideBox(old);
    if (view == 0) return;
    const std::uint64_t box =
        core_.ShowBox(kShownNetwork, NamesOf(key.first).shown, place.top, place.bottom, place.x, place.y,
                      place.width, place.height, [this, key, view] { ClickView(key, view); });
    {
        // The view can be destroyed while the box is being drawn, because erasing it needs only
        // the mutex. The id is looked up again, and a box without its view is taken down below.
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find(key);
        if (found != state_->views.end() && found->second.id == view && found->second.box == 0) {
            found->second.box = box;
            found->second.placed = place;
            return;
        }
    }
    core_.HideBox(box);  // destroyed while it was being drawn
}

// A click opens the ad and closes it again by itself: clicked and expanded are sent at once,
// collapsed after kCollapseDelay. All three carry the ad held at the click, even if a refresh has
// replaced it by the time of the last one.
void MaxSdkSim::ClickView(const Key& key, std::uint64_t view) {
    AdInfo info;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find(key);
        if (found == state_->views.end() || found->second.id != view || !found->second.ad) return;
        info = *found->second.ad;
    }
    Record(Base("click", key));
    const MaxAdFormat format = key.first;
    const std::string& adUnitId = key.second;
    Send(
        0ns, What(key, "OnAdClickedEvent"),
        [format, adUnitId, info](max::MaxSdkCallbacks& c) {
            ViewEvents(c, format).OnAdClickedEvent.Raise(adUnitId, info);
        },
        ViewAlive(key, view));
    Send(
        0ns, What(key, "OnAdExpandedEvent"),
        [format, adUnitId, info](max::MaxSdkCallbacks& c) {
            ViewEvents(c, format).OnAdExpandedEvent.Raise(adUnitId, info);
        },
        ViewAlive(key, view));
    Send(
        kCollapseDelay, What(key, "OnAdCollapsedEvent"),
        [format, adUnitId, info](max::MaxSdkCallbacks& c) {
            ViewEvents(c, format).OnAdCollapsedEvent.Raise(adUnitId, info);
        },
        ViewAlive(key, view));
}

// Returns false for an unknown view and for one that is not drawn, such as a hidden banner or one
// still waiting for its first ad.
bool MaxSdkSim::PressView(MaxAdFormat format, const std::string& adUnitId) {
    std::uint64_t box = 0;
    {
        std::lock_guard lock(state_->mutex);
        const auto found = state_->views.find({format, adUnitId});
        if (found == state_->views.end()) return false;
        box = found->second.box;
    }
    return box != 0 && core_.PressBoxClick(box);
}

bool MaxSdkSim::ClickBanner(const std::string& adUnitId) {
    return PressView(MaxAdFormat::Banner, adUnitId);
}

bool MaxSdkSim::ClickMRec(const std::string& adUnitId) {
    return PressView(MaxAdFormat::MRec, adUnitId);
}

// A copy taken under one lock, so its fields belong to the same moment; nothing for a view that
// does not exist. Position and size are filled in only while the view is drawn, in pixels.
std::optional<MaxAdViewState> MaxSdkSim::ViewState(MaxAdFormat format, const std::string& adUnitId) const {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->views.find({format, adUnitId});
    if (found == state_->views.end()) return std::nullopt;
    const State::View& v = found->second;
    MaxAdViewState state{.loaded = v.ad.has_value(),
                         .loading = v.loading != 0,
                         .visible = v.visible,
                         .drawn = v.box != 0,
                         .loads = v.loads,
                         .extraParameters = v.extras,
                         .backgroundColor = v.background,
                         .adInfo = v.ad.value_or(AdInfo{})};
    if (state.drawn) {
        state.x = v.placed.x;
        state.y = v.placed.y;
        state.width = v.placed.width;
        state.height = v.placed.height;
    }
    return state;
}

std::optional<MaxAdViewState> MaxSdkSim::BannerState(const std::string& adUnitId) const {
    return ViewState(MaxAdFormat::Banner, adUnitId);
}

std::optional<MaxAdViewState> MaxSdkSim::MRecState(const std::string& adUnitId) const {
    return ViewState(MaxAdFormat::MRec, adUnitId);
}

// ---- Controls

void MaxSdkSim::SetAppPaused(bool paused) {
    core_.SetAppPaused(paused);
}

void MaxSdkSim::Advance(std::chrono::nanoseconds step) {
    core_.Advance(step);
}

// Reaches loads under way only in part: their outcome and delay are already fixed, while the
// revenue is read when they finish.
void MaxSdkSim::SetAdSettings(const AdSimSettings& settings) {
    core_.SetSettings(settings);
}

AdSimSettings MaxSdkSim::adSettings() const {
    return core_.settings();
}

void MaxSdkSim::ForceNextFault(AdFault fault) {
    core_.ForceNextFault(fault);
}

}  // namespace platform::sim
