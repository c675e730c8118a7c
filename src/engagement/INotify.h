#pragma once
// The device side of the local notifications: the platform's notification service behind one
// interface (AndroidNotify on Android). Disposing removes what the implementation hooked into the
// service. Main thread only.
#include <functional>
#include <string>

#include "core/data/TimeSpan.h"
#include "engine/world/Routine.h"

namespace vyn::api::notifications {

class INotify {
public:
    virtual ~INotify() = default;

    // A routine over several frames that prepares the service and then calls `callback`.
    virtual engine::Routine Init(std::function<void()> callback) = 0;
    // Schedules a notification `waiting` from now, shown again every `repeat` when longer than zero.
    virtual void SendNoti(const std::string& title, const std::string& body, core::data::TimeSpan waiting,
                          core::data::TimeSpan repeat) = 0;
    // Every scheduled and every shown notification of the app.
    virtual void CancelAll() = 0;
    virtual void Dispose() = 0;
};

}  // namespace vyn::api::notifications
