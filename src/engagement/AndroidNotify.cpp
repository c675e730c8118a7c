/*
 * Carries out the scheduling interface on a notification centre fetched once in the constructor.
 * Init waits frame by frame for the permission answer, then initialises the centre, registers the
 * channel and adds the receive listener before it calls back. SendNoti posts on that same channel,
 * so Init has to get that far first. Dispose undoes only the listener.
 */
#include "engagement/AndroidNotify.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "core/Logs.h"
#include "core/VynConfig.h"

namespace vyn::api::notifications {
namespace {
namespace device = platform::notifications;
using core::data::TimeSpan;

std::chrono::system_clock::duration ToDuration(TimeSpan span) {
    // A tick is 100 ns.
    return std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>(span.ticks));
}

double TotalSeconds(TimeSpan span) {
    return static_cast<double>(span.ticks) / TimeSpan::kTicksPerSecond;
}
}  // namespace

AndroidNotify::AndroidNotify() : center_(device::NotificationCenter::Get()) {}

AndroidNotify::~AndroidNotify() {
    Dispose();
}

engine::Routine AndroidNotify::Init(std::function<void()> callback) {
    const std::shared_ptr<device::PermissionRequest> request = center_->RequestPermission();
    // Any status other than pending ends the wait, so a refusal goes on to the steps below as
    // well.
    while (request->Status() == device::PermissionStatus::RequestPending)
        co_await engine::NextFrame{};
    if (!center_->Initialize()) Logs::LogError("[Notifications] AndroidNotificationCenter failed to Init!");
    center_->RegisterChannel(
        {ChannelId, "Default Channel", device::Importance::High, "Generic notifications"});
    // A second Init keeps the listener already added instead of adding another.
    if (!receiveHook_) receiveHook_ = center_->AddReceivedListener(&AndroidNotify::OnNotiReceived);
    if (callback) callback();
}

void AndroidNotify::OnNotiReceived(const device::ReceivedNotification& data) {
    if (!VynConfig::LogEnable()) return;
    Logs::Log(fmt::format("[Notifications] OnNotiReceived id={0}, title={1}, body={2}", data.id, data.title,
                          data.text));
}

void AndroidNotify::SendNoti(const std::string& title, const std::string& body, TimeSpan waiting,
                             TimeSpan repeat) {
    if (VynConfig::LogEnable())
        Logs::Log(fmt::format("[Notifications] Schedule after {0}s, repeat={1}s, title={2}",
                              TotalSeconds(waiting), TotalSeconds(repeat), title));
    device::Notification notification{title, body, center_->Now() + ToDuration(waiting), std::nullopt};
    // A repeat of zero or less leaves the interval unset. The floor of 1 ms matters for tiny
    // spans: 5,000 ticks are 0.5 ms, which the cast would cut to 0.
    if (repeat.ticks > 0)
        notification.repeatInterval =
            std::max(std::chrono::milliseconds(1),
                     std::chrono::duration_cast<std::chrono::milliseconds>(ToDuration(repeat)));
    center_->SendNotification(notification, ChannelId);
}

void AndroidNotify::CancelAll() {
    center_->CancelAllNotifications();
}

void AndroidNotify::Dispose() {
    // Zero stands for no listener, so the destructor does nothing after an explicit Dispose.
    if (!receiveHook_) return;
    center_->RemoveReceivedListener(receiveHook_);
    receiveHook_ = 0;
}

}  // namespace vyn::api::notifications
