// The texts of the ad enumerations, which log tags and ad events carry.
#include <gtest/gtest.h>

#include <string>

#include "ads/settings/BannerSize.h"
#include "core/AdSlotFormat.h"
#include "core/Mediation.h"

using vyn::api::ads::AdSlotFormat;
using vyn::api::ads::BannerSize;

namespace {

// The array is indexed by the enumerator's number, so the formats must run from None = 0 to Native
// = 7 without a gap and in this order.
TEST(AdNames, EveryValueReadsAsItsMemberNameAndOthersAsTheirNumber) {
    const std::string formats[] = {"None",   "AOA",         "Banner", "Inter",
                                   "Reward", "RewardInter", "MRec",   "Native"};
    // An assertion that ends the test, because with more values than names the loop would read
    // past the array.
    ASSERT_EQ(vyn::EnumValues<AdSlotFormat>::values.size(), std::size(formats));
    for (AdSlotFormat format : vyn::EnumValues<AdSlotFormat>::values)
        EXPECT_EQ(ToString(format), formats[static_cast<int>(format)]);
    EXPECT_EQ(ToString(static_cast<AdSlotFormat>(9)), "9");

    EXPECT_EQ(ToString(Mediation::admob), "admob");
    EXPECT_EQ(ToString(Mediation::ironSource), "ironSource");
    EXPECT_EQ(ToString(Mediation::appLovin), "appLovin");
    // Zero belongs to no Mediation member, so it prints as a number, just as 9 does for the
    // formats.
    EXPECT_EQ(ToString(static_cast<Mediation>(0)), "0");
    EXPECT_EQ(static_cast<int>(Mediation::appLovin), 3);
}

TEST(AdNames, BannerSizesReadBackFromTheirNames) {
    for (BannerSize size : vyn::EnumValues<BannerSize>::values)
        EXPECT_EQ(vyn::api::ads::BannerSizeFromString(ToString(size)), size) << ToString(size);
    EXPECT_EQ(ToString(BannerSize::IABBanner_468x60), "IABBanner_468x60");
    // A spelling that matches no member gives an empty optional, not a default size.
    EXPECT_EQ(vyn::api::ads::BannerSizeFromString("adaptivebanner"), std::nullopt);
}

}  // namespace
