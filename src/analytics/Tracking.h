#pragma once
// The analytics facade, for now in its first form: every call is written to the framework log so
// that a tester sees what would be reported. The analytics work completes it (the four services,
// the event catalogue, user properties and the retention log); callers already use its final
// operations. Main thread only.
#include <string>
#include <utility>
#include <vector>

#include "core/SingletonBehaviour.h"

namespace vyn::api::analytics {

class Tracking : public SingletonBehaviourDontDestroy<Tracking> {
public:
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    static void LogEvent(const std::string& eventName, const Parameters& parameters = {});
    static void LogException(const std::string& className, const std::string& methodName, const std::string& message);
    static void LogLevelStart(int level, const std::string& mode);
    // Whether the last level ended in a win; levels are not reported as ended yet.
    static bool IsWinLastLevel() { return false; }

    // What was reported in this run (tests and the log console read it).
    static const std::vector<std::string>& Reported();

protected:
    void OnAwake() override {}
};

}  // namespace vyn::api::analytics
