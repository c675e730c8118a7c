#pragma once
// The local reminders: their records (`Time`, `NotifyInfo`) and the data asset that lists them,
// "LocalNotifyData/LocalNotifyData", made in the editor (content/Resources/LocalNotifyData/).
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/data/TimeSpan.h"

namespace vyn::api::notifications {

struct Time {
    std::int32_t days = 0;
    std::int32_t hours = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;

    core::data::TimeSpan ToTimeSpan() const;
};

// One reminder.
struct NotifyInfo {
    std::int32_t id = 0;  // names the entry; the scheduling does not use it
    std::string title;
    Time waitingTime;                   // from leaving the game to the notification
    Time repeatTime;                    // zero: shown once
    std::vector<std::string> contents;  // one is picked for each scheduling

    // A title or at least one content.
    bool IsNotNull() const;
    // One of the contents, drawn uniformly from the engine's seeded generator; empty without any.
    std::string GetRandomContent() const;
};

class LocalNotifyData {
public:
    static constexpr const char* kResourcePath = "LocalNotifyData/LocalNotifyData";

    // The asset, loaded once; absent (after "File not found at Resources/LocalNotifyData/
    // LocalNotifyData" in the engine's error log) when it is not in the resources.
    static LocalNotifyData* Instance();

    const std::vector<NotifyInfo>& Data() const { return data; }

    std::vector<NotifyInfo> data;
};

// Fields the asset leaves out keep their defaults; a field of the wrong type refuses the asset
// (reported by the resource loader).
void from_json(const nlohmann::json& json, Time& time);
void from_json(const nlohmann::json& json, NotifyInfo& info);
void from_json(const nlohmann::json& json, LocalNotifyData& asset);

}  // namespace vyn::api::notifications
