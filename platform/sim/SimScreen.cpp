/*
 * Keeps the shown sheets with their press handlers under increasing ids, making each change under
 * one lock. An update replaces the content but leaves the handler; updating or removing an id that
 * is gone does nothing.
 */
#include "platform/sim/SimScreen.h"

#include <utility>

namespace platform::sim {

SimScreen::SheetId SimScreen::Show(Sheet sheet, std::function<void(const std::string& buttonId)> onPress) {
    std::lock_guard lock(mutex_);
    const SheetId id = ++next_;
    sheets_.emplace(id, Entry{std::move(sheet), std::move(onPress)});
    return id;
}

void SimScreen::Update(SheetId id, Sheet sheet) {
    std::lock_guard lock(mutex_);
    const auto found = sheets_.find(id);
    if (found != sheets_.end()) found->second.sheet = std::move(sheet);
}

void SimScreen::Remove(SheetId id) {
    std::lock_guard lock(mutex_);
    sheets_.erase(id);
}

SimScreen& SimScreen::Get() {
    static SimScreen screen;
    return screen;
}

}  // namespace platform::sim
