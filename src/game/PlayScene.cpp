// The play scene (build index 1) at a reference size of 1080 x 1920: the background and stage
// with a row of podiums, the icon tray below, the in-game and home screens and the settings popup.
#include <cmath>
#include <string>

#include "engine/core/Application.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Sprites.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "game/GameCtrl.h"
#include "game/HomeUI.h"
#include "game/IngameUI.h"
#include "game/ItemIconCtrl.h"
#include "game/SlotCtrl.h"
#include "game/TonkleGame.h"
#include "game/UICtrl.h"
#include "game/UIModeItem.h"
#include "ui/ButtonEffect.h"
#include "ui/MatchWidthOrHeight.h"
#include "ui/SafeArea.h"
#include "ui/SettingPopup.h"
#include "ui/ads/AdBreakPopup.h"
#include "ui/ads/AdsDebugButtons.h"
#include "ui/ads/ModifyConsentButton.h"

namespace vyn::tonkle {

using engine::Anchored;
using engine::Element;
using engine::Picture;
using engine::RectOf;
using engine::Stretched;

namespace {

// From the first centre to the last the row measures 5 * 180 = 900; with slots 170 wide it takes
// up 1070 and just fits the reference width of 1080. Count and spacing have to change together.
constexpr int kSlotCount = 6;
constexpr float kSlotSpacing = 180;
constexpr float kSlotY = 260;
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kInk{0.2f, 0.1f, 0.25f, 1};

// Keeps the camera's world equal to screen pixels, the interface's world, so that touch points
// turned into world points land where the interface draws.
class PixelCamera : public engine::Component {
protected:
    void Awake() override { Fit(); }
    void Update() override { Fit(); }

private:
    // An orthographic size is half the visible height, so height / 2 makes one world unit one
    // pixel, and the offset puts world (0, 0) at a corner of the screen. At 1080 x 1920 the size
    // is 960 and the camera stands at (540, 960).
    void Fit() {
        auto* camera = GetComponent<engine::Camera>();
        if (!camera) return;
        const float width = static_cast<float>(engine::Screen::width());
        const float height = static_cast<float>(engine::Screen::height());
        camera->orthographicSize = height / 2;
        transform().SetPosition({width / 2, height / 2, -10});
    }
};

// Text of 60 and larger gets the thicker outline: the settings title at 80 is drawn with 4, a
// row's caption at 56 with 2.
engine::Text* Label(engine::Transform* parent, const std::string& text, int size, engine::Vector2 position,
                    engine::Vector2 box, engine::Color color = kWhite) {
    return engine::Caption(
        parent, text, position, box,
        {.fontSize = size, .color = color, .outlineWidth = size >= 60 ? 4.0f : 2.0f, .outlineColor = kInk});
}

// A button: picture, engine button, bounce and click sound; an icon or a caption on top.
template <class Effect = ButtonEffect>
Effect* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                   engine::Vector2 size, const std::string& sprite, const std::string& icon = {},
                   const std::string& caption = {}) {
    // The picture takes raycasts because it is what a touch hits. Callers get the effect back, not
    // the engine button; where a plain button is wanted they go through the effect's Button().
    engine::GameObject* object = Element(name, parent, position, size);
    engine::Image* image = Picture(object, sprite, kWhite, true);
    auto* button = object->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    auto* effect = object->AddComponent<Effect>();
    if (!icon.empty()) Picture(Element("Icon", &object->transform(), {0, 0}, size * 0.6f), icon);
    // The font follows the button's height: 150 * 0.38 = 57, and 110 * 0.38 = 41.8 is cut to 41.
    // An empty caption creates no text object.
    if (!caption.empty())
        Label(&object->transform(), caption, static_cast<int>(size.y * 0.38f), {0, 0}, size);
    return effect;
}

// A round soft spot, bright in the middle, for glows and particles.
// Keeps a corner button `fromTop` below its screen's top edge wherever the safe area puts that edge.
template <class Effect>
Effect* PinToTop(Effect* button, float fromTop) {
    // The horizontal anchor stays in the middle, so x is still an offset from the centre, while
    // the y given at creation is replaced. In a parent 1920 high both agree: 870 above the centre
    // is 960 - 870 = 90 below the top.
    engine::RectTransform& rect = RectOf(&button->gameObject());
    const float x = rect.anchoredPosition().x;
    rect.SetAnchors({0.5f, 1}, {0.5f, 1});
    rect.SetAnchoredPosition({x, -fromTop});
    return button;
}

engine::SpriteRef SoftDot() {
    constexpr int kSize = 64;
    auto texture = std::make_shared<engine::Texture>(kSize, kSize, "soft_dot");
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            // The clamp matters in the corners, where the distance reaches 1.39. Unclamped, fall
            // would be -0.39 there, and its square would give an alpha of about 39, a lit corner
            // outside the round spot.
            const float fall = std::max(0.0f, 1 - std::sqrt(dx * dx + dy * dy));
            texture->SetPixel(x, y, {255, 255, 255, static_cast<std::uint8_t>(255 * fall * fall)});
        }
    }
    return engine::Sprite::Create(texture, "soft_dot");
}

