/*
 * Fills the table from JSON, loading clips as it reads, and answers lookups by scanning in record
 * order.
 */
#include "audio/SoundData.h"

#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

namespace vyn {

std::shared_ptr<const engine::AudioClip> SoundData::GetSound(int eventId) const {
    for (const SoundInfo& info : data)
        if (info.eventId == eventId) return info.clip;
    return nullptr;
}

void from_json(const nlohmann::json& json, SoundData& soundData) {
    // Reading again replaces the table instead of appending to it.
    soundData.data.clear();
    if (!json.contains("data")) return;
    for (const auto& record : json.at("data")) {
        SoundInfo info;
        info.eventId = record.at("eventId").get<int>();
        // Without a clip path the record stays, with a null clip, and hides later records of the
        // same event.
        if (record.contains("clip") && record.at("clip").is_string())
            info.clip = engine::Resources::LoadClip(record.at("clip").get<std::string>());
        soundData.data.push_back(std::move(info));
    }
}

}  // namespace vyn
