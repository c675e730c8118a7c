#pragma once
// Firebase Cloud Messaging: the push registration token and the messages that arrive while the
// game runs. The start-up code creates it. No messaging service is wired in: it registers nowhere,
// receives no token and no message. Main thread only.
#include "core/SingletonBehaviour.h"

namespace vyn::api::vynfirebase {

class CloudMessaging : public SingletonBehaviourDontDestroy<CloudMessaging> {
protected:
    void OnAwake() override {}
};

}  // namespace vyn::api::vynfirebase