// A light beam from above: opaque at the top, fading downwards and to the sides.
engine::SpriteRef Beam() {
    constexpr int kWidth = 64, kHeight = 256;
    auto texture = std::make_shared<engine::Texture>(kWidth, kHeight, "beam");
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // across is near 1 in the middle columns and near 0 at both sides. The 0.3 below keeps
            // the far end visible: along the middle, alpha goes from 147 in row 0 to 44 in the
            // last row, not to 0.
            const float across = 1 - std::abs((static_cast<float>(x) + 0.5f) / kWidth * 2 - 1);
            const float down = 1 - static_cast<float>(y) / kHeight;
            texture->SetPixel(
                x, y, {255, 255, 240, static_cast<std::uint8_t>(150 * across * (0.3f + 0.7f * down))});
        }
    }
    return engine::Sprite::Create(texture, "beam");
}

// The sprite is shared and only tinted here. A glow must not take raycasts: at 280 or 300 wide it
// is larger than its slot and reaches over the neighbours, where it would catch touches meant for
// them.
engine::GameObject* Glow(const std::string& name, engine::Transform* parent, const engine::SpriteRef& dot,
                         engine::Vector2 position, float size, engine::Color color) {
    engine::GameObject* object = Element(name, parent, position, {size, size});
    auto* image = object->AddComponent<engine::Image>();
    image->SetSprite(dot);
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return object;
}

SlotCtrl* MakeSlot(int index, engine::Transform* parent, const engine::SpriteRef& dot) {
    // Centres the row on its parent: (kSlotCount - 1) / 2.0f is 2.5, so index 0 stands at -2.5 *
    // 180 = -450 and index 5 at 450. A whole-number division would give 2 and shift the row.
    const float x = (static_cast<float>(index) - (kSlotCount - 1) / 2.0f) * kSlotSpacing;
    engine::GameObject* object = Element("Slot_" + std::to_string(index), parent, {x, kSlotY}, {170, 330});
    auto* slot = object->AddComponent<SlotCtrl>();
    engine::Transform* root = &object->transform();

    // One glow for each of two game modes; SlotCtrl lights at most one. They are left active here
    // and go dark when SlotCtrl puts the empty slot into its default state.
    slot->singingNormalVfx = Glow("NormalGlow", root, dot, {0, 45}, 280, {1, 0.95f, 0.6f, 0.55f});
    slot->singingScaryVfx = Glow("ScaryGlow", root, dot, {0, 45}, 300, {0.6f, 0.2f, 0.9f, 0.6f});
    engine::GameObject* podium = Element("Podium", root, {0, -100}, {170, 128});
    // Fully transparent until SlotCtrl::Init supplies a podium sprite and turns the colour white;
    // without a sprite the picture would otherwise show as a plain rectangle.
    slot->podiumImg = Picture(podium, "", {0, 0, 0, 0});
    // Two holders in the same place, one for the grey placeholder and one for the equipped item.
    // SlotCtrl destroys and refills their children, so nothing lasting may be parented to them.
    slot->defaultVisual = Element("DefaultVisual", root, {0, 45}, {190, 190});
    slot->activeVisual = Element("ActiveVisual", root, {0, 45}, {190, 190});
    slot->activeVisual->SetActive(false);

    engine::GameObject* vfx = Element("SingingVfx", root, {0, 130}, {10, 10});
    auto* particles = vfx->AddComponent<engine::ParticleSystem>();
    particles->sprite = dot;
    vfx->SetActive(false);
    slot->singingVfx = particles;

    auto* sound = MakeButton<ToggleEffect>("SoundBtn", root, {0, -205}, {84, 84}, "Sprites/UI/button_round");
    sound->onSprite = engine::Sprites::Load("Sprites/UI/icon_unmute");
    sound->offSprite = engine::Sprites::Load("Sprites/UI/icon_mute");
    sound->onColor = kWhite;
    sound->offColor = {0.75f, 0.75f, 0.75f, 1};
    sound->ApplyLook();
    sound->gameObject().SetActive(false);
    slot->soundBtn = sound;
    auto* remove = MakeButton("RemoveBtn", root, {62, 150}, {80, 80}, "Sprites/UI/button_round",
                              "Sprites/UI/icon_remove");
    remove->gameObject().SetActive(false);
    slot->removeBtn = remove;
    return slot;
}

