#pragma once
// What the two network bases of the ad slots share (AdmodSlotBase, MaxSlotBase): the callbacks an
// adapter sets, the load with its growing retry delay and its time-out, the choice of the next
// load, availability, logging, and the hand-over of SDK callbacks to the main thread.
//
// Threads: the slot is main-thread only. An SDK callback arrives on an SDK thread and does
// nothing there but hand itself over (HandOver, a scheduler task without delay); the slot's state
// changes only in the handed-over handler on the main thread, so that no state is shared between
// threads, and that handler then runs the slot callbacks directly. onAdLoaded, and what the main-thread
// operations notify (SafeCallback), run at the scheduler's next pass instead.
//
// Faults of the SDKs: an answer to a load that is not the one awaited (repeated, or late after a
// time-out) is ignored. A load that has not answered within kLoadTimeoutSeconds of real time
// counts as failed with the error text "TIMEOUT_Load timed out", and retries as any failure does
// (without it, a load the SDK never answers would keep the slot requesting for the rest of the
// run); its late answer is then ignored. SDK listeners and scheduled work hold a weak handle on the
// slot and do nothing once it is destroyed, also when a slot callback destroys the slot.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ads/slots/IAd.h"
#include "core/AdSlotFormat.h"
#include "core/Excutor.h"

namespace vyn::api::ads {

class AdSlot : public IAd {
public:
    ~AdSlot() override;
    AdSlot(const AdSlot&) = delete;  // deleted on purpose: SDK listeners and scheduled work point at it
    AdSlot& operator=(const AdSlot&) = delete;

    // Set by the adapter; a callback left empty is skipped.
    std::function<void()> onAdLoaded;
    std::function<void()> onAdDisplayed;
    // Set per show; runs at most once per show (when the ad closes, its show failed or was impossible).
    std::function<void()> onAdClose;
    std::function<void()> onAdClicked;
    std::function<void(AdSlotFormat, const std::string& error)> onAdFailedToLoad;
    std::function<void(AdSlotFormat, const std::string& error)> onAdFailedToShow;
    // The next load is the adapter's choice: closeAd is true after a close, false after a failure.
    std::function<void(bool closeAd, const std::string& placement)> onNewRequest;

    bool AutoRequest() const override { return autoRequest_; }
    void SetAutoRequest(bool value) override;
    // Schedules DoRequest after RetryDelayTime, once the device is online; nothing while a load is
    // scheduled or running, or without a unit identifier.
    void Request() override;

    virtual const std::string& AdSponsor() const { return sponsor_; }
    virtual AdSlotFormat AdType() const { return format_; }
    virtual bool IsLoaded() const = 0;
    // IsLoaded; an empty auto-requesting slot starts a load first.
    virtual bool IsAvailable();
    // AutoRequest: Request(); otherwise onNewRequest.
    virtual void NewRequest(bool closeAd);

    void SetLogEnable(bool enable) { enableLog_ = enable; }
    // A non-empty placement replaces the stored one.
    void SetPlacement(const std::string& value);
    // 2 to the power min(6, retryCount) seconds.
    float RetryDelayTime() const;

    bool EnableLog() const { return enableLog_; }
    const std::string& AdSlotId() const { return adSlotId_; }
    bool IsRequesting() const { return isRequesting_; }
    int RetryCount() const { return retryCount_; }
    const std::string& Placement() const { return placement_; }

    static constexpr float kLoadTimeoutSeconds = 60;
    static constexpr const char* kLoadTimeoutError = "TIMEOUT_Load timed out";

protected:
    // Whether the slot still lives; the handle of SDK listeners and scheduled work.
    struct Life {
        bool alive = true;
    };

    AdSlot(std::string sponsor, AdSlotFormat format, std::string adSlotId, bool enableLog);

    virtual void DoRequest() = 0;
    // The awaited load did not answer in time.
    virtual void OnLoadTimedOut() = 0;

    // "[Ads.{sponsor}.{format}] {message}": ordinary lines only with enableLog, errors always.
    void Log(std::string_view message) const;
    // The same with the message formatted, only when the line is written: SDK callbacks log, and
    // a switched-off log costs them nothing.
    template <class... Args>
    void Log(fmt::format_string<Args...> format, Args&&... args) const {
        if (enableLog_) Log(std::string_view(fmt::format(format, std::forward<Args>(args)...)));
    }
    void LogError(std::string_view message) const;
    // Runs `action` (when set) on the main thread at the scheduler's next pass, while the slot lives.
    void SafeCallback(std::function<void()> action) const;

    std::weak_ptr<Life> LifeHandle() const { return life_; }
    // From any thread: runs `task` on the main thread (a scheduler task without delay) if the slot
    // still lives then. Touches nothing of the slot on the calling thread.
    template <class Task>
    static void HandOver(std::weak_ptr<Life> life, Task task) {
        Excutor::Schedule(
            [life = std::move(life), task = std::move(task)] {
                const std::shared_ptr<Life> held = life.lock();
                if (held && held->alive) task();
            },
            0, false);
    }
    // From the main thread: schedules `task` while the slot lives.
    template <class Task>
    void Post(Task task, float delayTime, bool waitInternet) const {
        Excutor::Schedule(
            [life = LifeHandle(), task = std::move(task)] {
                const std::shared_ptr<Life> held = life.lock();
                if (held && held->alive) task();
            },
            delayTime, waitInternet);
    }

    // Runs `step`, which may run slot callbacks; false when the slot did not survive it (a
    // callback destroyed it), and must then not be touched any more.
    template <class Step>
    bool Survives(Step&& step) const {
        const std::shared_ptr<Life> life = life_;
        step();
        return life->alive;
    }
    // Runs a slot callback (when set); false as for Survives.
    template <class Callback, class... Args>
    bool Invoke(const Callback& callback, Args&&... args) {
        if (!callback) return true;
        const Callback call = callback;  // the callback may destroy the slot, and itself with it
        return Survives([&] { call(std::forward<Args>(args)...); });
    }
    // Runs onAdClose and clears it, so that it runs once; false as for Invoke.
    bool RunClose();

    // The load just issued to the SDK is awaited from now on (the one before is not any more), with
    // a time-out; returns its number.
    std::uint64_t BeginLoad();
    // Whether `load` (or, without a number, any load) is the awaited one; it is not awaited any more.
    bool EndLoad(std::uint64_t load);
    bool EndLoad();
    bool LoadAwaited() const { return awaitedLoad_ != 0; }
    // The load's ad view was removed: its answer will not come.
    void AbandonLoad() { awaitedLoad_ = 0; }

    // The steps every load answer and every full-screen callback shares, after the network's log.
    void LoadSucceeded();
    void LoadFailed(const std::string& errorText);
    void ContentOpened();
    void ContentClosed();
    void ContentFailed(const std::string& errorText);

    bool isRequesting_ = false;
    int retryCount_ = 0;

private:
    const std::string sponsor_;
    const AdSlotFormat format_;
    std::string adSlotId_;
    bool enableLog_;
    std::string placement_;
    bool autoRequest_ = false;
    std::uint64_t awaitedLoad_ = 0;  // 0: none
    std::uint64_t lastLoad_ = 0;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
};

}  // namespace vyn::api::ads
