#pragma once
// What a property test draws for one simulated ad network: its seed, fill and failure rates, the
// rates of each SDK fault, its ad and load times and the fault forced first; how it prints in a
// failing schedule, and the simulator settings it stands for.
#include <rapidcheck.h>

#include <cstddef>
#include <cstdint>
#include <ostream>

#include <fmt/format.h>

#include "platform/ads/sim/AdSimCore.h"

namespace property_test {

using platform::sim::AdFault;

struct NetworkSchedule {
    std::uint64_t seed = 1;
    double fillRate = 1;
    double loadErrorRate = 0;
    double showFailureRate = 0;
    double duplicate = 0;
    double drop = 0;
    double afterDestroy = 0;
    double whilePaused = 0;
    int adSeconds = 5;
    int loadMillis = 1000;
    AdFault forced = AdFault::None;
};

inline void showValue(const NetworkSchedule& n, std::ostream& os) {
    os << fmt::format(
        "{{seed {} fill {} loadError {} showFailure {} duplicate {} drop {} afterDestroy {} whilePaused {} "
        "adSeconds {} loadMillis {} forced {}}}",
        n.seed, n.fillRate, n.loadErrorRate, n.showFailureRate, n.duplicate, n.drop, n.afterDestroy,
        n.whilePaused, n.adSeconds, n.loadMillis, platform::sim::ToString(n.forced));
}

inline rc::Gen<AdFault> GenFault() {
    return rc::gen::element(AdFault::None, AdFault::Duplicate, AdFault::Drop, AdFault::AfterDestroy,
                            AdFault::WhilePaused);
}

// `clean` weighs the fault-free choice of each rate against the faulty ones (2 and 1);
// `partialFill` adds a fill rate of 0.3. Every choice is drawn whatever the generation size
// (rapidcheck's inRange narrows with it).
inline rc::Gen<NetworkSchedule> GenNetwork(std::size_t clean, bool partialFill) {
    return rc::gen::exec([clean, partialFill] {
        NetworkSchedule n;
        n.seed = *rc::gen::resize(rc::kNominalSize, rc::gen::inRange<std::uint64_t>(1, 1'000'000'000));
        n.fillRate = partialFill
                         ? *rc::gen::weightedElement<double>({{clean, 1.0}, {2, 0.7}, {1, 0.3}, {1, 0.0}})
                         : *rc::gen::weightedElement<double>({{clean, 1.0}, {2, 0.7}, {1, 0.0}});
        n.loadErrorRate = *rc::gen::weightedElement<double>({{clean, 0.0}, {2, 0.2}, {1, 0.6}});
        n.showFailureRate = *rc::gen::weightedElement<double>({{clean, 0.0}, {2, 0.3}, {1, 1.0}});
        n.duplicate = *rc::gen::element(0.0, 0.2, 0.6);
        n.drop = *rc::gen::element(0.0, 0.2, 0.6);
        n.afterDestroy = *rc::gen::element(0.0, 0.5, 1.0);
        n.whilePaused = *rc::gen::element(0.0, 0.5, 1.0);
        n.adSeconds = *rc::gen::element(5, 0, 2);
        n.loadMillis = *rc::gen::element(1000, 0, 3000);
        n.forced = *GenFault();
        return n;
    });
}

// The simulator in manual mode with the network's choices; its test ads drawn on the screen,
// where the test sees them go up.
inline platform::sim::AdSimSettings SimSettings(const NetworkSchedule& n, double initSeconds) {
    platform::sim::AdSimSettings s;
    s.manual = true;
    s.seed = n.seed;
    s.initSeconds = initSeconds;
    s.loadSeconds = n.loadMillis / 1000.0;
    s.fillRate = n.fillRate;
    s.loadErrorRate = n.loadErrorRate;
    s.showFailureRate = n.showFailureRate;
    s.adSeconds = n.adSeconds;
    s.faults = {.duplicate = n.duplicate,
                .drop = n.drop,
                .afterDestroy = n.afterDestroy,
                .whilePaused = n.whilePaused};
    s.overlay = true;
    return s;
}

}  // namespace property_test
