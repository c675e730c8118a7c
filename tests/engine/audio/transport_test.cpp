/*
 * Checks the arithmetic that turns the end of a sound's cycle into a grid of later boundaries. A
 * reported end sets an origin and a period, and queries then return the next grid sample, or a
 * marker when no cycle is known. The suites cover the query for one cycle, the states without a
 * cycle, and the choice between several reported ends. No audio is rendered; positions are plain
 * sample numbers.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/Transport.h"

using engine::Transport;

namespace {

constexpr std::int64_t kOrigin = 96000;
constexpr std::int64_t kPeriod = 4801;  // a multiple of nothing, so a slip of one sample shows

// The origin is kOrigin in all cases, so only the period and the queried sample vary.
struct BoundaryCase {
    std::string name;
    std::int64_t period;
    std::int64_t sample;
    std::int64_t expected;
};
void PrintTo(const BoundaryCase& c, std::ostream* os) {
    *os << c.name;
}

class TransportBoundary : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(TransportBoundary, IsTheFirstBoundaryAtOrAfterTheSample) {
    const BoundaryCase& c = GetParam();
    Transport transport;
    transport.CycleEnds(kOrigin, c.period);
    EXPECT_EQ(transport.NextBoundary(c.sample), c.expected);
}

// The grid is not extended backwards: 81597 lies exactly three periods before the origin, yet the
// answer is 96000. Past the origin the answer rounds up, so 96001 gives 100801, while a sample on
// a boundary returns itself. A million cycles of 4801 exceed 32 bits, so that case needs 64-bit
// arithmetic throughout.
INSTANTIATE_TEST_SUITE_P(
    Transport, TransportBoundary,
    ::testing::Values(
        // Up to the cycle's end the answer is that end: a restart heard before it lands on it.
        BoundaryCase{"BeforeTheFirstSample", kPeriod, -5, kOrigin},
        BoundaryCase{"MoreThanACycleBefore", kPeriod, kOrigin - 3 * kPeriod, kOrigin},
        BoundaryCase{"OneBefore", kPeriod, kOrigin - 1, kOrigin},
        BoundaryCase{"At", kPeriod, kOrigin, kOrigin},
        // After it the grid goes on at the cycle's length.
        BoundaryCase{"OneAfter", kPeriod, kOrigin + 1, kOrigin + kPeriod},
        BoundaryCase{"OneBeforeTheThird", kPeriod, kOrigin + 3 * kPeriod - 1, kOrigin + 3 * kPeriod},
        BoundaryCase{"AtTheThird", kPeriod, kOrigin + 3 * kPeriod, kOrigin + 3 * kPeriod},
        BoundaryCase{"OneAfterTheThird", kPeriod, kOrigin + 3 * kPeriod + 1, kOrigin + 4 * kPeriod},
        BoundaryCase{"AMillionCyclesOn", kPeriod, kOrigin + 1000000 * kPeriod + 1,
                     kOrigin + 1000001 * kPeriod},
        BoundaryCase{"EverySampleIsABoundary", 1, kOrigin + 77, kOrigin + 77}),
    [](const auto& info) { return info.param.name; });

TEST(Transport, KnowsNoBoundaryUntilACycleEndsAndAfterItIsCleared) {
    Transport transport;
    // Captures the transport by reference, so the same full check can be repeated after each step
    // on one object.
    auto expectNone = [&](const char* when) {
        EXPECT_FALSE(transport.HasCycle()) << when;
        EXPECT_EQ(transport.origin(), -1) << when;
        EXPECT_EQ(transport.period(), 0) << when;
        for (std::int64_t sample : {std::int64_t{-1}, std::int64_t{0}, kOrigin, kOrigin * 1000})
            EXPECT_EQ(transport.NextBoundary(sample), Transport::kNoBoundary) << when << ", at " << sample;
    };
    expectNone("new");
    // Ends with a zero or negative length must be ignored, since a period of 0 or less gives no
    // grid to step along.
    transport.CycleEnds(kOrigin, 0);
    transport.CycleEnds(kOrigin, -kPeriod);
    expectNone("after ends of sounds without length");
    // An origin of -1 is also what a transport without a cycle reports, so accepting this end
    // would blur the two states.
    transport.CycleEnds(-1, kPeriod);
    expectNone("after an end before the first sample");

    // A valid end must still be accepted after the rejected ones.
    transport.CycleEnds(kOrigin, kPeriod);
    EXPECT_TRUE(transport.HasCycle());
    EXPECT_EQ(transport.NextBoundary(0), kOrigin);
    transport.Clear();
    expectNone("cleared");
}

// Origin and period are the values expected to remain after all ends have been reported.
struct EndsCase {
    std::string name;
    std::vector<std::pair<std::int64_t, std::int64_t>> ends;  // end sample, length, in order told
    std::int64_t origin;
    std::int64_t period;
};
void PrintTo(const EndsCase& c, std::ostream* os) {
    *os << c.name;
}

class TransportEnds : public ::testing::TestWithParam<EndsCase> {};

TEST_P(TransportEnds, TheLatestCycleEndSetsTheClock) {
    const EndsCase& c = GetParam();
    Transport transport;
    for (const auto& [end, length] : c.ends)
        transport.CycleEnds(end, length);
    EXPECT_EQ(transport.origin(), c.origin);
    EXPECT_EQ(transport.period(), c.period);
    // One sample past the origin is the earliest query whose answer depends on the period, so this
    // shows that both kept values are used together.
    EXPECT_EQ(transport.NextBoundary(c.origin + 1), c.origin + c.period) << "the grid follows the kept cycle";
}

// A later end wins whatever its length; length decides only between ends on the same sample. In
// the tie case the periods 9602, 4801, 14403 and 4801 arrive in turn, and 14403 is kept. An end
// one sample older loses although its cycle is twice as long.
INSTANTIATE_TEST_SUITE_P(
    Transport, TransportEnds,
    ::testing::Values(
        EndsCase{"ALaterEndMovesOriginAndPeriod",
                 {{kOrigin, kPeriod}, {kOrigin + 192000, 192000}},
                 kOrigin + 192000,
                 192000},
        EndsCase{"AShorterCycleEndingLaterStillMovesIt",
                 {{kOrigin, 384000}, {kOrigin + 192000, 192000}},
                 kOrigin + 192000,
                 192000},
        EndsCase{"AnOlderEndIsIgnored", {{kOrigin, kPeriod}, {kOrigin - 1, 2 * kPeriod}}, kOrigin, kPeriod},
        EndsCase{"OnOneSampleTheLongerCycleIsKept",
                 {{kOrigin, 2 * kPeriod}, {kOrigin, kPeriod}, {kOrigin, 3 * kPeriod}, {kOrigin, kPeriod}},
                 kOrigin,
                 3 * kPeriod},
        EndsCase{
            "ASoundWithoutLengthChangesNothing", {{kOrigin, kPeriod}, {kOrigin + 10, 0}}, kOrigin, kPeriod}),
    [](const auto& info) { return info.param.name; });

}  // namespace