// The build function captures the material, so icons made from this template share one greyscale
// material, which lives at least as long as that function.
engine::TemplateRef IconTemplate() {
    auto grey = std::make_shared<engine::Material>(engine::Shader::Greyscale, "GrayscaleUI");
    return std::make_shared<engine::Template>(
        "ItemIcon",
        [grey](engine::GameObject& root) {
            // Matches the 150 x 150 cell of the tray's grid; change both together.
            RectOf(&root).SetSizeDelta({150, 150});
            auto* icon = root.AddComponent<ItemIconCtrl>();
            icon->icon = Picture(&root, "", kWhite, true);
            icon->grayscaleUI = grey;
            engine::GameObject* disabled = Stretched("DisableMask", &root.transform());
            Picture(disabled, "", {0.1f, 0.05f, 0.15f, 0.45f});
            disabled->SetActive(false);
            icon->disableMask = disabled;
            engine::GameObject* badge = Element("AdsMask", &root.transform(), {48, 48}, {64, 64});
            Picture(badge, "Sprites/UI/ad");
            badge->SetActive(false);
            icon->adsMask = badge;
        },
        engine::RectTransform::Make);
}

engine::TemplateRef ModeCardTemplate() {
    return std::make_shared<engine::Template>(
        "ModeCard",
        [](engine::GameObject& root) {
            RectOf(&root).SetAnchors({0, 0}, {1, 1});
            RectOf(&root).SetSizeDelta({0, 0});
            // The card's components are added before its children so that its Awake sees them wired.
            engine::GameObject* avatar = Element("Avatar", &root.transform(), {0, 330}, {380, 380});
            engine::Image* holder = Picture(avatar, "", {0, 0, 0, 0});
            engine::Text* name = Label(&root.transform(), "", 84, {0, 570}, {800, 120});
            engine::GameObject* controls = Element("Controls", &root.transform(), {0, -430}, {460, 160});
            auto* play = MakeButton("PlayBtn", &controls->transform(), {0, 0}, {440, 150},
                                    "Sprites/UI/button", {}, "PLAY");
            // Lies exactly over the play button and starts hidden, so only one of the two should
            // be active at a time. The caption's leading spaces push the word to the right, away
            // from the ad icon, which covers -182 to -98.
            auto* ads = MakeButton("AdsBtn", &controls->transform(), {0, 0}, {440, 150}, "Sprites/UI/button",
                                   {}, "  PLAY");
            Picture(Element("AdIcon", &ads->transform(), {-140, 0}, {84, 84}), "Sprites/UI/ad");
            ads->gameObject().SetActive(false);
            auto* card = root.AddComponent<UIModeItem>();
            card->avatarImg = holder;
            card->nameText = name;
            card->playButton = play->Button();
            card->adsButton = ads->Button();
        },
        engine::RectTransform::Make);
}

HomeUI* BuildHome(engine::Transform* parent) {
    engine::GameObject* object = Stretched("HomeUI", parent);
    Label(&object->transform(), "TONKLE", 150, {0, 760}, {1000, 200});
    // Created before the arrows and the settings button: later siblings are drawn on top, so the
    // full-size cards stay beneath these buttons instead of covering them.
    engine::GameObject* cards = Stretched("Cards", &object->transform());
    auto* home = object->AddComponent<HomeUI>();
    home->modeItemPrefab = ModeCardTemplate();
    home->modeItemParent = &cards->transform();
    home->preBtn = MakeButton("PreBtn", &object->transform(), {-430, 330}, {130, 130},
                              "Sprites/UI/button_round", {}, "<");
    home->nextBtn = MakeButton("NextBtn", &object->transform(), {430, 330}, {130, 130},
                               "Sprites/UI/button_round", {}, ">");
    home->settingBtn = PinToTop(MakeButton("SettingBtn", &object->transform(), {440, 870}, {120, 120},
                                           "Sprites/UI/button_round", "Sprites/UI/icon_settings"),
                                90);
    home->mainFrame = &object->transform();
    object->SetActive(false);
    return home;
}

