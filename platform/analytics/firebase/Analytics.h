#pragma once
// Firebase Analytics and Crashlytics, shaped like the vendor's C++ SDK (firebase::analytics,
// firebase::crashlytics): events with typed parameters, user properties and the user id, and the
// Crashlytics log. Calls return at once; the SDK checks, keeps and sends on its own threads.
// Analytics collection is off until the app switches it on; events logged while it is off are
// dropped, as on a device. Any thread.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace platform::firebase::analytics {

// The values a parameter may hold (firebase::Variant as analytics accepts it).
using Variant = std::variant<std::int64_t, double, std::string>;

struct Parameter {
    std::string name;
    Variant value;
};

class Analytics {
public:
    virtual ~Analytics() = default;

    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // An empty `parameters` logs the event without parameters.
    virtual void LogEvent(std::string_view name, std::span<const Parameter> parameters) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view property) = 0;
    virtual void SetUserId(std::string_view userId) = 0;

    // The installed implementation; without one, an SDK that drops every call (no Firebase on
    // this device). Never null.
    static std::shared_ptr<Analytics> Get();
    // Every later Get answers `implementation`; nullptr puts the default back.
    static void Install(std::shared_ptr<Analytics> implementation);
};

}  // namespace platform::firebase::analytics

namespace platform::firebase::crashlytics {

class Crashlytics {
public:
    virtual ~Crashlytics() = default;

    // Appends `message` to the log sent with the next crash report.
    virtual void Log(std::string_view message) = 0;

    static std::shared_ptr<Crashlytics> Get();
    static void Install(std::shared_ptr<Crashlytics> implementation);
};

}  // namespace platform::firebase::crashlytics
