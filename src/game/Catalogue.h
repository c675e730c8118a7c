#pragma once
// The game's content model: the modes, each mode's look and lock, and each mode's sound items.
// Records are read from the data assets; their clips, pictures and character templates are
// resolved by resource path when read, and a clip's samples are decoded when it is first played
// (SoundClip), so that only the items in play take memory. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/graphics/Sprite.h"
#include "engine/resources/ClipAsset.h"
#include "engine/world/Template.h"
#include "game/AHardData.h"

namespace vyn::tonkle {

enum class GameMode { None = -1, Mode_1 = 0, Mode_2_Scary = 1 };

// The member name, as mode identities and advertisement placements use it.
std::string ToString(GameMode mode);
std::optional<GameMode> GameModeFromString(const std::string& text);

class ItemInfo {
public:
    bool lockByAd = false;
    bool waitForEndSound = true;
    engine::ClipAsset soundClip;
    engine::SpriteRef icon;
    engine::TemplateRef prefab;
    float animSizeScale = 0.005f;
    float animTimeScale = 1;
    std::string id;

    // The identity: the author's, else the sound clip's name (kept once taken).
    const std::string& Id();
    bool IsLocked();
    float SoundLength() const { return soundClip ? soundClip.length() : 0.0f; }
    bool WaitForMe() const { return waitForEndSound; }
    const engine::SpriteRef& Icon() const { return icon; }
    const engine::TemplateRef& Prefab() const { return prefab; }
    float AnimSizeScale() const { return animSizeScale; }
    float AnimTimeScale() const { return animTimeScale; }
    // Decodes the clip on the first call (about a millisecond for a few seconds of sound).
    std::shared_ptr<const engine::AudioClip> SoundClip() const { return soundClip.Get(); }
    void Unlock();
};

class ModeInfo {
public:
    GameMode mode = GameMode::Mode_1;
    bool lockByAd = true;
    engine::TemplateRef defaultVisual;
    engine::TemplateRef avatarPrefab;
    engine::SpriteRef background;
    engine::SpriteRef containerSprite;
    engine::SpriteRef stageSprite;
    engine::SpriteRef podiumDefaultSprite;
    engine::SpriteRef podiumActiveSprite;
    std::string id;
    std::string name;  // shown on the home screen's card

    const std::string& Id();
    bool IsLocked();
    const engine::TemplateRef& Avatar() const { return avatarPrefab; }
    const engine::TemplateRef& DefaultVisual() const { return defaultVisual; }
    const engine::SpriteRef& Background() const { return background; }
    const engine::SpriteRef& ContainerSprite() const { return containerSprite; }
    const engine::SpriteRef& StageSprite() const { return stageSprite; }
    const engine::SpriteRef& PodiumSprite() const { return podiumDefaultSprite; }
    const engine::SpriteRef& PodiumActiveSprite() const { return podiumActiveSprite; }
    void Unlock();
};

// Every mode, in home-screen order.
class ModeData : public AHardData<ModeInfo> {
public:
    ModeInfo* GetModeInfo(GameMode mode);
};

// The items of one mode, in tray order.
class ModeContentData : public AHardData<ItemInfo> {
public:
    GameMode mode = GameMode::Mode_1;
};

void from_json(const nlohmann::json& json, ItemInfo& item);
void from_json(const nlohmann::json& json, ModeInfo& info);
void from_json(const nlohmann::json& json, ModeData& modes);
void from_json(const nlohmann::json& json, ModeContentData& content);

}  // namespace vyn::tonkle
