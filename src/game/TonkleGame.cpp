/*
 * Fills the engine's tables of templates, start-up hooks and scenes, so that later code can ask
 * for them by path or index. Character templates come from JSON catalogues: each entry's path and
 * group pass through a filter for duplicates into a template whose lambda assembles the object.
 * The frames are looked up inside that lambda, by names derived from the same path. The helpers
 * turn absent or malformed data into empty results, so one bad catalogue does not stop the rest of
 * the registration.
 */
#include "game/TonkleGame.h"

#include <fstream>
#include <set>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Bootstrap.h"
#include "app/InternetChecking.h"
#include "app/Transition.h"
#include "audio/SFX.h"
#include "core/Logs.h"
#include "debug/IngameLogcat.h"
#include "engagement/RatePopup.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/effects/Animation.h"
#include "engine/effects/ImageRenderer.h"
#include "engine/graphics/Sprites.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/SceneManager.h"
#include "game/AnimationCtrl.h"
#include "game/ItemVisualCtrl.h"
#include "overlay/LoadingMask.h"
#include "overlay/NoticeText.h"

namespace vyn::tonkle {

namespace {
// Frames are numbered from 0, so an idle clip looks for the names idle_0 to idle_3 in the
// character's folder.
constexpr int kFramesPerClip = 4;

// The singing particles take the colour of the item's kind.
engine::Color ColorOfGroup(const std::string& group) {
    // The match is exact and case-sensitive. An unknown or empty group falls through to white.
    if (group == "beats") return {1.0f, 0.45f, 0.6f, 1};
    if (group == "effects" || group == "fx") return {0.4f, 0.85f, 1.0f, 1};
    if (group == "melodies" || group == "melody") return {1.0f, 0.85f, 0.3f, 1};
    if (group == "voices" || group == "voice") return {0.55f, 1.0f, 0.55f, 1};
    return {1, 1, 1, 1};
}

// A frame that cannot be loaded is left out and the later ones close up, so a clip may hold fewer
// than four frames or none. Callers have to test for an empty clip before they use its first
// frame. With all four frames, idle at 5 frames a second lasts 0.8 s and singing at 8 lasts 0.5 s.
engine::AnimationClip LoadClip(const std::string& folder, const std::string& name, float frameRate) {
    engine::AnimationClip clip;
    clip.name = name;
    clip.frameRate = frameRate;
    for (int k = 0; k < kFramesPerClip; ++k)
        if (engine::SpriteRef frame = engine::Sprites::Load(fmt::format("{0}/{1}_{2}", folder, name, k)))
            clip.frames.push_back(std::move(frame));
    return clip;
}

// A character: a picture with its own renderer and a clip player ("idle"; "singing" when drawn).
engine::TemplateRef CharacterTemplate(const std::string& path, engine::Color musicColor) {
    // The lambda holds its own copies of the path and the colour, because the template outlives
    // this call.
    return std::make_shared<engine::Template>(
        path,
        [path, musicColor](engine::GameObject& root) {
            auto& rect = static_cast<engine::RectTransform&>(root.transform());
            rect.SetSizeDelta({200, 200});
            engine::GameObject* body =
                engine::GameObject::Create<engine::RectTransform>("Body", &root.transform());
            auto& bodyRect = static_cast<engine::RectTransform&>(body->transform());
            // Anchors at opposite corners with a zero size delta make the body fill its root, here
            // 200 by 200.
            bodyRect.SetAnchors({0, 0}, {1, 1});
            bodyRect.SetSizeDelta({0, 0});
            auto* image = body->AddComponent<engine::Image>();
            image->SetRaycastTarget(false);
            body->AddComponent<engine::ImageRenderer>();
            auto* clips = body->AddComponent<engine::Animation>();
            engine::AnimationClip idle = LoadClip(path, "idle", 5);
            // The first frame is read before the clip is moved away on the next step; afterwards
            // its frames could no longer be relied on.
            if (!idle.frames.empty()) image->SetSprite(idle.frames.front());
            clips->AddClip(std::move(idle));
            engine::AnimationClip singing = LoadClip(path, "singing", 8);
            // Unlike idle, this clip is added only when it has frames, so a character without
            // singing frames has no clip of that name.
            if (!singing.frames.empty()) clips->AddClip(std::move(singing));
            auto* pace = body->AddComponent<AnimationCtrl>();
            pace->defaultAnimName = "idle";
            auto* visual = root.AddComponent<ItemVisualCtrl>();
            visual->musicColor = musicColor;
            clips->Play("idle");
        },
        engine::RectTransform::Make);
}

// A file that cannot be opened gives no value silently, while broken JSON also logs an error. A
// successful parse may still yield a value of another type, so callers check its shape.
std::optional<nlohmann::json> ReadJson(const std::string& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    try {
        return nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        Logs::LogError("[TonkleGame] Cannot read " + file + ": " + e.what());
        return std::nullopt;
    }
}

// A missing key and a value that is not a string both read as empty text, which the registration
// below takes as "no character".
std::string Text(const nlohmann::json& json, const char* key) {
    return json.contains(key) && json.at(key).is_string() ? json.at(key).get<std::string>() : std::string();
}

void RegisterCharacters() {
    const std::string content = engine::Application::contentPath();
    std::set<std::string> registered;
    // The first registration of a path wins. If a prefab appears in Mode_1 as "beats" and again in
    // Mode_2 as "voices", insert fails the second time and the character keeps the pink of
    // "beats".
    auto add = [&registered](const std::string& path, engine::Color color) {
        if (path.empty() || !registered.insert(path).second) return;
        engine::Resources::RegisterTemplate(path, CharacterTemplate(path, color));
    };
    for (const char* key : {"Mode_1", "Mode_1_Lock", "Mode_2", "Mode_2_Lock"}) {
        std::optional<nlohmann::json> items =
            ReadJson(fmt::format("{0}/Addressables/{1}.json", content, key));
        // A catalogue that is absent or lacks a "data" array is passed over, and the loop goes on
        // with the next one.
        if (!items || !items->contains("data") || !items->at("data").is_array()) continue;
        for (const nlohmann::json& item : items->at("data"))
            if (item.is_object()) add(Text(item, "prefab"), ColorOfGroup(Text(item, "group")));
    }
    std::optional<nlohmann::json> modes = ReadJson(content + "/Resources/ModeData/ModeData.json");
    if (!modes || !modes->contains("data") || !modes->at("data").is_array()) return;
    for (const nlohmann::json& mode : modes->at("data")) {
        if (!mode.is_object()) continue;
        // These come after the items, so a path that an item has already registered keeps the
        // item's colour instead of this grey or the white below.
        add(Text(mode, "defaultVisual"), {0.8f, 0.8f, 0.8f, 1});
        add(Text(mode, "avatarPrefab"), {1, 1, 1, 1});
    }
}

engine::TemplateRef NoticeTemplate() {
    return std::make_shared<engine::Template>(
        "NoticeText",
        [](engine::GameObject& root) {
            auto* canvas = root.AddComponent<engine::Canvas>();
            canvas->SetOverrideSorting(true);
            canvas->SetSortingOrder(1100);  // above the transition cover
            root.AddComponent<NoticeText>();
        },
        engine::RectTransform::Make);
}
}  // namespace

void RegisterGame() {
    RegisterCharacters();
    // The menu music is decoded when the sound service is made, at the end of the first loading.
    engine::Resources::RegisterTemplate("SFX/SFX", SFX::DefaultTemplate(std::string("Music/menu"), 0.6f));
    engine::Resources::RegisterTemplate("Transition/Transition", Transition::DefaultTemplate());
    // NoticeText::Instance builds this path from its class name, written twice, so renaming the
    // class means changing the path here as well.
    engine::Resources::RegisterTemplate("NoticeText/NoticeText", NoticeTemplate());
    engine::Resources::RegisterTemplate("RatePopup/RatePopup", RatePopup::DefaultTemplate());
    engine::Resources::RegisterTemplate("LoadingMask/LoadingMask", LoadingMask::DefaultTemplate());
    engine::Resources::RegisterTemplate("IngameLogcat/IngameLogcat", logcat::IngameLogcat::DefaultTemplate());
    // The console is created first and then fetched again, with a check in case there is still
    // none.
    Bootstrap::SetShowLogConsole([] {
        logcat::IngameLogcat::InitIngame();
        if (logcat::IngameLogcat* console = logcat::IngameLogcat::Instance()) console->ForceShowing();
    });
    engine::SceneManager::Current().AddBeforeFirstScene(InternetChecking::OnBeforeFirstScene);
    engine::SceneManager::Current().AddBeforeFirstScene(&Bootstrap::OnBeforeFirstScene);
    // Only the builder is stored at this point; the scene's objects are made when the builder
    // runs.
    engine::SceneManager::Current().Register(kLoadingSceneIndex, kLoadingSceneName,
                                             [] { BuildLoadingScene(); });
    engine::SceneManager::Current().Register(kPlaySceneIndex, kPlaySceneName, [] { BuildPlayScene(); });
}

}  // namespace vyn::tonkle
