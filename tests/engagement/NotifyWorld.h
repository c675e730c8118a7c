#pragma once
// A headless engine for the notification tests: the scheduler, full logging, and the simulated
// notification service in manual mode with its clock at a fixed morning, which the tests move.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "World.h"
#include "core/Excutor.h"
#include "core/VynConfig.h"
#include "engagement/PushNotifications.h"
#include "platform/notifications/sim/NotificationCenterSim.h"

namespace testing_support {

class NotifyWorld : public World {
protected:
    explicit NotifyWorld(platform::sim::NotificationSimSettings settings = {},
                         std::string content = TONKLE_CONTENT_DIR)
        : World(false, std::move(content)) {
        Boot(settings);
    }
    ~NotifyWorld() override { platform::notifications::NotificationCenter::Install(nullptr); }

    // A new run on the same data folder, the device keeping its schedule and its clock's start.
    void Reboot() { Reboot(settings_); }
    // The same with a device set up as `settings` says.
    void Reboot(platform::sim::NotificationSimSettings settings) {
        center.reset();
        platform::notifications::NotificationCenter::Install(nullptr);
        Restart();
        Boot(settings);
    }

    // Creates the push service and lets it start: frames pass with the device's clock along.
    vyn::api::notifications::PushNotifications& StartPush() {
        vyn::api::notifications::PushNotifications* push =
            vyn::api::notifications::PushNotifications::Instance();
        for (int frame = 0; frame < 600 && !push->initialized(); ++frame)
            Frame();
        return *push;
    }
    // One frame, the device's clock moving with it.
    void Frame() {
        Step();
        center->Advance(std::chrono::milliseconds(16));
    }
    void Leave() {
        host().Focus(false);
        host().Pause(true);
    }
    void Return() {
        host().Pause(false);
        host().Focus(true);
    }
    // The device's clock moves on while the game is away; the engine sees no frames.
    void DeviceWaits(std::chrono::system_clock::duration span) {
        center->Advance(std::chrono::duration_cast<std::chrono::nanoseconds>(span));
    }

    static std::vector<nlohmann::json> Records(const std::string& event) {
        std::vector<nlohmann::json> found;
        for (nlohmann::json& record : platform::sim::ReadJournal(platform::sim::NotificationCenterSim::kName))
            if (record.value("event", "") == event) found.push_back(std::move(record));
        return found;
    }
    static std::map<std::string, int> ShownTitles() {
        std::map<std::string, int> titles;
        for (const nlohmann::json& record : Records("shown"))
            ++titles[record.value("title", "")];
        return titles;
    }

    std::shared_ptr<platform::sim::NotificationCenterSim> center;

private:
    void Boot(platform::sim::NotificationSimSettings settings) {
        vyn::VynConfig::SetLogEnable(true);
        vyn::Excutor::Instance();
        settings.manual = true;
        settings.deviceClock = platform::sim::ParseUtcTime("2027-01-01T09:00:00Z");
        settings_ = settings;
        center = platform::sim::NotificationCenterSim::Install(settings_);
    }

    platform::sim::NotificationSimSettings settings_;
};

}  // namespace testing_support
