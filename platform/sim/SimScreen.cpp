#include "platform/sim/SimScreen.h"

#include <algorithm>

namespace platform::sim {

SimScreen& SimScreen::Get() {
    static SimScreen screen;
    return screen;
}

SimScreen::SheetId SimScreen::Show(Sheet sheet, PressHandler onPress) {
    auto handler = onPress ? std::make_shared<const PressHandler>(std::move(onPress)) : nullptr;
    std::lock_guard lock(mutex_);
    const SheetId id = nextId_++;
    entries_.push_back({id, std::move(sheet), std::move(handler)});
    Changed();
    return id;
}

bool SimScreen::Update(SheetId id, Sheet sheet) {
    std::lock_guard lock(mutex_);
    Entry* entry = Find(id);
    if (!entry) return false;
    if (entry->sheet == sheet) return true;
    entry->sheet = std::move(sheet);
    Changed();
    return true;
}

bool SimScreen::Remove(SheetId id) {
    std::shared_ptr<const PressHandler> dropped;  // released after the lock: it may own a simulator
    {
        std::lock_guard lock(mutex_);
        auto found =
            std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
        if (found == entries_.end()) return false;
        dropped = std::move(found->onPress);
        entries_.erase(found);
        Changed();
    }
    return true;
}

std::vector<std::pair<SimScreen::SheetId, Sheet>> SimScreen::Snapshot() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<SheetId, Sheet>> sheets;
    sheets.reserve(entries_.size());
    for (const Entry& entry : entries_)
        sheets.emplace_back(entry.id, entry.sheet);
    return sheets;
}

bool SimScreen::Press(SheetId id, std::string_view buttonId) {
    std::shared_ptr<const PressHandler> handler;
    {
        std::lock_guard lock(mutex_);
        const Entry* entry = Find(id);
        if (!entry || !Accepts(*entry, buttonId)) return false;
        handler = entry->onPress;
    }
    if (handler) (*handler)(std::string(buttonId));
    return true;
}

bool SimScreen::Press(std::string_view sheetName, std::string_view buttonId) {
    std::shared_ptr<const PressHandler> handler;
    {
        std::lock_guard lock(mutex_);
        auto top = std::find_if(entries_.rbegin(), entries_.rend(),
                                [sheetName](const Entry& e) { return e.sheet.name == sheetName; });
        if (top == entries_.rend() || !Accepts(*top, buttonId)) return false;
        handler = top->onPress;
    }
    if (handler) (*handler)(std::string(buttonId));
    return true;
}

SimScreen::Entry* SimScreen::Find(SheetId id) {
    auto found = std::find_if(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    return found == entries_.end() ? nullptr : &*found;
}

bool SimScreen::Accepts(const Entry& entry, std::string_view buttonId) {
    const std::vector<SheetButton>& buttons = entry.sheet.buttons;
    auto button = std::find_if(buttons.begin(), buttons.end(),
                               [buttonId](const SheetButton& b) { return b.id == buttonId; });
    return button != buttons.end() && button->enabled;
}

}  // namespace platform::sim
