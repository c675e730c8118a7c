#pragma once
// The parameters of one analytics event: an insertion-ordered map from parameter name to a value
// of one of the types the services take. The first value given for a name stays; an empty name
// or an absent value adds nothing. Main thread only, like the facade that fills it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vyn::api::analytics {

using ParameterValue =
    std::variant<std::string, bool, std::int32_t, std::int64_t, std::uint64_t, float, double>;

// The value's text form: texts as they are, flags as True or False, numbers in their shortest
// decimal form that reads back the same.
std::string ToText(const ParameterValue& value);

class ParameterBuilder {
public:
    using Entry = std::pair<std::string, ParameterValue>;
    using Map = std::vector<Entry>;

    static ParameterBuilder Create() { return {}; }
    static ParameterBuilder Create(std::string_view paraName, std::optional<ParameterValue> paraValue) {
        ParameterBuilder builder;
        builder.Add(paraName, std::move(paraValue));
        return builder;
    }

    // Adds the pair unless the name is empty, the value absent or the name already present.
    ParameterBuilder& Add(std::string_view parameterName, std::optional<ParameterValue> parameterValue);
    // Text values are spelled out so that a literal is a text, never a flag.
    ParameterBuilder& Add(std::string_view parameterName, const char* parameterValue) {
        return Add(parameterName, ParameterValue(std::string(parameterValue)));
    }
    ParameterBuilder& Add(std::string_view parameterName, std::string_view parameterValue) {
        return Add(parameterName, ParameterValue(std::string(parameterValue)));
    }
    ParameterBuilder& Add(std::string_view parameterName, const std::string& parameterValue) {
        return Add(parameterName, ParameterValue(parameterValue));
    }

    // The map itself, and a copy with every value in its text form, in the same order.
    const Map& BuildDictObject() const { return parameters; }
    std::vector<std::pair<std::string, std::string>> BuildDictString() const;
    // "(name=value), (name=value)"; empty text for an empty map.
    std::string ToString() const;

    bool Contains(std::string_view parameterName) const;
    // The value under `parameterName`; none when absent.
    const ParameterValue* Find(std::string_view parameterName) const;
    std::size_t Count() const { return parameters.size(); }
    bool Empty() const { return parameters.empty(); }
    void Clear() { parameters.clear(); }

private:
    Map parameters;
};

}  // namespace vyn::api::analytics
