/*
 * Checks what reaches the simulated motor when the app asks for a vibration. Requests go through
 * the Vibrator interface, and the simulator writes a journal record for each pulse the described
 * device would make; the tests compare those records. Bad requests are told apart from requests a
 * device simply cannot carry out: the former log an error, the latter stay silent. The device is
 * described by settings that come from code or a file and can be changed while it is installed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "SimTest.h"
#include "platform/vibrator/sim/VibratorSim.h"

using platform::Vibrator;
using platform::sim::VibratorSim;
using platform::sim::VibratorSimSettings;

namespace {

class VibratorSimTest : public sim_test::SimTest {
protected:
    // The installed vibrator is global, so it is removed here to keep one test's device out of the
    // next.
    ~VibratorSimTest() override { Vibrator::Install(nullptr); }

    static std::vector<nlohmann::json> Pulses() { return platform::sim::ReadJournal(VibratorSim::kName); }
};

TEST_F(VibratorSimTest, WithoutAnInstalledSimulatorThereIsNoMotor) {
    EXPECT_FALSE(Vibrator::Get()->HasVibrator());
    // Get() gives a usable object even when nothing is installed. Its pulse goes nowhere, which
    // the empty journal at the end confirms.
    Vibrator::Get()->OneShot(100, Vibrator::kDefaultAmplitude);
    const auto simulator = VibratorSim::Install({});
    EXPECT_EQ(Vibrator::Get(), simulator);
    EXPECT_TRUE(Vibrator::Get()->HasVibrator());
    Vibrator::Install(nullptr);
    EXPECT_FALSE(Vibrator::Get()->HasVibrator());
    EXPECT_TRUE(Pulses().empty());
}

TEST_F(VibratorSimTest, PulsesAreJournalledAsTheDeviceWouldMakeThem) {
    struct Case {
        const char* what;
        VibratorSimSettings device;
        std::function<void(Vibrator&)> request;
        std::optional<nlohmann::json> pulse;  // absent: the device does not vibrate
        bool refused = false;                 // logged as a bad request
    };
    // Returns a request to be run later, with both values captured by copy because they are gone
    // once this helper returns.
    const auto oneShot = [](std::int64_t ms, int amplitude) {
        return [ms, amplitude](Vibrator& v) { v.OneShot(ms, amplitude); };
    };
    const auto pulse = [](std::int64_t ms, int amplitude) {
        return nlohmann::json{{"effect", "oneShot"}, {"milliseconds", ms}, {"amplitude", amplitude}};
    };
    const VibratorSimSettings full{true, true}, noAmplitude{true, false}, noMotor{false, false};
    // A length must be above 0, and the amplitudes 0 and 256 are refused while -1 asks for the
    // default. Without amplitude control a valid 200 is journalled as -1. Arguments are checked
    // before the motor is considered, so a zero length is an error even on a device that has none.
    const Case cases[] = {
        {"default amplitude", full, oneShot(100, -1), pulse(100, -1)},
        {"chosen amplitude", full, oneShot(30, 200), pulse(30, 200)},
        {"amplitude ignored without control", noAmplitude, oneShot(30, 200), pulse(30, -1)},
        {"default vibration", full, [](Vibrator& v) { v.VibrateDefault(); },
         nlohmann::json{{"effect", "default"}}},
        {"no motor, one-shot", noMotor, oneShot(100, -1), std::nullopt},
        {"no motor, default", noMotor, [](Vibrator& v) { v.VibrateDefault(); }, std::nullopt},
        {"zero length", full, oneShot(0, -1), std::nullopt, true},
        {"negative length", full, oneShot(-5, -1), std::nullopt, true},
        {"amplitude 0", full, oneShot(10, 0), std::nullopt, true},
        {"amplitude 256", full, oneShot(10, 256), std::nullopt, true},
        {"bad length without a motor", noMotor, oneShot(0, -1), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log_.Clear();
        // The journal keeps the pulses of earlier cases, so each case checks the growth: one
        // record more, or none.
        const size_t before = Pulses().size();
        c.request(*VibratorSim::Install(c.device));
        const auto pulses = Pulses();
        ASSERT_EQ(pulses.size(), before + (c.pulse ? 1 : 0));
        if (c.pulse) {
            nlohmann::json written = pulses.back();
            EXPECT_TRUE(written.contains("time"));
            // Its presence is checked above, but its value changes with every run and would spoil
            // the comparison.
            written.erase("time");
            EXPECT_EQ(written, *c.pulse);
        }
        EXPECT_EQ(log_.CountOfType(engine::LogType::Error), c.refused ? 1 : 0);
    }
}

TEST_F(VibratorSimTest, TheSettingsFileDescribesTheDeviceAndATestCanChangeIt) {
    WriteFile("vibrator.json", R"({"hasVibrator": true, "hasAmplitudeControl": false})");
    const auto device = VibratorSim::Install(VibratorSimSettings::Load());
    EXPECT_TRUE(Vibrator::Get()->HasVibrator());
    EXPECT_FALSE(Vibrator::Get()->HasAmplitudeControl());

    // Takes effect on the installed device at once: 128 is journalled as asked, not as the
    // default. With the motor then switched off, the second request leaves no record, so one pulse
    // remains.
    device->SetHasAmplitudeControl(true);
    Vibrator::Get()->OneShot(20, 128);
    device->SetHasVibrator(false);
    Vibrator::Get()->OneShot(20, 128);
    ASSERT_EQ(Pulses().size(), 1u);
    EXPECT_EQ(Pulses()[0]["amplitude"], 128);
    EXPECT_EQ(Problems(), 0);

    // The number 0 is not accepted as false. Only the setting with the wrong type falls back to
    // its default; the other one is still read from the same file.
    WriteFile("vibrator.json", R"({"hasVibrator": 0, "hasAmplitudeControl": false})");
    const VibratorSimSettings bad = VibratorSimSettings::Load();
    EXPECT_TRUE(bad.hasVibrator) << "a wrong type keeps the default";
    EXPECT_FALSE(bad.hasAmplitudeControl) << "the good setting still counts";
    EXPECT_TRUE(log_.Contains(R"("hasVibrator" must be true or false; using true)"));
}

}  // namespace
