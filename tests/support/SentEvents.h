#pragma once
// Readers for what the tracking facade sent in the current run (Tracking::Sent(), kept while
// recording is on; TrackingRecording.cpp switches it on for every framework and game test): the
// events of one name, their count, and one parameter as text or as a number. User properties are
// in the list too, under the property's name with the value as "value". Main thread only.
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "World.h"
#include "analytics/ParameterBuilder.h"
#include "analytics/Tracking.h"
#include "engine/resources/Resources.h"

namespace testing_support {

using SentEvent = vyn::api::analytics::Tracking::SentEvent;
// A parameter and its text form, for matching: {"placement", "home"}, {"canshow", "True"}.
using SentPair = std::pair<std::string_view, std::string_view>;

inline const std::vector<SentEvent>& SentList() {
    return vyn::api::analytics::Tracking::Sent();
}

// The parameter's text form (texts as they are, flags as True or False, numbers in decimal);
// none when the event does not carry it.
inline std::optional<std::string> SentText(const SentEvent& event, std::string_view parameter) {
    const vyn::api::analytics::ParameterValue* value = event.parameters.Find(parameter);
    if (!value) return std::nullopt;
    return vyn::api::analytics::ToText(*value);
}

// The parameter as a number when it is sent as one (a text or a flag gives none).
inline std::optional<double> SentNumber(const SentEvent& event, std::string_view parameter) {
    const vyn::api::analytics::ParameterValue* value = event.parameters.Find(parameter);
    if (!value) return std::nullopt;
    return std::visit(
        [](const auto& held) -> std::optional<double> {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::string> || std::is_same_v<Held, bool>) {
                return std::nullopt;
            } else {
                return static_cast<double>(held);
            }
        },
        *value);
}

// Whether the parameter is sent as a text (not as a number or a flag).
inline bool SentAsText(const SentEvent& event, std::string_view parameter) {
    const vyn::api::analytics::ParameterValue* value = event.parameters.Find(parameter);
    return value && std::holds_alternative<std::string>(*value);
}

// Whether the event carries every pair of `with`, compared in text form.
inline bool SentHas(const SentEvent& event, std::initializer_list<SentPair> with) {
    for (const auto& [parameter, text] : with) {
        const std::optional<std::string> sent = SentText(event, parameter);
        if (!sent || *sent != text) return false;
    }
    return true;
}

// The events named `name` from position `from` of the run's list on, in order.
inline std::vector<const SentEvent*> SentNamed(std::string_view name, std::size_t from = 0) {
    std::vector<const SentEvent*> found;
    const std::vector<SentEvent>& sent = SentList();
    for (std::size_t i = from; i < sent.size(); ++i)
        if (sent[i].name == name) found.push_back(&sent[i]);
    return found;
}

// How many events named `name` carrying every pair of `with` were sent in this run.
inline int SentCount(std::string_view name, std::initializer_list<SentPair> with = {}) {
    int n = 0;
    for (const SentEvent& event : SentList())
        n += event.name == name && SentHas(event, with) ? 1 : 0;
    return n;
}

// How many events whose names start with `prefix` were sent in this run.
inline int SentCountStartingWith(std::string_view prefix) {
    int n = 0;
    for (const SentEvent& event : SentList())
        n += event.name.starts_with(prefix) ? 1 : 0;
    return n;
}

// The first and the latest event named `name`; none when there is none.
inline const SentEvent* FirstSent(std::string_view name) {
    for (const SentEvent& event : SentList())
        if (event.name == name) return &event;
    return nullptr;
}
inline const SentEvent* LastSent(std::string_view name) {
    const std::vector<SentEvent>& sent = SentList();
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

// The names sent from position `from` on, in order; with `only`, just those starting with one of
// its prefixes.
inline std::vector<std::string> SentNames(std::size_t from = 0,
                                          std::initializer_list<std::string_view> only = {}) {
    std::vector<std::string> names;
    const std::vector<SentEvent>& sent = SentList();
    for (std::size_t i = from; i < sent.size(); ++i) {
        bool wanted = only.size() == 0;
        for (std::string_view prefix : only)
            wanted = wanted || sent[i].name.starts_with(prefix);
        if (wanted) names.push_back(sent[i].name);
    }
    return names;
}

// For a test with content of its own: registers the shipped tracking settings and event
// catalogue, without which every operation that names an event from the catalogue fails.
inline void RegisterShippedTrackingAssets() {
    for (const std::string asset : {"TrackingSettings/TrackingSettings", "TrackingEvent/TrackingEvent"}) {
        const std::filesystem::path file =
            std::filesystem::path(TONKLE_CONTENT_DIR) / "Resources" / (asset + ".json");
        engine::Resources::RegisterData(asset, nlohmann::json::parse(ReadFileText(file)));
    }
}

}  // namespace testing_support
