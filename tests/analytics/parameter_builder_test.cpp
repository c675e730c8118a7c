/*
 * Pins down how the builder collects named, typed values and turns them into text. Add keeps
 * insertion order and returns the builder itself, so calls chain even when nothing is stored. The
 * built lists and ToString give the pairs back in that order, with the values in the text forms of
 * ToText.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/ParameterBuilder.h"

using vyn::api::analytics::ParameterBuilder;
using vyn::api::analytics::ParameterValue;
using vyn::api::analytics::ToText;

namespace {

using Texts = std::vector<std::pair<std::string, std::string>>;

TEST(ParameterBuilder, TheFirstValueForANameStays) {
    ParameterBuilder builder;
    // The name is taken after the first call, so neither the value nor its type changes: std::get
    // would throw if the text "five" had replaced the int32.
    builder.Add("level", std::int32_t{3}).Add("level", std::int32_t{5}).Add("level", "five");
    ASSERT_EQ(builder.Count(), 1u);
    EXPECT_EQ(std::get<std::int32_t>(*builder.Find("level")), 3);
}

TEST(ParameterBuilder, AnAbsentValueOrAnEmptyNameAddsNothingButStillChains) {
    ParameterBuilder builder;
    builder.Add("placement", "home");
    EXPECT_EQ(&builder.Add("score", std::nullopt), &builder);
    EXPECT_EQ(&builder.Add("", std::int32_t{1}), &builder);
    EXPECT_EQ(&builder.Add("", "text"), &builder);
    EXPECT_EQ(builder.BuildDictString(), (Texts{{"placement", "home"}}));

    builder.Add("reason", "");
    EXPECT_EQ(builder.BuildDictString(), (Texts{{"placement", "home"}, {"reason", ""}}))
        << "an empty text is a value";
}

TEST(ParameterBuilder, CreateWithAnEmptyNameIsEmpty) {
    EXPECT_TRUE(ParameterBuilder::Create("", ParameterValue(std::string("home"))).Empty());
    EXPECT_TRUE(ParameterBuilder::Create("placement", std::nullopt).Empty());
    EXPECT_EQ(ParameterBuilder::Create("placement", ParameterValue(std::string("home"))).ToString(),
              "(placement=home)");
}

TEST(ParameterBuilder, TextLiteralsAreTextsNotFlags) {
    ParameterBuilder builder;
    // A character pointer converts to bool by a standard conversion, which overload resolution
    // ranks above the user-defined one to std::string, so a literal could easily end up stored as
    // true.
    builder.Add("a", "x").Add("b", std::string_view("y")).Add("c", std::string("z"));
    for (const auto& [name, value] : builder.BuildDictObject())
        EXPECT_TRUE(std::holds_alternative<std::string>(value)) << name;
}

TEST(ParameterBuilder, ItsTextFormJoinsThePairsInOrder) {
    EXPECT_EQ(ParameterBuilder().ToString(), "");
    EXPECT_EQ(ParameterBuilder::Create("level", std::int32_t{3}).ToString(), "(level=3)");
    ParameterBuilder two;
    two.Add("placement", "home").Add("canshow", true);
    EXPECT_EQ(two.ToString(), "(placement=home), (canshow=True)");
}

TEST(ParameterBuilder, EveryValueTypeHasItsTextForm) {
    // The 64-bit cases lie outside the int32 range, so a narrowing would show. 0.1f must be
    // written with float precision: widened to double it would read 0.10000000149011612.
    const std::pair<ParameterValue, std::string> cases[] = {
        {std::string("home"), "home"},
        {true, "True"},
        {false, "False"},
        {std::int32_t{-3}, "-3"},
        {std::int64_t{-9'000'000'000}, "-9000000000"},
        {std::uint64_t{18'446'744'073'709'551'615u}, "18446744073709551615"},
        {0.5, "0.5"},
        {1.5f, "1.5"},
        {0.1f, "0.1"},
        {0.0015, "0.0015"},
    };
    ParameterBuilder builder;
    Texts expected;
    int n = 0;
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(ToText(value), text);
        // The names p0 to p9 are distinct because the builder drops a value whose name it already
        // holds.
        const std::string name = "p" + std::to_string(n++);
        builder.Add(name, value);
        expected.emplace_back(name, text);
    }
    EXPECT_EQ(builder.BuildDictString(), expected) << "in insertion order";
}

}  // namespace
