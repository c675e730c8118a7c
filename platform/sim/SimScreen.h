#pragma once
// The simulators' sheets drawn over the game (test ads, banner strips, dialogs, toasts): each has
// a kind, a name (its tap target), a title, lines of text and buttons, and reports the button
// pressed to its owner. This keeps the sheets and their press handlers; drawing them is the
// host's. Any thread.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace platform::sim {

enum class SheetKind { FullScreen, BannerTop, BannerBottom, Rect, Dialog, Toast };

struct SheetButton {
    std::string id, label;
    bool enabled = true;
};

struct Sheet {
    SheetKind kind;
    std::string name;
    std::string title;
    std::vector<std::string> lines;
    std::vector<SheetButton> buttons;
    int x = 0, y = 0, width = 0, height = 0;
};

class SimScreen {
public:
    using SheetId = std::uint64_t;

    // `onPress` runs with the id of the button pressed, on the pressing thread.
    SheetId Show(Sheet sheet, std::function<void(const std::string& buttonId)> onPress);
    // Replaces the sheet's content; nothing for a sheet no longer shown.
    void Update(SheetId id, Sheet sheet);
    void Remove(SheetId id);

    static SimScreen& Get();

private:
    struct Entry {
        Sheet sheet;
        std::function<void(const std::string&)> onPress;
    };
    std::mutex mutex_;
    std::map<SheetId, Entry> sheets_;
    SheetId next_ = 0;
};

}  // namespace platform::sim
