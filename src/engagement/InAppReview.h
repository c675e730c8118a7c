#pragma once
// Drives the store's in-app review flow: asks the store's review service for a flow, launches it,
// and calls back once it has finished without error (the store never tells whether the player
// wrote a review). One flow at a time: a request while one is under way is ignored. A store error
// ends the flow with "[IAR] <error code>" and no callback. A scene singleton.
// Main thread only; the service's answers, which may come on its own thread, reach the flow
// through the scheduler.
#include <functional>

#include "core/SingletonBehaviour.h"
#include "engine/world/Routine.h"

namespace vyn {

class InAppReview : public SingletonBehaviour<InAppReview> {
public:
    // `callback` (may be empty) runs once when the flow has finished without error.
    void RequestNativeReview(std::function<void()> callback);

    bool isRequesting = false;  // a flow is under way

protected:
    void OnAwake() override;

private:
    engine::Routine IERequestReview(std::function<void()> callback);
};

}  // namespace vyn
