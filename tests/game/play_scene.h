#pragma once
// The play scene with small content made here: clips of exact lengths registered in code, a
// mode's items in a content folder of the test's own, and helpers that play through touches.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SentEvents.h"
#include "World.h"
#include "audio/SFX.h"
#include "core/VynConfig.h"
#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"
#include "game/GameCtrl.h"
#include "game/HomeUI.h"
#include "game/IngameUI.h"
#include "game/ItemIconCtrl.h"
#include "game/SlotCtrl.h"
#include "game/TonkleGame.h"
#include "game/UIModeItem.h"
#include "ui/UiFind.h"

namespace play_scene {

using vyn::tonkle::GameCtrl;
using vyn::tonkle::ItemIconCtrl;
using vyn::tonkle::SlotCtrl;

struct Item {
    std::string id;
    float seconds;
    bool wait;
    bool withCharacter = true;
};

// The items of Mode_1 in tray order.
inline const std::vector<Item>& Items() {
    static const std::vector<Item> items = {
        {"a4", 4, true},
        {"b4", 4, true},
        {"c8", 8, true},
        {"loop2", 2, false},
        {"d4", 4, true},
        {"e4", 4, true},
        {"nochar", 4, true, false},
    };
    return items;
}

// A content folder whose Mode_1 holds Items(); each test may write other files into it.
class ContentFolder {
protected:
    ContentFolder() {
        std::filesystem::create_directories(content_.path() / "Addressables");
        nlohmann::json data = nlohmann::json::array();
        for (const Item& item : Items()) {
            nlohmann::json record = {{"id", item.id},
                                     {"soundClip", "Test/" + item.id},
                                     {"waitForEndSound", item.wait},
                                     {"lockByAd", false},
                                     {"icon", "Test/icon"}};
            if (item.withCharacter) record["prefab"] = "Test/Characters/" + item.id;
            data.push_back(record);
        }
        WriteContent("Mode_1", nlohmann::json{{"mode", "Mode_1"}, {"data", data}}.dump());
    }
    void WriteContent(const std::string& key, const std::string& text) {
        std::ofstream(content_.path() / "Addressables" / (key + ".json")) << text;
    }
    testing_support::TempDir content_;
};

class PlayScene : protected ContentFolder, public testing_support::World {
protected:
    PlayScene() : World(true, content_.str()) {
        vyn::VynConfig::SetLogEnable(true);
        for (const Item& item : Items()) {
            const auto frames = static_cast<size_t>(item.seconds * 48000);
            engine::Resources::RegisterClip(
                "Test/" + item.id,
                engine::AudioClip::FromSamples(item.id, std::vector<float>(frames, 0.1f), 1, 48000));
        }
        nlohmann::json modes = {{"data",
                                 {{{"mode", "Mode_1"}, {"lockByAd", false}, {"name", "Normal"}},
                                  {{"mode", "Mode_2_Scary"}, {"lockByAd", true}, {"name", "Scary"}}}}};
        engine::Resources::RegisterData("ModeData/ModeData", modes);
        engine::Resources::RegisterData("GameData/GameData", {{"ModeData", "ModeData/ModeData"},
                                                              {"UseLockData", false},
                                                              {"forceInterWhenSelectIconCapping", 5},
                                                              {"forceInterCapping", 90}});
        testing_support::RegisterShippedTrackingAssets();
        vyn::tonkle::RegisterGame();
        RegisterTestCharacters();
        engine::SceneManager::Current().LoadScene(vyn::tonkle::kPlaySceneIndex);
        Step(3);
    }

    // Characters without pictures: the frames are not what these tests look at.
    static void RegisterTestCharacters() {
        for (const Item& item : Items()) {
            const std::string path = "Test/Characters/" + item.id;
            engine::Resources::RegisterTemplate(
                path,
                std::make_shared<engine::Template>(
                    path, [](engine::GameObject& root) { root.AddComponent<vyn::tonkle::ItemVisualCtrl>(); },
                    engine::RectTransform::Make));
        }
    }

    GameCtrl& game() { return *GameCtrl::Instance(); }
    SlotCtrl& slot(int index) { return *game().slots.at(static_cast<size_t>(index)); }

    // Starts Mode_1 with a tap on the home screen's play control and waits for the tray.
    void StartMode1() {
        auto* card = engine::FindObjectOfType<vyn::tonkle::UIModeItem>();
        ASSERT_NE(card, nullptr);
        Tap(CentreOf(card->playButton->transform()));
        for (int i = 0; i < 120 && Icons().empty(); ++i)
            Step();
        ASSERT_EQ(Icons().size(), Items().size());
        Advance(0.5);  // the cover fades away and the tray's layout settles
    }

    std::vector<ItemIconCtrl*> Icons() { return engine::FindObjectsOfType<ItemIconCtrl>(); }
    ItemIconCtrl& Icon(const std::string& id) {
        for (ItemIconCtrl* icon : Icons())
            if (icon->Data() && icon->Data()->Id() == id) return *icon;
        throw std::out_of_range("no icon " + id);
    }

    static engine::Vector2 CentreOf(const engine::Transform& transform) {
        return engine::HeadlessHost::ScreenPointOf(transform).value();
    }
    void Tap(engine::Vector2 at) { host().Tap(at); }

    // Finger `finger` presses at `from`, moves to `to` in a few steps and holds there.
    void PressAndMove(int finger, engine::Vector2 from, engine::Vector2 to) {
        host().Press(finger, from);
        host().Move(finger, from, to, 4);
        Step(12);  // the icon trails the finger by a tenth of a second
    }
    void Lift(int finger, engine::Vector2 at) { host().Lift(finger, at); }
    // A whole drag of an icon onto a slot with finger 0.
    void DragOnto(const std::string& id, int slotIndex) {
        const engine::Vector2 from = CentreOf(Icon(id).transform());
        const engine::Vector2 to = CentreOf(slot(slotIndex).transform());
        PressAndMove(0, from, to);
        Lift(0, to);
    }
    // Mutes or unmutes a slot with a tap on its sound button.
    void TapSound(int slotIndex) { Tap(CentreOf(slot(slotIndex).soundBtn->transform())); }

    engine::AudioSource* Sound(int slotIndex) {
        return vyn::SFX::Instance()->GetSound(slot(slotIndex).mySoundId);
    }
};

}  // namespace play_scene
