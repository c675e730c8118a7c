#pragma once
// The sheets the simulated SDKs show over the application, as the real SDKs draw their own views
// over an app: full-screen ads, banners, consent dialogs, toasts. Simulators show, update and
// remove sheets; the overlay (platform/sim/overlay) draws them and presses their buttons when they
// are tapped; tests press them by name. Process-wide, as the device's screen is.
// Any thread: every call holds one lock briefly, and a button's handler runs on the pressing thread
// outside it, so a handler may show, update and remove sheets.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::sim {

enum class SheetKind { FullScreen, BannerTop, BannerBottom, Rect, Dialog, Toast };

struct SheetButton {
    std::string id;  // the name of the button's object, under the sheet's: @<sheet name>/<id>
    std::string label;
    bool enabled = true;
    // In the top-right corner of the sheet (a full-screen ad's close) instead of the row of buttons.
    bool corner = false;
    // Dialogs, cards and boxes lay their buttons in rows by this number, the lowest row on top
    // (a row of stars above "Submit"); banners and toasts keep one row.
    int row = 0;

    bool operator==(const SheetButton&) const = default;
};

struct Sheet {
    SheetKind kind = SheetKind::Dialog;
    std::string name;  // the name of the sheet's object ("TestAd", "ConsentForm")
    std::string title;
    std::vector<std::string> lines;
    std::vector<SheetButton> buttons;
    // Screen pixels, origin bottom-left as the engine's screen: a Rect's box (all four); a banner's
    // height. The other kinds size themselves to the screen.
    int x = 0, y = 0, width = 0, height = 0;

    bool operator==(const Sheet&) const = default;
};

class SimScreen {
public:
    using SheetId = std::uint64_t;  // never 0
    // Runs with the id of the pressed button.
    using PressHandler = std::function<void(const std::string& buttonId)>;

    // The device's screen.
    static SimScreen& Get();

    SimScreen() = default;
    SimScreen(const SimScreen&) = delete;  // deleted on purpose: handlers are bound to one screen
    SimScreen& operator=(const SimScreen&) = delete;

    // Puts `sheet` on top of the others; an empty handler ignores presses.
    SheetId Show(Sheet sheet, PressHandler onPress);
    // Replaces the content of a sheet in its place, keeping its handler; false when it is gone.
    bool Update(SheetId id, Sheet sheet);
    // False when it is gone already.
    bool Remove(SheetId id);

    // Every sheet in the order shown, the latest (on top) last.
    std::vector<std::pair<SheetId, Sheet>> Snapshot() const;
    // Counts the changes of the sheets; a drawer that read it before a Snapshot redraws once it
    // differs. A call with content equal to what is shown changes nothing.
    std::uint64_t Revision() const { return revision_.load(std::memory_order_acquire); }

    // Runs the sheet's handler for one of its enabled buttons and answers true; false for an
    // unknown sheet or button or a disabled button. A press that was accepted runs the handler also
    // when another thread removes the sheet meanwhile.
    bool Press(SheetId id, std::string_view buttonId);
    // The same on the topmost sheet of that name (its buttons only).
    bool Press(std::string_view sheetName, std::string_view buttonId);

private:
    struct Entry {
        SheetId id;
        Sheet sheet;
        std::shared_ptr<const PressHandler> onPress;  // shared with a press running outside the lock
    };

    Entry* Find(SheetId id);
    // Whether `buttonId` names an enabled button of the entry's sheet.
    static bool Accepts(const Entry& entry, std::string_view buttonId);
    void Changed() { revision_.fetch_add(1, std::memory_order_acq_rel); }

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // in show order
    SheetId nextId_ = 1;
    std::atomic<std::uint64_t> revision_{0};
};

}  // namespace platform::sim
