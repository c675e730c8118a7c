#pragma once
// The game's settings asset ("GameData/GameData"): the mode list, which content variant to use
// (the locked one or not), and the two forced-interstitial cappings. The last three may be
// overridden by remote configuration; `OnRemoteConfigFetched` is raised once "use_lock_data"
// has arrived. Main thread only.
#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "core/SingletonScriptable.h"
#include "game/Catalogue.h"

namespace vyn {

class GameData : public SingletonResourcesScriptable<GameData> {
public:
    std::shared_ptr<tonkle::ModeData> ModeData;
    bool UseLockData = false;
    int forceInterWhenSelectIconCapping = 5;
    int forceInterCapping = 90;

    tonkle::ModeInfo* GetMode(tonkle::GameMode mode);
    // Loads the mode's content by key ("Mode_{n}" or "Mode_{n}_Lock", n = mode + 1, decided now);
    // the callback gets none when the load failed.
    void GetMode(tonkle::GameMode mode,
                 std::function<void(std::shared_ptr<tonkle::ModeContentData>)> callback);
    static std::string ContentKey(tonkle::GameMode mode, bool useLockData);

protected:
    void Initialize() override;

private:
    void OnInitialize();
};

void from_json(const nlohmann::json& json, GameData& data);

}  // namespace vyn
