/*
 * Reads the reminder list from JSON and turns its entries into what the scheduling needs. The
 * from_json overloads are reached through the JSON library, from the asset down to each Time.
 * ToTimeSpan and GetRandomContent then supply the times and the text.
 */
#include "engagement/LocalNotifyData.h"

#include <nlohmann/json.hpp>

#include "core/DataAsset.h"
#include "engine/core/Random.h"

namespace vyn::api::notifications {

core::data::TimeSpan Time::ToTimeSpan() const {
    using core::data::TimeSpan;
    // The fields are simply added up and need not stay below 24 or 60: 1 hour and 90 minutes give
    // 2.5 hours.
    return {days * TimeSpan::kTicksPerDay + hours * TimeSpan::kTicksPerHour +
            minutes * TimeSpan::kTicksPerMinute + seconds * TimeSpan::kTicksPerSecond};
}

bool NotifyInfo::IsNotNull() const {
    return !title.empty() || !contents.empty();
}

std::string NotifyInfo::GetRandomContent() const {
    if (contents.empty()) return {};
    // The upper bound is exclusive: three contents give an index from 0 to 2. An empty list has no
    // valid index, hence the check above.
    return contents[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(contents.size())))];
}

LocalNotifyData* LocalNotifyData::Instance() {
    return LoadDataAsset<LocalNotifyData>(kResourcePath, "File not found at Resources/");
}

void from_json(const nlohmann::json& json, Time& time) {
    time.days = json.value("days", time.days);
    time.hours = json.value("hours", time.hours);
    time.minutes = json.value("minutes", time.minutes);
    time.seconds = json.value("seconds", time.seconds);
}

void from_json(const nlohmann::json& json, NotifyInfo& info) {
    info.id = json.value("id", info.id);
    info.title = json.value("title", info.title);
    if (const auto found = json.find("waitingTime"); found != json.end()) found->get_to(info.waitingTime);
    if (const auto found = json.find("repeatTime"); found != json.end()) found->get_to(info.repeatTime);
    info.contents = json.value("contents", info.contents);
}

void from_json(const nlohmann::json& json, LocalNotifyData& asset) {
    asset.data = json.value("data", asset.data);
}

}  // namespace vyn::api::notifications