// Besides returning the screen it fills in the controller: the slots, the tray picture, the icon
// template and the mode switch button. A second call with the same controller would append six
// more slots.
IngameUI* BuildIngame(engine::Transform* parent, GameCtrl& game, const engine::SpriteRef& dot) {
    engine::GameObject* object = Stretched("IngameUI", parent);
    engine::GameObject* slots = Element("Slots", &object->transform(), {0, 0}, {1080, 0});
    for (int i = 0; i < kSlotCount; ++i)
        game.slots.emplace_back(MakeSlot(i, &slots->transform(), dot));

    // The tray stands on the bottom edge of the safe area, so that a bottom banner never covers it.
    engine::GameObject* tray = Element("Tray", &object->transform(), {0, 20}, {1040, 760});
    // With anchors and pivot both at the bottom middle, the position is the gap under the tray,
    // which covers 20 to 780 above the edge. With the pivot left in the centre, the lower part
    // would hang below the edge.
    RectOf(tray).SetAnchors({0.5f, 0}, {0.5f, 0});
    RectOf(tray).SetPivot({0.5f, 0});
    RectOf(tray).SetAnchoredPosition({0, 20});
    game.iconContainer = Picture(tray, "", kWhite, false);
    auto* grid = tray->AddComponent<engine::GridLayoutGroup>();
    // Six cells of 150, five gaps of 18 and 25 of padding on both sides make 900 + 90 + 50 = 1040,
    // exactly the tray's width. In height four rows need 600 + 54 + 85 = 739 of the 760, so a
    // fifth would run out of the tray.
    grid->cellSize = {150, 150};
    grid->spacing = {18, 18};
    grid->padding = {25, 25, 60, 25};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 6;
    game.iconPrefabs = IconTemplate();
    auto* switchMode = MakeButton("SwitchModeBtn", &tray->transform(), {0, 0}, {150, 150},
                                  "Sprites/UI/button_round", {}, "Scary");
    if (auto* caption = switchMode->gameObject().GetComponentInChildren<engine::Text>(true))
        caption->SetFontSize(34);
    switchMode->gameObject().SetActive(false);
    game.switchModeBtn = switchMode;

    auto* ingame = object->AddComponent<IngameUI>();
    ingame->homeBtn = PinToTop(MakeButton("HomeBtn", &object->transform(), {-440, 870}, {120, 120},
                                          "Sprites/UI/button_round", "Sprites/UI/icon_home"),
                               90)
                          ->Button();
    ingame->restartBtn = PinToTop(MakeButton("RestartBtn", &object->transform(), {440, 870}, {120, 120},
                                             "Sprites/UI/button_round", "Sprites/UI/icon_restart"),
                                  90)
                             ->Button();
    ingame->mainFrame = &object->transform();
    object->SetActive(false);
    return ingame;
}

// The parts are placed from the panel's centre: icon from -308 to -212, caption from -190 to 110,
// toggle from 120 to 320. The caption also names the objects, and the toggle itself gets no text.
ToggleEffect* SettingRow(engine::Transform* panel, float y, const std::string& icon,
                         const std::string& caption) {
    Picture(Element(caption + "Icon", panel, {-260, y}, {96, 96}), icon);
    Label(panel, caption, 56, {-40, y}, {300, 100});
    auto* toggle =
        MakeButton<ToggleEffect>(caption + "Toggle", panel, {220, y}, {200, 90}, "Sprites/UI/button", {}, "");
    toggle->onColor = {0.45f, 0.9f, 0.5f, 1};
    toggle->offColor = {0.6f, 0.6f, 0.6f, 1};
    engine::GameObject* dot = Element("Dot", &toggle->transform(), {54, 0}, {70, 70});
    Picture(dot, "Sprites/UI/button_round");
    toggle->dotIcon = &RectOf(dot);
    return toggle;
}

ui::SettingPopup* BuildSettings(engine::Transform* parent) {
    engine::GameObject* object = Stretched("SettingPopup", parent);
    // Takes raycasts over the whole area of the popup, so the buttons behind it can't be pressed
    // while it is open.
    engine::Image* dim = Picture(object, "", {0, 0, 0, 0.6f}, true);
    engine::GameObject* panel = Element("Panel", &object->transform(), {0, 0}, {820, 900});
    Picture(panel, "Sprites/UI/panel", kWhite, true);
    Label(&panel->transform(), "SETTINGS", 80, {0, 340}, {700, 120});
    auto* popup = object->AddComponent<ui::SettingPopup>();
    popup->bg = dim;
    popup->mainFrame = &panel->transform();
    popup->btnMusic = SettingRow(&panel->transform(), 160, "Sprites/UI/icon_music", "Music");
    popup->btnSound = SettingRow(&panel->transform(), 10, "Sprites/UI/icon_sound", "Sound");
    popup->btnVibrate = SettingRow(&panel->transform(), -140, "Sprites/UI/icon_vibrate", "Vibrate");
    // The consent library's privacy options, there only while the library says they are required.
    MakeButton("PrivacyBtn", &panel->transform(), {0, -250}, {340, 80}, "Sprites/UI/button", {}, "PRIVACY")
        ->gameObject()
        .AddComponent<api::ads::ModifyConsentButton>();
    popup->bntClose =
        MakeButton("CloseBtn", &panel->transform(), {0, -370}, {340, 110}, "Sprites/UI/button", {}, "CLOSE");
    // Below the panel; the popup shows it only in tester mode.
    popup->btnTestAds = MakeButton("TestAdsBtn", &panel->transform(), {0, -540}, {360, 110},
                                   "Sprites/UI/button", {}, "TEST ADS");
    // The MAX mediation debugger, for testers only: it removes itself otherwise.
    MakeButton("AdsDebuggerBtn", &panel->transform(), {0, -670}, {360, 110}, "Sprites/UI/button", {},
               "ADS DEBUGGER")
        ->gameObject()
        .AddComponent<api::ads::AdsDebuggerButton>();
    object->SetActive(false);
    return popup;
}

