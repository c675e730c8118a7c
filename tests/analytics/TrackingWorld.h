#pragma once
// Fixture of the tracking facade's tests: the analytics world with the facade created, the four
// back-ends preloaded and ready (Firebase answered, ByteBrew initialised, Facebook started), a
// custom service that records what it gets, and the facade's wall clock at a time the test moves.
// Readers tell which back-ends an event reached, in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AnalyticsWorld.h"
#include "SentEvents.h"
#include "analytics/CustomService.h"
#include "analytics/ParameterBuilder.h"
#include "analytics/Tracking.h"
#include "analytics/TrackingSettings.h"
#include "core/VynConfig.h"
#include "core/data/DateTime.h"

namespace testing_support {

// Keeps every event and user property the facade hands to a custom service.
class RecordingCustomService final : public vyn::api::analytics::CustomService {
public:
    struct Event {
        std::string name;
        std::optional<vyn::api::analytics::ParameterBuilder> parameters;  // none: no map
    };

    void LogCustomEvent(std::string_view eventName,
                        const vyn::api::analytics::ParameterBuilder* param) override {
        events.push_back({std::string(eventName), param ? std::optional(*param) : std::nullopt});
    }
    void LogUserProperty(std::string_view propertyName, std::string_view propertyValue) override {
        properties.emplace_back(propertyName, propertyValue);
    }

    int Count(std::string_view name) const {
        int n = 0;
        for (const Event& event : events)
            n += event.name == name ? 1 : 0;
        return n;
    }

    std::vector<Event> events;
    std::vector<std::pair<std::string, std::string>> properties;
};

class TrackingWorld : public AnalyticsWorld {
protected:
    using Tracking = vyn::api::analytics::Tracking;
    using Service = Tracking::Service;
    using DateTime = vyn::core::data::DateTime;
    using Names = std::vector<std::string>;

    static constexpr std::int32_t kOffsetMinutes = 60;

    TrackingWorld() { StartRun(); }
    // The engine outlives the fixture's clock: its shutdown reads the device's.
    ~TrackingWorld() override { Tracking::SetClock(nullptr); }

    // The next run on the same data folder (the stored counters and dates stay), with the facade
    // and its back-ends ready again and the wall clock where the test left it.
    void RestartRun() {
        Restart();
        sdks.facebook->initialized = false;  // a new process starts the SDK again
        StartRun();
    }

    // Moves the facade's wall clock on by `seconds`; the engine's clock stays.
    void Wait(double seconds) {
        now_ = DateTime(now_.ticks() + static_cast<std::int64_t>(seconds * DateTime::kTicksPerSecond),
                        vyn::core::data::DateTimeKind::Local, kOffsetMinutes);
    }
    // Sets the facade's wall clock to a local date and time.
    void SetNow(int year, int month, int day, int hour, int minute) {
        now_ = DateTime::FromCivil({year, month, day, hour, minute, 0, 0},
                                   vyn::core::data::DateTimeKind::Local, kOffsetMinutes);
    }

    // The back-ends the events named `name` reached, in order ("Facebook", "Firebase",
    // "AppsFlyer", "ByteBrew"); with `parameters`, only those that had that many parameters.
    Names Reached(std::string_view name, std::optional<std::size_t> parameters = std::nullopt) const {
        Names backEnds;
        for (const std::string& line : sdks.sent) {
            const std::size_t space = line.find(' ');
            const std::string rest = line.substr(space + 1);
            const std::string prefix = std::string(name) + " (";
            if (!rest.starts_with(prefix)) continue;
            if (parameters && rest != prefix + std::to_string(*parameters) + ")") continue;
            backEnds.push_back(line.substr(0, space));
        }
        return backEnds;
    }

    std::shared_ptr<RecordingCustomService> custom;

private:
    void StartRun() {
        vyn::VynConfig::SetLogEnable(true);
        Tracking::SetClock([this] { return now_; });
        custom = std::make_shared<RecordingCustomService>();
        vyn::api::analytics::TrackingSettings::Instance()->customService = custom;
        Tracking::Instance()->Preload();
        MakeFirebaseReady();
        sdks.byteBrew->sdkInitialized = true;
        ASSERT_TRUE(sdks.facebook->CompleteInit());
        Step(3);
        sdks.sent.clear();
    }

    DateTime now_ =
        DateTime::FromCivil({2026, 3, 10, 12, 0, 0, 0}, vyn::core::data::DateTimeKind::Local, kOffsetMinutes);
};

}  // namespace testing_support
