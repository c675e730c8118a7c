/*
 * Fills the content records from JSON and decides whether an item or mode is locked. The JSON
 * library finds the from_json overloads by argument type, so reading a mode list or a mode's
 * content converts each element of its "data" array through the overload for that record. A lock
 * combines the record's own flag with the ownership UserData holds under its Id, so changing an Id
 * loses the unlock made under the old one.
 */
#include "game/Catalogue.h"

#include <nlohmann/json.hpp>

#include "core/data/UserData.h"
#include "engine/graphics/Sprites.h"
#include "engine/resources/Resources.h"

namespace vyn::tonkle {

std::string ToString(GameMode mode) {
    switch (mode) {
        case GameMode::None:
            return "None";
        case GameMode::Mode_1:
            return "Mode_1";
        case GameMode::Mode_2_Scary:
            return "Mode_2_Scary";
    }
    // A value outside the enum, such as 7, becomes its number "7", which GameModeFromString does
    // not accept.
    return std::to_string(static_cast<int>(mode));
}

// Matches against ToString's output, case included. A new mode must join this list as well as that
// switch, or its name is not recognised.
std::optional<GameMode> GameModeFromString(const std::string& text) {
    for (GameMode mode : {GameMode::None, GameMode::Mode_1, GameMode::Mode_2_Scary})
        if (ToString(mode) == text) return mode;
    return std::nullopt;
}

// With neither an authored id nor a clip the result is empty, and the next call tries again.
const std::string& ItemInfo::Id() {
    if (id.empty() && soundClip) id = soundClip.name();
    return id;
}

bool ItemInfo::IsLocked() {
    return lockByAd && !UserData::IsOwned(Id());
}

// Clearing the flag opens this record at once; the ownership entry is what opens a copy read again
// with lockByAd true.
void ItemInfo::Unlock() {
    lockByAd = false;
    UserData::SetOwned(Id());
}

const std::string& ModeInfo::Id() {
    if (id.empty()) id = ToString(mode);
    return id;
}

bool ModeInfo::IsLocked() {
    return lockByAd && !UserData::IsOwned(Id());
}

void ModeInfo::Unlock() {
    lockByAd = false;
    UserData::SetOwned(Id());
}

// The pointer leads into the data vector, so it must not be kept across a change to that list.
ModeInfo* ModeData::GetModeInfo(GameMode mode) {
    for (ModeInfo& info : data)
        if (info.mode == mode) return &info;
    return nullptr;
}

namespace {
// An absent key and a value that is not a string both read as empty text.
std::string Text(const nlohmann::json& json, const char* key) {
    return json.contains(key) && json.at(key).is_string() ? json.at(key).get<std::string>() : std::string();
}

// An omitted mode means Mode_1, but an unknown name throws, so a misspelling cannot pass as the
// default.
GameMode Mode(const nlohmann::json& json) {
    const std::string text = Text(json, "mode");
    if (text.empty()) return GameMode::Mode_1;
    std::optional<GameMode> mode = GameModeFromString(text);
    if (!mode) throw std::invalid_argument("unknown mode '" + text + "'");
    return *mode;
}

// A named resource that the record needs but that is missing leaves the field absent; the
// screens show what they can without it.
engine::SpriteRef SpriteAt(const nlohmann::json& json, const char* key) {
    const std::string path = Text(json, key);
    return path.empty() ? nullptr : engine::Sprites::Load(path);
}
engine::TemplateRef TemplateAt(const nlohmann::json& json, const char* key) {
    const std::string path = Text(json, key);
    return path.empty() ? nullptr : engine::Resources::LoadTemplate(path);
}
}  // namespace

void from_json(const nlohmann::json& json, ItemInfo& item) {
    // Unlike Text, value() falls back only when the key is absent; a value of the wrong type
    // throws.
    item.lockByAd = json.value("lockByAd", false);
    item.waitForEndSound = json.value("waitForEndSound", true);
    const std::string clip = Text(json, "soundClip");
    item.soundClip = clip.empty() ? engine::ClipAsset() : engine::Resources::FindClip(clip);
    item.icon = SpriteAt(json, "icon");
    item.prefab = TemplateAt(json, "prefab");
    item.animSizeScale = json.value("animSizeScale", 0.005f);
    item.animTimeScale = json.value("animTimeScale", 1.0f);
    item.id = Text(json, "id");
}

void from_json(const nlohmann::json& json, ModeInfo& info) {
    info.mode = Mode(json);
    info.lockByAd = json.value("lockByAd", true);
    info.defaultVisual = TemplateAt(json, "defaultVisual");
    info.avatarPrefab = TemplateAt(json, "avatarPrefab");
    info.background = SpriteAt(json, "background");
    info.containerSprite = SpriteAt(json, "containerSprite");
    info.stageSprite = SpriteAt(json, "stageSprite");
    info.podiumDefaultSprite = SpriteAt(json, "podiumDefaultSprite");
    info.podiumActiveSprite = SpriteAt(json, "podiumActiveSprite");
    info.id = Text(json, "id");
    info.name = Text(json, "name");
}

void from_json(const nlohmann::json& json, ModeData& modes) {
    modes.data = json.at("data").get<std::vector<ModeInfo>>();
}

void from_json(const nlohmann::json& json, ModeContentData& content) {
    content.mode = Mode(json);
    content.data = json.at("data").get<std::vector<ItemInfo>>();
}

}  // namespace vyn::tonkle
