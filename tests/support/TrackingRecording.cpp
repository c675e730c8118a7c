// Every framework and game test executable compiles this file: the tracking facade records what
// it sends from the program's start, so that a test reads it through SentEvents.h. The switch
// survives the engine's run resets; each run starts with an empty list.
#include "analytics/Tracking.h"

namespace testing_support {
namespace {

const bool kTrackingRecorded = [] {
    vyn::api::analytics::Tracking::SetRecording(true);
    return true;
}();

}  // namespace
}  // namespace testing_support
