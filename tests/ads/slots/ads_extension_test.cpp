// Ad sizes from the MAX SDK's screen density, clamped for small and large densities.
#include <gtest/gtest.h>

#include <vector>

#include "SlotTest.h"
#include "ads/AdsExtension.h"

namespace {

using vyn::api::ads::AdsExtension;

class Density : public slot_test::SlotTest {};

struct DensityCase {
    float density;
    float clamped;  // density × f(density)
};

TEST_F(Density, TheClampedDensityScalesSmallScreensUpAndLargeScreensDown) {
    const std::vector<DensityCase> cases = {
        {0.75f, 1.5f},                   // f = 2.0 below 1
        {1, 2},        {1.5f, 2.475f},   // f = 1.65
        {2, 2.6f},     {2.5f, 2.5375f},  // f = 1.015
        {3, 2.19f},    {4, 2.92f},       // f = 0.73 from 3 on
    };
    for (const DensityCase& c : cases) {
        SCOPED_TRACE(c.density);
        maxSdk->density = c.density;
        EXPECT_FLOAT_EQ(AdsExtension::GetScreenDensity(false), c.density);
        EXPECT_NEAR(AdsExtension::GetScreenDensity(true), c.clamped, 1e-5);
    }
}

TEST_F(Density, PixelsComeFromTheClampedDensityAndDpFromTheUnclampedOne) {
    maxSdk->density = 2;
    EXPECT_EQ(AdsExtension::DpToPixel(50), 130);
    EXPECT_EQ(AdsExtension::DpToPixel(50.5f), 131);  // 131.3, truncated
    EXPECT_EQ(AdsExtension::DpToPixel(300, 250), (engine::Vector2{780, 650}));
    EXPECT_EQ(AdsExtension::PixelToDp(151), 75);
}

}  // namespace