AdBreakPopup* BuildAdBreak(engine::Transform* parent) {
    engine::GameObject* object = Stretched("AdBreakPopup", parent);
    // The backdrop takes touches, so the game behind can't be played while the popup is up.
    Picture(object, "", {0, 0, 0, 0.7f}, true);
    Label(&object->transform(), "AD BREAK", 90, {0, 120}, {900, 160});
    auto* popup = object->AddComponent<AdBreakPopup>();
    popup->countdownText = Label(&object->transform(), "3", 160, {0, -100}, {400, 220});
    object->SetActive(false);
    return popup;
}

void BuildDecor(engine::GameObject* decor) {
    const engine::SpriteRef beam = Beam();
    // The beams mirror each other: side -1 gives x -300 and a tilt of -22 degrees, side 1 gives
    // 300 and 22. Both use one texture.
    for (int side : {-1, 1}) {
        engine::GameObject* light = Element("Beam", &decor->transform(), {side * 300.0f, 620}, {260, 900});
        auto* image = light->AddComponent<engine::Image>();
        image->SetSprite(beam);
        image->SetColor({1, 1, 1, 0.8f});
        image->SetRaycastTarget(false);
        RectOf(light).SetLocalEulerAngles({0, 0, side * 22.0f});
    }
}

}  // namespace

void BuildPlayScene() {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->isMain = true;
    camera->backgroundColor = {0.12f, 0.08f, 0.18f, 1};
    // Added after the Camera, which PixelCamera looks up on its own object when it wakes.
    cameraObject->AddComponent<PixelCamera>();
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();

    engine::GameObject* canvasObject = engine::GameObject::Create<engine::RectTransform>("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->SetReferenceResolution({1080, 1920});
    canvasObject->AddComponent<MatchWidthOrHeight>();
    engine::Transform* canvas = &canvasObject->transform();

    // Comes before the interface because the code below, BuildIngame included, writes into it.
    auto* game = engine::GameObject::Create("GameCtrl")->AddComponent<GameCtrl>();
    // Parented to the canvas, not to the safe area, so it also fills the strips that the safe area
    // leaves out. As the first child it is the backmost layer.
    game->backgroundBg = Picture(Stretched("Background", canvas), "Sprites/Mode_1/background");
    engine::GameObject* decor = Stretched("BgDecor", canvas);
    BuildDecor(decor);
    decor->SetActive(false);
    game->bgDecorObj = decor;
    // The stage and the screens keep inside the safe area, which gives up the banner's height.
    engine::GameObject* safeArea = Stretched("SafeArea", canvas);
    safeArea->AddComponent<SafeArea>();
    engine::Transform* safe = &safeArea->transform();
    // Made before the screens, so the slots are drawn in front of the stage.
    game->stageBg = Picture(Element("Stage", safe, {0, 130}, {1080, 540}), "Sprites/Mode_1/stage");

    engine::GameObject* screens = Stretched("UICtrl", safe);
    // One texture serves the glows and particles of all six slots.
    const engine::SpriteRef dot = SoftDot();
    IngameUI* ingame = BuildIngame(&screens->transform(), *game, dot);
    HomeUI* home = BuildHome(&screens->transform());
    ui::SettingPopup* settings = BuildSettings(&screens->transform());
    game->adBreakPopup = BuildAdBreak(&screens->transform());
    // Added once its screens exist, as it is handed them as frames. The ad break popup is not
    // among them: the game controller holds it, and as the last child created it covers the other
    // screens.
    auto* ui = screens->AddComponent<UICtrl>();
    ui->frames = {ingame, home, settings};
}

}  // namespace vyn::tonkle
