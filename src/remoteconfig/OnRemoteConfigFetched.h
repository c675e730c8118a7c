#pragma once
// Raised on the event bus once remote values a reader waited for have arrived.
#include "core/events/IEventParam.h"

namespace vyn {

struct OnRemoteConfigFetched : observer::IEventParam {};

}  // namespace vyn
