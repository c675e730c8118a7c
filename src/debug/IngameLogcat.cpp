/*
 * Turns log messages from any thread into pooled list rows on the main thread. The listener set up
 * in OnAwake, and Log, push into a locked inbox; Update empties it through CreateRows, which adds
 * a row per message and then refits the list. Both filters act on the kept rows at once and on new
 * rows as they are made, so old and new rows follow the same rules. Code that changes which rows
 * show asks FollowingNewest before the change and passes the answer to FitContent after it,
 * because the change itself alters the scroll range.
 */
#include "debug/IngameLogcat.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "core/Logs.h"
#include "core/VynConfig.h"
#include "core/pooling/PoolManager.h"
#include "engine/core/Application.h"
#include "engine/core/MainThread.h"
#include "engine/input/Input.h"
#include "engine/ui/GridLayoutGroup.h"

namespace vyn::logcat {

namespace {
// The engine log keeps no stack traces; what it can tell honestly is the thread that wrote.
std::string ThreadOfCaller() {
    // Has to run on the logging thread itself, inside the listener; called later, when the row is
    // made, it would name the main thread for every message.
    if (engine::MainThread::IsCurrent()) return "main thread";
    std::ostringstream id;
    id << std::this_thread::get_id();
    return "thread " + id.str();
}
}  // namespace

// The queue between the logging threads and the main thread, bounded at kMaxRows.
struct IngameLogcat::Inbox {
    std::mutex lock;
    std::deque<PendingLog> queue;
    std::uint64_t received = 0;
    std::uint64_t skipped = 0;

