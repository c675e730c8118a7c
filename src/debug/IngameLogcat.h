#pragma once
// The in-game log console for testers: an overlay that lists the engine log's messages with their
// time, type and origin, filters them by type and by text, and can be cleared. One instance
// survives scene loads; it comes from the template at "IngameLogcat/IngameLogcat" (DefaultTemplate
// builds one). It exists only while full logging or the cheats are on: otherwise it removes itself
// when it starts. The trigger button opens the list; a touch with four fingers (or ForceShowing)
// brings the trigger back after the panel's hide button put it away.
//
// Messages arrive on any thread into a locked queue; rows are made from the pool on the main
// thread at the next frame, in arrival order.
// NOTE: the console keeps at most kMaxRows rows: when a new row comes, the oldest goes back to the
// pool. The queue of waiting messages is bounded the same way: a message that would be pushed out
// of the kept rows before its row is made is dropped from the queue at once (skippedCount), so a
// flood of lines between two frames costs at most kMaxRows waiting messages.
// Main thread only, except Log.
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "core/SingletonBehaviour.h"
#include "debug/LogItem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/world/Template.h"
#include "ui/ButtonEffect.h"

namespace vyn::logcat {

// A message waiting for its row: what the log gave, where from, and when it arrived.
struct PendingLog {
    engine::LogType type = engine::LogType::Log;
    std::string message;
    std::string stackTrace;
    std::chrono::system_clock::time_point at;
};

class IngameLogcat : public SingletonBehaviourResourcesDontDestroy<IngameLogcat> {
public:
    // The rows kept, and the room reserved for them.
    static constexpr int kMaxRows = 1000;
    // Rows the pool makes in advance.
    static constexpr int kPooledRows = 200;
    // Fingers on the screen beyond which the trigger button comes back.
    static constexpr int kTouchesToShow = 3;

    // Set on the template.
    engine::Ref<engine::RectTransform> safeRect;
    engine::Ref<engine::GameObject> logRegion;
    engine::Ref<ButtonEffect> triggerShowButton;
    engine::Ref<engine::RectTransform> logContainer;
    engine::Ref<engine::ScrollRect> scrollView;
    engine::TemplateRef logItem;
    engine::Ref<engine::InputField> inputFillter;
    engine::Ref<ButtonEffect> clearButton;
    engine::Ref<ToggleEffect> normalLogButton;
    engine::Ref<ToggleEffect> errorLogButton;
    engine::Ref<ToggleEffect> warningLogButton;
    engine::Color bgColor1 = engine::Color::white();
    engine::Color bgColor2 = engine::Color::white();
    // The panel's own buttons (optional): close the list, and put the trigger away as well.
    engine::Ref<ButtonEffect> closeButton;
    engine::Ref<ButtonEffect> hideButton;
    // Where a row's whole text shows when it is clicked (optional).
    engine::Ref<engine::Text> detailText;
    // The height of one row in the list, for the list's scroll range.
    float rowHeight = 100;

    // The console's look, drawn in code: a trigger button in the top-left corner of the safe area
    // and a list panel over the upper part of the screen with filter, clear and type toggles.
    static engine::TemplateRef DefaultTemplate();

    // Creates the console (it removes itself unless full logging or the cheats are on).
    static void InitIngame();

    void ForceShowing();
    // Any thread: the log's message handler.
    void Log(const std::string& message, const std::string& stackTrace, engine::LogType type);

    void OnClick_ClearAllLog();
    void OnClick_FillterError();
    void OnClick_FillterWarning();
    void OnClick_FillterNormal();
    void UpdateFillter(const std::string& value);
    // The trigger button: shows the list. The panel's close button hides it, its hide button
    // hides the list and the trigger.
    void OnClick_ShowLogRegion();
    void OnClick_CloseLogRegion();
    void OnClick_HideAll();

    bool showing() const { return showing_; }
    bool errorEnable() const { return errorEnable_; }
    bool warningEnable() const { return warningEnable_; }
    bool normalEnable() const { return normalEnable_; }
    engine::MemoryUsage currentMemory() const { return currentMemory_; }
    // The rows kept, oldest first.
    const std::deque<engine::Ref<LogItem>>& allLogs() const { return allLogs_; }

    // Any thread. Messages handed to the console, rows made for them, and messages dropped from
    // the queue because newer ones would have pushed their rows out at once.
    std::uint64_t receivedCount() const;
    std::uint64_t skippedCount() const;
    // Main thread.
    std::uint64_t createdCount() const { return createdCount_; }

protected:
    void OnAwake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct Inbox;

    void Unsubscribe();
    void FitSafeArea();
    void CreateRows();
    void AddRow(const PendingLog& pending);
    void RemoveOldestRow();
    void ApplyFilters();
    void FitContent(bool followNewest);
    std::string FilterText() const;
    bool FollowingNewest() const;

    bool showing_ = false;
    bool errorEnable_ = true;
    bool warningEnable_ = false;
    bool normalEnable_ = true;
    engine::MemoryUsage currentMemory_ = engine::MemoryUsage::Unknown;
    std::deque<engine::Ref<LogItem>> allLogs_;
    std::uint64_t createdCount_ = 0;
    // Rows made since the last clear: their parity picks the background colour.
    std::uint64_t rowsSinceClear_ = 0;
    // Shared with the log's listener, which a logging thread may still be running while the
    // console is destroyed.
    std::shared_ptr<Inbox> inbox_;
    engine::Log::ListenerId listener_ = 0;
    engine::Connection lowMemory_;
    engine::Connection memoryUsage_;
};

}  // namespace vyn::logcat
