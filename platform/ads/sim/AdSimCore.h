#pragma once
// What the two ad network simulators share: their settings (sim/<network>.json, flags, and
// setters for tests), the simulator's own thread and clock, seeded decisions (fill, load errors,
// show failures, faults), the delivery of SDK callbacks with the faults real SDKs are known for,
// callbacks held while the application is paused, the journal of what the SDK would send, and
// the on-screen test ads (full-screen cards, banner strips, rectangles) drawn over the game.
// Any thread; Advance not on the simulator's thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/sim/SimFiles.h"
#include "platform/sim/SimThread.h"

namespace platform::sim {

// The faults of real ad SDKs, drawn per callback (each rate is a share from 0 to 1).
struct AdFaultRates {
    double duplicate = 0;     // the callback comes twice
    double drop = 0;          // the callback never comes (never the one that ends a show)
    double afterDestroy = 0;  // the callback comes although its ad was destroyed meanwhile
    double whilePaused = 0;   // the callback comes while the application is paused (else held)
};

enum class AdFault { None, Duplicate, Drop, AfterDestroy, WhilePaused };

// The fault's name in the journal: "none", "duplicate", "drop", "afterDestroy", "whilePaused".
const char* ToString(AdFault fault);

struct AdSimSettings {
    bool manual = false;     // the test moves the clock (Advance); nothing runs before
    std::uint64_t seed = 0;  // 0: a fresh seed each run; any other: the same decisions every run
    double initSeconds = 0.5;
    double loadSeconds = 1.0;     // from a load to its answer
    double fillRate = 1.0;        // share of loads that get an ad (the others: no fill)
    double loadErrorRate = 0;     // share of loads that fail with a network error instead
    double showFailureRate = 0;   // share of shows that fail to show
    double adSeconds = 5;         // countdown of a full-screen ad; a reward needs it run out
    double autoCloseSeconds = 0;  // > 0: full-screen ads close by themselves after this long
    double appOpenExpiryHours = 4;
    double revenueUsd = 0.002;  // paid per impression
    AdFaultRates faults;
    bool overlay = true;  // draw the test ads over the game

    // From sim/<network>.json: {"seed": 7, "initSeconds": 0.5, "loadSeconds": 1, "fillRate": 0.8,
    // "loadErrorRate": 0.1, "showFailureRate": 0, "adSeconds": 5, "autoCloseSeconds": 0,
    // "appOpenExpiryHours": 4, "revenueUsd": 0.002, "faults": {"duplicate": 0, "drop": 0,
    // "afterDestroy": 0, "whilePaused": 0}, "overlay": true}.
    // An unknown key, a value of the wrong type or out of range is logged and its default kept.
    static AdSimSettings Load(std::string_view network);
    // The same from a file the network's simulator loaded with its own keys besides Keys().
    static AdSimSettings Read(const SimSettings& file);
    static std::span<const std::string_view> Keys();
};

// What a test ad on screen reports back to its simulator (on the thread that pressed a button,
// usually the main thread; the simulator moves it to its own thread).
struct AdCardCallbacks {
    std::function<void(bool rewardEarned)> onClose;  // the close button, or the auto-close
    std::function<void()> onClick;                   // the click target
};

class AdSimCore {
public:
    using Duration = std::chrono::nanoseconds;
    // Whether the object a callback belongs to still exists (a destroyed ad's callbacks are
    // dropped unless the after-destroy fault is drawn).
    using Alive = std::function<bool()>;

    // `network`: "gma" or "max", the name of its settings file and journal.
    AdSimCore(std::string_view network, const AdSimSettings& settings);
    ~AdSimCore();
    AdSimCore(const AdSimCore&) = delete;  // deleted on purpose: owns a thread
    AdSimCore& operator=(const AdSimCore&) = delete;

    AdSimSettings settings() const;
    // Later decisions follow `settings`; a new seed starts the decisions afresh. The clock's mode
    // stays the one the simulator was made with.
    void SetSettings(const AdSimSettings& settings);

    // Seeded decisions.
    bool DrawFill();
    bool DrawLoadError();
    bool DrawShowFailure();
    // Tests: the next callback delivered that `fault` can befall gets it, whatever the rates say
    // (a drop: one that does not end a show; after-destroy: one of a destroyed ad; while-paused:
    // one due while the application is paused). None takes back a forced fault.
    void ForceNextFault(AdFault fault);

    // Runs `callback` on the simulator's thread after `delay`, with a fault drawn for it.
    // `terminal`: the callback that ends a show (never dropped). `what` names it in the journal.
    void Deliver(Duration delay, std::string_view what, std::function<void()> callback, Alive alive,
                 bool terminal = false);
    // A plain job on the simulator's thread (no fault).
    void Post(Duration delay, std::function<void()> job);

    // The application went to or came back from the background: callbacks due meanwhile are held
    // and delivered on the return (unless the while-paused fault is drawn).
    void SetAppPaused(bool paused);

    // Manual mode: moves the clock on by `step` and runs every job due by then.
    void Advance(Duration step = Duration::zero());
    std::chrono::system_clock::time_point Now() const;

    // Writes one record of what the SDK would send ({"event": ..., more fields}).
    void Journal(const nlohmann::ordered_json& record);

    // Shows a full-screen test ad ("Test Ad", naming `network` and `format`) with a countdown of
    // adSeconds, a close button and a click target; closes by itself after autoCloseSeconds when
    // set. The reward is earned when the countdown has run out before the close. Returns a handle
    // for HideCard; nothing is drawn when the overlay is off (tests press through the handle).
    std::uint64_t ShowCard(std::string_view network, std::string_view format, bool rewarded,
                           AdCardCallbacks callbacks);
    // Presses the card's close or click button as a user would (tests, scripts); false when the
    // card is not up.
    bool PressCardClose(std::uint64_t card);
    bool PressCardClick(std::uint64_t card);
    void HideCard(std::uint64_t card);
    // A banner strip (at the top or bottom) or a rectangle, in screen pixels from the top-left
    // corner, with a click target; named "TestMRec" for the format "MRec" (in any case), else
    // "TestBanner". `onClick` runs on the pressing thread.
    std::uint64_t ShowBox(std::string_view network, std::string_view format, bool top, bool bottom, int x,
                          int y, int width, int height, std::function<void()> onClick);
    // Presses the box's click target as a user would; false when the box is not up.
    bool PressBoxClick(std::uint64_t box);
    void HideBox(std::uint64_t box);

private:
    struct State;
    struct Pending;
    // On the simulator's thread: `pending` is due.
    void Arrive(Pending pending);
    // Gives the card or box `handle` its sheet on screen, or takes the sheet down again when the
    // card or box went meanwhile.
    void Attach(std::uint64_t handle, std::uint64_t sheet, bool card);
    // On the simulator's thread, once a second while the card is up: redraws its countdown.
    void Tick(std::uint64_t card);
    // A button of a card or box on the simulators' screen was pressed (on the pressing thread).
    static void PressOnScreen(const std::weak_ptr<State>& state, std::uint64_t handle, bool card,
                              const std::string& button);

    std::shared_ptr<State> state_;
    SimJournal journal_;
    SimThread thread_;  // last: joined before the rest is destroyed
};

}  // namespace platform::sim