    void Push(PendingLog pending) {
        // The bound is checked after adding, so the newest message is always kept: with 1000
        // waiting, one more makes 1001, the oldest is dropped and skipped rises by one. received
        // counts the dropped ones too.
        std::lock_guard guard(lock);
        ++received;
        queue.push_back(std::move(pending));
        if (queue.size() <= static_cast<size_t>(kMaxRows)) return;
        queue.pop_front();
        ++skipped;
    }
    std::deque<PendingLog> TakeAll() {
        // Swapping holds the lock only for a moment, so logging threads do not wait while rows are
        // built. A message logged during that work lands in the emptied queue and waits for the
        // next call.
        std::deque<PendingLog> taken;
        std::lock_guard guard(lock);
        taken.swap(queue);
        return taken;
    }
    void Clear() {
        std::lock_guard guard(lock);
        queue.clear();
    }
};

void IngameLogcat::InitIngame() {
    if (IngameLogcat* console = Instance()) console->Preload();
}

void IngameLogcat::OnAwake() {
    // Created before the listener that captures it. Messages that arrive before Start wait here
    // and get their rows once Update runs.
    inbox_ = std::make_shared<Inbox>();
    listener_ = engine::Log::AddListener([inbox = inbox_](engine::LogType type, const std::string& message) {
        inbox->Push({type, message, ThreadOfCaller(), std::chrono::system_clock::now()});
    });
    engine::Engine& running = engine::Engine::Current();
    lowMemory_ = running.lowMemory().Subscribe([] { Logs::LogError("LowMemory Warning!"); });
    engine::Ref<IngameLogcat> self(this);
    memoryUsage_ = running.memoryUsageChanged().Subscribe([self](engine::MemoryUsage usage) {
        // Logs real changes only: a repeat of the last usage is ignored, and so is a call that
        // comes after the console is gone.
        if (!self || usage == self->currentMemory_) return;
        self->currentMemory_ = usage;
        Logs::Log(fmt::format("OnMemoryChanged: {0}", engine::MemoryUsageName(usage)));
    });
    FitSafeArea();
    ForceShowing();
}

void IngameLogcat::FitSafeArea() {
    if (!safeRect) return;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    if (width <= 0 || height <= 0) return;
    const engine::Rect area = engine::Screen::safeArea();
    // Turns pixels into fractions of the screen, which anchors expect. On a 1080 x 1920 screen
    // with a safe area from y 60 to y 1800, the vertical anchors are 0.03125 and 0.9375. The zero
    // size delta below then makes the rectangle match that area exactly.
    safeRect->SetAnchors({area.x / width, area.y / height}, {area.xMax() / width, area.yMax() / height});
    safeRect->SetPivot({0, 1});
    safeRect->SetSizeDelta({0, 0});
    safeRect->SetAnchoredPosition({0, 0});
}

void IngameLogcat::Start() {
    // Decided here, after OnAwake has already subscribed, so the subscriptions are ended before
    // the object is destroyed. Returning early also keeps the pool from making rows for a console
    // that goes away.
    if (!VynConfig::LogEnable() && !VynConfig::CheatEnable()) {
        Unsubscribe();
        engine::Destroy(&gameObject());
        return;
    }
    if (PoolManager* pool = PoolManager::Instance(); pool && logItem)
        pool->RegisterPool(logItem, kPooledRows);
    engine::Ref<IngameLogcat> self(this);
    if (inputFillter)
        inputFillter->onSubmit()
            .Subscribe([self](const std::string& value) {
                // The subscription is released and not kept in a member, so the Ref check is what
                // stops a late submit from reaching a destroyed console.
                if (self) self->UpdateFillter(value);
            })
            .Release();  // lives as long as the input
    if (clearButton) clearButton->AddListener(Listen<&IngameLogcat::OnClick_ClearAllLog>(this));
    if (errorLogButton) errorLogButton->AddListener(Listen<&IngameLogcat::OnClick_FillterError>(this));
    if (warningLogButton) warningLogButton->AddListener(Listen<&IngameLogcat::OnClick_FillterWarning>(this));
    if (normalLogButton) normalLogButton->AddListener(Listen<&IngameLogcat::OnClick_FillterNormal>(this));
    if (triggerShowButton) triggerShowButton->AddListener(Listen<&IngameLogcat::OnClick_ShowLogRegion>(this));
    if (closeButton) closeButton->AddListener(Listen<&IngameLogcat::OnClick_CloseLogRegion>(this));
    if (hideButton) hideButton->AddListener(Listen<&IngameLogcat::OnClick_HideAll>(this));
    // The toggles show the flags the console starts with.
    if (errorLogButton) errorLogButton->SetState(errorEnable_);
    if (warningLogButton) warningLogButton->SetState(warningEnable_);
    if (normalLogButton) normalLogButton->SetState(normalEnable_);
}

void IngameLogcat::Update() {
    if (!inbox_) return;
    // Runs whether or not the panel is open, so the list is already filled when a tester opens it.
    CreateRows();
    if (!showing_ && engine::Input::touchCount() > kTouchesToShow) ForceShowing();
}

void IngameLogcat::OnDestroy() {
    // Comes first so that the listener is removed before the inbox is cleared further down.
    Unsubscribe();
    if (PoolManager::Initialized() && logItem) PoolManager::Instance()->RecycleAll(logItem);
    allLogs_.clear();
    if (inbox_) inbox_->Clear();
    // Nothing to collect: the rows and messages are freed as they go.
    SingletonBehaviourResourcesDontDestroy<IngameLogcat>::OnDestroy();
}

void IngameLogcat::Unsubscribe() {
    // Resetting the id makes a second call harmless. That happens when Start turns the console
    // off: it unsubscribes, and OnDestroy does so again.
    if (listener_ != 0) engine::Log::RemoveListener(listener_);
    listener_ = 0;
    lowMemory_.Disconnect();
    memoryUsage_.Disconnect();
}

void IngameLogcat::ForceShowing() {
    showing_ = true;
    if (triggerShowButton) triggerShowButton->gameObject().SetActive(true);
}

void IngameLogcat::Log(const std::string& message, const std::string& stackTrace, engine::LogType type) {
    // Here the caller supplies the stack trace, while the engine's listener puts the thread's name
    // in that field. Before OnAwake there is no inbox and the message is dropped.
    if (inbox_) inbox_->Push({type, message, stackTrace, std::chrono::system_clock::now()});
}

std::uint64_t IngameLogcat::receivedCount() const {
    if (!inbox_) return 0;
    // Logging threads change the counter under this lock, so reading it takes the lock as well.
    std::lock_guard guard(inbox_->lock);
    return inbox_->received;
}

std::uint64_t IngameLogcat::skippedCount() const {
    if (!inbox_) return 0;
    std::lock_guard guard(inbox_->lock);
    return inbox_->skipped;
}

bool IngameLogcat::FollowingNewest() const {
    if (!scrollView || !logContainer) return false;
    const engine::RectTransform* view = scrollView->viewport();
    // While every row fits, the newest is in view.
    if (!view || logContainer->rect().height <= view->rect().height) return true;
    // Position 0 is the bottom of the list, where the newest row sits; anything within the lowest
    // tenth of the scroll range counts as following.
    return scrollView->verticalNormalizedPosition() < 0.1f;
}

void IngameLogcat::CreateRows() {
    std::deque<PendingLog> pending = inbox_->TakeAll();
    if (pending.empty()) return;
    // Asked once before any row is added, then used for the whole batch: a tester who has scrolled
    // up to read keeps out of the jump to the end.
    const bool following = FollowingNewest();
    for (const PendingLog& entry : pending)
        AddRow(entry);
    FitContent(following);
}

void IngameLogcat::AddRow(const PendingLog& pending) {
    PoolManager* pool = PoolManager::Instance();
    if (!pool || !logItem) return;
    // Makes room before spawning, so the list never exceeds kMaxRows and the row just given back
    // can serve the new message.
    while (allLogs_.size() >= static_cast<size_t>(kMaxRows))
        RemoveOldestRow();
    auto* item = pool->Spawn<LogItem>(logItem, logContainer.get());
    if (!item) return;
    // Parity comes from a running counter, not from the list's size. Once the list is full its
    // size is 999 at this point for every new row, and all of them would get the same colour.
    const engine::Color bg = rowsSinceClear_ % 2 == 0 ? bgColor1 : bgColor2;
    item->detailText = detailText;
    item->Show(pending.message, pending.type, pending.stackTrace, bg, pending.at);
    // A pooled row may carry the state of its earlier message, so both filters are applied afresh
    // to each row.
    item->ApplyFillter(FilterText());
    item->ApplyType(normalEnable_, warningEnable_, errorEnable_);
    allLogs_.emplace_back(item);
    ++rowsSinceClear_;
    ++createdCount_;
}

void IngameLogcat::RemoveOldestRow() {
    // The Ref is copied because pop_front destroys the element. The list must not be empty, which
    // AddRow's loop condition ensures.
    engine::Ref<LogItem> oldest = allLogs_.front();
    allLogs_.pop_front();
    if (oldest) oldest->RemoveSeft();
}

void IngameLogcat::OnClick_ClearAllLog() {
    for (engine::Ref<LogItem>& row : allLogs_)
        if (row) row->RemoveSeft();
    allLogs_.clear();
    // The next row starts again with bgColor1. createdCount_ keeps its total, and messages still
    // waiting in the inbox get their rows later.
    rowsSinceClear_ = 0;
    FitContent(true);
}

void IngameLogcat::OnClick_FillterError() {
    if (errorLogButton) errorLogButton->SetState(!errorLogButton->State());
    // The flag is read back from the button after the flip, so the two cannot drift apart; without
    // a button the flag flips alone.
    errorEnable_ = errorLogButton ? errorLogButton->State() : !errorEnable_;
    ApplyFilters();
}

void IngameLogcat::OnClick_FillterWarning() {
    if (warningLogButton) warningLogButton->SetState(!warningLogButton->State());
    warningEnable_ = warningLogButton ? warningLogButton->State() : !warningEnable_;
    ApplyFilters();
}

void IngameLogcat::OnClick_FillterNormal() {
    if (normalLogButton) normalLogButton->SetState(!normalLogButton->State());
    normalEnable_ = normalLogButton ? normalLogButton->State() : !normalEnable_;
    ApplyFilters();
}

void IngameLogcat::UpdateFillter(const std::string& value) {
    // Prefers the input's current text to the submitted value, since AddRow filters new rows by
    // that same text.
    const std::string filter = inputFillter ? FilterText() : Lower(value);
    const bool following = FollowingNewest();
    for (engine::Ref<LogItem>& row : allLogs_)
        if (row) row->ApplyFillter(filter);
    FitContent(following);
}

void IngameLogcat::ApplyFilters() {
    const bool following = FollowingNewest();
    for (engine::Ref<LogItem>& row : allLogs_)
        if (row) row->ApplyType(normalEnable_, warningEnable_, errorEnable_);
    FitContent(following);
}

std::string IngameLogcat::FilterText() const {
    return inputFillter ? Lower(inputFillter->text()) : std::string();
}

// The list's height follows the rows that show, so that the scroll view's range covers them; a
// list that showed its newest row keeps showing it.
void IngameLogcat::FitContent(bool followNewest) {
    if (!logContainer) return;
    float height = 0;
    float spacing = 0;
    if (const auto* grid = logContainer->GetComponent<engine::GridLayoutGroup>()) {
        height = grid->padding.top + grid->padding.bottom;
        spacing = grid->spacing.y;
    }
    int shown = 0;
    for (const engine::Ref<LogItem>& row : allLogs_)
        if (row && row->Showing()) ++shown;
    // Spacing lies only between rows, hence one less than the row count: 3 rows of 112 with
    // spacing 4 give 336 + 8 = 344, plus the padding. With no row showing, only the padding is
    // left.
    if (shown > 0) height += static_cast<float>(shown) * rowHeight + static_cast<float>(shown - 1) * spacing;
    logContainer->SetSizeWithCurrentAnchors(1, height);
    if (followNewest && scrollView) scrollView->SetVerticalNormalizedPosition(0);
}

void IngameLogcat::OnClick_ShowLogRegion() {
    // Flips the panel, so a second tap on the trigger closes it again.
    if (logRegion) logRegion->SetActive(!logRegion->activeSelf());
}

void IngameLogcat::OnClick_CloseLogRegion() {
    if (logRegion) logRegion->SetActive(false);
}

void IngameLogcat::OnClick_HideAll() {
    if (logRegion) logRegion->SetActive(false);
    if (triggerShowButton) triggerShowButton->gameObject().SetActive(false);
    // Lets Update watch for the touch that brings the trigger back; while this is true, touches
    // are ignored.
    showing_ = false;
}

}  // namespace vyn::logcat
