#pragma once
// The ad slot tests' fixture: a headless engine with the scheduler started and the two fake SDKs
// installed (the default devices put back afterwards), and a journal of the slot callbacks.
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "FakeAdSdks.h"
#include "World.h"
#include "ads/slots/AdSlot.h"
#include "core/Excutor.h"
#include "engine/core/Application.h"

namespace slot_test {

class SlotTest : public testing_support::World {
protected:
    SlotTest() {
        platform::gma::MobileAds::Install(mobileAds);
        platform::max::MaxSdk::Install(maxSdk);
        vyn::Excutor::Instance();
        Step();  // the scheduler's component starts
    }
    ~SlotTest() override {
        platform::gma::MobileAds::Install(nullptr);
        platform::max::MaxSdk::Install(nullptr);
    }

    // Frames enough for handed-over callbacks and what they schedule at the next pass to run.
    void Settle() { Step(6); }
    // Runs frames until `done` holds, at most `seconds` of virtual time; whether it held.
    template <class Done>
    bool RunUntil(Done done, double seconds) {
        const double end = engine::Time::realtimeAsDouble() + seconds;
        while (!done() && engine::Time::realtimeAsDouble() < end)
            Step();
        return done();
    }
    void SetScreen(int width, int height, float dpi) {
        engine::Screen::Configure(
            {width, height, dpi, {0, 0, static_cast<float>(width), static_cast<float>(height)}});
    }

    // Records every slot callback of `slot` as a line in `journal`.
    void Watch(vyn::api::ads::AdSlot& slot) {
        slot.onAdLoaded = [this] { journal.push_back("loaded"); };
        slot.onAdDisplayed = [this] { journal.push_back("displayed"); };
        slot.onAdClicked = [this] { journal.push_back("clicked"); };
        slot.onAdFailedToLoad = [this](vyn::api::ads::AdSlotFormat format, const std::string& error) {
            journal.push_back(fmt::format("failedToLoad {0} {1}", ToString(format), error));
        };
        slot.onAdFailedToShow = [this](vyn::api::ads::AdSlotFormat format, const std::string& error) {
            journal.push_back(fmt::format("failedToShow {0} {1}", ToString(format), error));
        };
        slot.onNewRequest = [this](bool closeAd, const std::string& placement) {
            journal.push_back(fmt::format("newRequest {0} {1}", closeAd, placement));
        };
    }
    int Seen(const std::string& line) const {
        int n = 0;
        for (const auto& entry : journal)
            n += entry == line ? 1 : 0;
        return n;
    }

    std::shared_ptr<fake_ads::FakeMobileAds> mobileAds = std::make_shared<fake_ads::FakeMobileAds>();
    std::shared_ptr<fake_ads::FakeMaxSdk> maxSdk = std::make_shared<fake_ads::FakeMaxSdk>();
    std::vector<std::string> journal;
};

}  // namespace slot_test
