#pragma once
// The table from interface sound event numbers to clips, loaded from "SoundData/SoundData".
// In the data asset each record names its clip by resource path ({"eventId": 1, "clip": "Sounds/click"}).
// Main thread only.
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/SingletonScriptable.h"
#include "engine/audio/AudioClip.h"

namespace vyn {

struct SoundInfo {
    int eventId = 0;
    std::shared_ptr<const engine::AudioClip> clip;
};

class SoundData : public SingletonResourcesScriptable<SoundData> {
public:
    std::vector<SoundInfo> data;

    // The clip of the first record for the event; absent when there is none.
    std::shared_ptr<const engine::AudioClip> GetSound(int eventId) const;

protected:
    void Initialize() override {}
};

void from_json(const nlohmann::json& json, SoundData& soundData);

}  // namespace vyn
