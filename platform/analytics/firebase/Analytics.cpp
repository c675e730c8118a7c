/*
 * Keeps the current analytics and crash log implementations, each behind its own Installed type
 * pairing the interface with a fallback that ignores its calls, so installing one leaves the other
 * as it was.
 */
#include "platform/analytics/firebase/Analytics.h"

#include "platform/common/Installed.h"

namespace platform::firebase::analytics {
namespace {

// A device without Firebase: every call is dropped.
class SilentAnalytics final : public Analytics {
public:
    void SetAnalyticsCollectionEnabled(bool) override {}
    void LogEvent(std::string_view, std::span<const Parameter>) override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
    void SetUserId(std::string_view) override {}
};

using Slot = Installed<Analytics, SilentAnalytics>;

}  // namespace

// The caller becomes a shared owner: an implementation fetched here stays alive while the caller
// holds it, even if Install puts another in its place meanwhile.
std::shared_ptr<Analytics> Analytics::Get() {
    return Slot::Get();
}

void Analytics::Install(std::shared_ptr<Analytics> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::firebase::analytics

namespace platform::firebase::crashlytics {
namespace {

// A device without Firebase: the log is dropped.
class SilentCrashlytics final : public Crashlytics {
public:
    void Log(std::string_view) override {}
};

using Slot = Installed<Crashlytics, SilentCrashlytics>;

}  // namespace

// A simulator serving both interfaces must be installed here as well as in Analytics.
std::shared_ptr<Crashlytics> Crashlytics::Get() {
    return Slot::Get();
}

void Crashlytics::Install(std::shared_ptr<Crashlytics> implementation) {
    Slot::Install(std::move(implementation));
}

}  // namespace platform::firebase::crashlytics
