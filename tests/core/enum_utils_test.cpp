/*
 * Draws random values of an enum many times and checks which ones come up. The declared values are
 * listed in a specialization of EnumValues, which the draws without a list rely on, while other
 * draws take an explicit span. Both forms are run with a generator passed in and with the engine's
 * shared one. An empty span is the case where the result need not be a declared value.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <vector>

#include "core/EnumUtils.h"

// Values away from zero, so that a draw of an undeclared value (0, or an index) shows.
enum class Suit { Clubs = 3, Hearts = 7, Spades = -2 };

// The list of values has to be kept in step with the enum by hand, and the specialization must be
// declared before the first draw that uses it.
template <>
struct vyn::EnumValues<Suit> {
    static constexpr std::array values{Suit::Clubs, Suit::Hearts, Suit::Spades};
};

namespace {

using vyn::EnumUtils;

TEST(EnumUtils, EveryDeclaredValueIsDrawnAndNothingElse) {
    std::mt19937 generator(7);
    std::map<Suit, int> drawn;
    for (int i = 0; i < 300; ++i)
        ++drawn[EnumUtils::GetRandomEnumValue<Suit>(generator)];
    ASSERT_EQ(drawn.size(), 3u) << "only declared values, each of them";
    for (auto [suit, count] : drawn)
        EXPECT_GT(count, 50) << static_cast<int>(suit);  // about 100 each

    // An explicit list replaces the declared values, so Clubs must not turn up.
    const std::vector<Suit> some = {Suit::Hearts, Suit::Spades};
    std::map<Suit, int> fromList;
    for (int i = 0; i < 100; ++i)
        ++fromList[EnumUtils::GetRandomEnumValue<Suit>(std::span<const Suit>(some), generator)];
    EXPECT_EQ(fromList.size(), 2u);
    EXPECT_EQ(fromList.count(Suit::Clubs), 0u);
}

TEST(EnumUtils, TheEnginesGeneratorReachesEveryValueToo) {
    // This generator is shared state, seeded here so that the draws do not depend on what ran
    // earlier.
    engine::Random::InitState(11);
    std::map<Suit, int> drawn;
    for (int i = 0; i < 300; ++i)
        ++drawn[EnumUtils::GetRandomEnumValue<Suit>()];
    EXPECT_EQ(drawn.size(), 3u);
}

// Suit{} is the value 0, which Suit does not declare, so a caller with a possibly empty list must
// expect a value outside the enum's names.
TEST(EnumUtils, NoValuesGiveTheDefaultValue) {
    std::mt19937 generator(1);
    EXPECT_EQ(EnumUtils::GetRandomEnumValue<Suit>(std::span<const Suit>(), generator), Suit{});
    EXPECT_EQ(EnumUtils::GetRandomEnumValue<Suit>(std::span<const Suit>()), Suit{});
}

}  // namespace
