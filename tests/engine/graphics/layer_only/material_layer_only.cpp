// Built against the graphics layer alone (tests/engine/graphics/extra.cmake): what the layer's
// headers declare must be defined in the layer, not in a layer above it.
#include <gtest/gtest.h>

#include "engine/graphics/Material.h"

namespace {

TEST(MaterialOnItsOwn, ReadsThePropertiesItWasGivenAndZeroForOthers) {
    engine::Material material(engine::Shader::Greyscale, "Locked");
    EXPECT_FALSE(material.HasProperty("_Glow"));
    EXPECT_FLOAT_EQ(material.GetFloat("_Glow"), 0);
    material.SetFloat("_Glow", 0.75f);
    EXPECT_TRUE(material.HasProperty("_Glow"));
    EXPECT_FLOAT_EQ(material.GetFloat("_Glow"), 0.75f);
    EXPECT_FLOAT_EQ(material.GetFloat("_glow"), 0) << "names are exact";
    EXPECT_EQ(material.color(), engine::Color::white());
    EXPECT_EQ(material.shader(), engine::Shader::Greyscale);
    EXPECT_EQ(material.name(), "Locked");
}

}  // namespace
