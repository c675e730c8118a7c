/*
 * Keeps an event's parameters in the order they were added and turns them into text. Add checks
 * names through Contains, which relies on Find. BuildDictString and ToString both pass values
 * through ToText.
 */
#include "analytics/ParameterBuilder.h"

#include <algorithm>

#include <fmt/format.h>

namespace vyn::api::analytics {
namespace {

// A local class may not have a member template, so the visitor lives here.
struct TextVisitor {
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(bool flag) const { return flag ? "True" : "False"; }
    // Takes the remaining number types; text and bool match their own exact overloads first.
    std::string operator()(auto number) const { return fmt::to_string(number); }
};

}  // namespace

std::string ToText(const ParameterValue& value) {
    return std::visit(TextVisitor{}, value);
}

ParameterBuilder& ParameterBuilder::Add(std::string_view parameterName,
                                        std::optional<ParameterValue> parameterValue) {
    // The first value wins: after Add("id", 5), Add("id", 9) changes nothing and still returns the
    // builder for chaining.
    if (parameterName.empty() || !parameterValue || Contains(parameterName)) return *this;
    parameters.emplace_back(std::string(parameterName), std::move(*parameterValue));
    return *this;
}

std::vector<std::pair<std::string, std::string>> ParameterBuilder::BuildDictString() const {
    std::vector<std::pair<std::string, std::string>> texts;
    texts.reserve(parameters.size());
    for (const auto& [name, value] : parameters)
        texts.emplace_back(name, ToText(value));
    return texts;
}

std::string ParameterBuilder::ToString() const {
    std::string text;
    for (const auto& [name, value] : parameters) {
        if (!text.empty()) text += ", ";
        text += fmt::format("({0}={1})", name, ToText(value));
    }
    return text;
}

bool ParameterBuilder::Contains(std::string_view parameterName) const {
    return Find(parameterName) != nullptr;
}

const ParameterValue* ParameterBuilder::Find(std::string_view parameterName) const {
    auto found = std::find_if(parameters.begin(), parameters.end(),
                              [&](const Entry& entry) { return entry.first == parameterName; });
    // The pointer goes into the vector, so a later Add or Clear may leave it dangling.
    return found == parameters.end() ? nullptr : &found->second;
}

}  // namespace vyn::api::analytics
