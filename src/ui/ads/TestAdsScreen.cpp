/*
 * Builds the ad test screen from a table and finds it again by searching for its component, so no
 * pointer to an open screen is kept. Sections lists the operations, BuildSections turns them into
 * rows of buttons and returns the edge where it stopped, and BuildAdArea fills the space below
 * that edge. BuildScreen puts TestAds and TestAdsScreen on the same root object, which is why
 * Current and OnClick_Close can get from one to the other with GetComponent. TestAds must exist
 * before the sections are built, because each button is bound to it and the ad area is stored in
 * its fields.
 */
#include "ui/ads/TestAdsScreen.h"

#include <string>
#include <type_traits>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "engine/world/Find.h"
#include "engine/world/GameObject.h"
#include "ui/ButtonEffect.h"
#include "ui/MatchWidthOrHeight.h"
#include "ui/ads/NativeAdView.h"

namespace vyn {

namespace {

using engine::Element;
using engine::Picture;
using engine::Stretched;

// The layout, in canvas units of the 1080 x 1920 reference screen, from the screen's centre.
constexpr float kTop = 840;          // the first section's top edge
constexpr float kHeaderHeight = 44;  // a section's caption
constexpr float kRowPitch = 80;      // a row of buttons
constexpr float kSectionGap = 6;
// Four columns span 3 x 262 + 255 = 1041 of the 1080 units, with gaps of 7 between buttons; a
// wider pitch soon pushes the outer columns off the screen.
constexpr float kColumnPitch = 262;
constexpr engine::Vector2 kButtonSize{255, 72};
constexpr int kColumns = 4;
constexpr int kButtonFont = 24;

constexpr engine::Color kBackdrop{0.06f, 0.07f, 0.11f, 0.97f};
constexpr engine::Color kCaption{0.75f, 0.8f, 0.9f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kInk{0.05f, 0.05f, 0.1f, 1};

struct Operation {
    const char* name;  // the button's object name
    const char* label;
    Listener<> run;
};

struct Section {
    const char* caption;
    engine::Color color;
    // Rows from top to bottom, each with its buttons from left to right. BuildSections draws at
    // most kColumns of a row, so a fifth entry would get no button.
    std::vector<std::vector<Operation>> rows;
};

engine::Text* Label(engine::Transform* parent, const std::string& text, int size, engine::Vector2 position,
                    engine::Vector2 box, engine::Color color = kWhite) {
    return engine::Caption(parent, text, position, box,
                           {.fontSize = size, .color = color, .outlineWidth = 2, .outlineColor = kInk});
}

// Positions are centres relative to the parent, so the caption at {0, 0} with the button's own
// size covers the button exactly.
ButtonEffect* MakeButton(const std::string& name, engine::Transform* parent, engine::Vector2 position,
                         engine::Vector2 size, engine::Color color, const std::string& caption, int font,
                         Listener<> onClick) {
    engine::GameObject* object = Element(name, parent, position, size);
    engine::Image* image = Picture(object, "", color, true);
    auto* button = object->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    auto* effect = object->AddComponent<ButtonEffect>();
    // The action hangs on the effect component and not on the Button's own onClick, so code that
    // triggers the button has to go through the effect.
    effect->AddListener(onClick);
    Label(&object->transform(), caption, font, {0, 0}, size);
    return effect;
}

// The method is a template argument, so one helper binds any of the TestAds operations to `ads`,
// and a misspelt method fails to compile.
template <auto Function>
Operation Op(TestAds* ads, const char* name, const char* label) {
    return {name, label, Listen<Function>(ads)};
}

// The order here is the order on the screen. Each name equals its method's name and becomes the
// object's name that scripts tap, so renaming one breaks those paths while changing a label does
// not. Each further row takes 80 units from the ad area below: one more leaves 430, enough for the
// 390 that the two stacked native views need, but a second leaves only 350.
std::vector<Section> Sections(TestAds* ads) {
    using T = TestAds;
    return {
        {"LEVEL",
         {0.3f, 0.55f, 0.35f, 1},
         {{Op<&T::StartLevel>(ads, "StartLevel", "Start Level"),
           Op<&T::LevelWin>(ads, "LevelWin", "Level Win"), Op<&T::LevelLose>(ads, "LevelLose", "Level Lose")},
          {Op<&T::TestCore>(ads, "TestCore", "Test Core"),
           Op<&T::TestSuite>(ads, "TestSuite", "Test Suite")}}},
        {"BANNER",
         {0.25f, 0.4f, 0.65f, 1},
         {{Op<&T::ShowBanner>(ads, "ShowBanner", "Show Banner"),
           Op<&T::HideBanner>(ads, "HideBanner", "Hide Banner"),
           Op<&T::DestroyBanner>(ads, "DestroyBanner", "Destroy Banner")},
          {Op<&T::ShowBannerAdmob>(ads, "ShowBannerAdmob", "Show AdMob"),
           Op<&T::DestroyBannerAdmob>(ads, "DestroyBannerAdmob", "Destroy AdMob"),
           Op<&T::ShowBannerMax>(ads, "ShowBannerMax", "Show MAX"),
           Op<&T::DestroyBannerMax>(ads, "DestroyBannerMax", "Destroy MAX")}}},
        {"MREC",
         {0.2f, 0.5f, 0.6f, 1},
         {{Op<&T::ShowMRec>(ads, "ShowMRec", "Show MREC"), Op<&T::HideMRec>(ads, "HideMRec", "Hide MREC"),
           Op<&T::DestroyMRec>(ads, "DestroyMRec", "Destroy MREC")},
          {Op<&T::ShowMRecAdmob>(ads, "ShowMRecAdmob", "Show AdMob"),
           Op<&T::DestroyMRecAdmob>(ads, "DestroyMRecAdmob", "Destroy AdMob"),
           Op<&T::ShowMRecMax>(ads, "ShowMRecMax", "Show MAX"),
           Op<&T::DestroyMRecMax>(ads, "DestroyMRecMax", "Destroy MAX")}}},
        {"FULL SCREEN",
         {0.55f, 0.35f, 0.6f, 1},
         {{Op<&T::ShowInterstitial>(ads, "ShowInterstitial", "Interstitial"),
           Op<&T::ShowInterstitialAdmob>(ads, "ShowInterstitialAdmob", "Inter AdMob"),
           Op<&T::ShowInterstitialMax>(ads, "ShowInterstitialMax", "Inter MAX"),
           Op<&T::ShowAOA>(ads, "ShowAOA", "App Open")},
          {Op<&T::ShowRewardVideo>(ads, "ShowRewardVideo", "Rewarded"),
           Op<&T::ShowRewardVideoAdmob>(ads, "ShowRewardVideoAdmob", "Reward AdMob"),
           Op<&T::ShowRewardVideoMax>(ads, "ShowRewardVideoMax", "Reward MAX"),
           Op<&T::ShowRewardInterstitial>(ads, "ShowRewardInterstitial", "Reward Inter")}}},
        {"IRONSOURCE (NO ADAPTER)",
         {0.45f, 0.45f, 0.45f, 1},
         {{Op<&T::ShowBannerIS>(ads, "ShowBannerIS", "Banner IS"),
           Op<&T::DestroyBannerIS>(ads, "DestroyBannerIS", "Destroy Banner IS"),
           Op<&T::ShowMRecIS>(ads, "ShowMRecIS", "MREC IS"),
           Op<&T::DestroyMRecIS>(ads, "DestroyMRecIS", "Destroy MREC IS")},
          {Op<&T::ShowInterstitialIS>(ads, "ShowInterstitialIS", "Inter IS"),
           Op<&T::ShowRewardVideoIS>(ads, "ShowRewardVideoIS", "Reward IS")}}},
        {"NATIVE",
         {0.65f, 0.45f, 0.25f, 1},
         {{Op<&T::ShowNative_UI>(ads, "ShowNative_UI", "Native UI"),
           Op<&T::ShowNative_RawImage>(ads, "ShowNative_RawImage", "Native RawImage"),
           Op<&T::ShowNative_3D>(ads, "ShowNative_3D", "Native 3D"),
           Op<&T::ShowAdmobNativeBanner>(ads, "ShowAdmobNativeBanner", "AdMob Native")}}},
    };
}

// Lays the sections out from the top; answers the bottom edge of the last one.
float BuildSections(engine::Transform* root, TestAds* ads) {
    float cursor = kTop;
    for (const Section& section : Sections(ads)) {
        // `cursor` is the top edge of what comes next while elements are placed by their centre,
        // hence the half height: the first caption sits at 840 - 22 = 818.
        Label(root, section.caption, 30, {0, cursor - kHeaderHeight / 2}, {1040, kHeaderHeight}, kCaption);
        cursor -= kHeaderHeight;
        for (const std::vector<Operation>& row : section.rows) {
            const float y = cursor - kRowPitch / 2;
            // A row shorter than kColumns fills from the left and leaves its right end empty.
            for (int column = 0; column < kColumns && column < static_cast<int>(row.size()); ++column) {
                const Operation& operation = row[static_cast<size_t>(column)];
                // Centres the four columns on x = 0: columns 0 to 3 land at -393, -131, 131 and
                // 393. The outer edge is 393 + 127.5 = 520.5, inside the half width of 540.
                const float x = (static_cast<float>(column) - (kColumns - 1) / 2.0f) * kColumnPitch;
                MakeButton(operation.name, root, {x, y}, kButtonSize, section.color, operation.label,
                           kButtonFont, operation.run);
            }
            cursor -= kRowPitch;
        }
        cursor -= kSectionGap;
    }
    // Six sections take 6 x (44 + 6) = 300 and their eleven rows 11 x 80 = 880, so the present
    // table ends at 840 - 1180 = -340. The gap after the last section is included.
    return cursor;
}

// A native view of kind `View`: a frame with its main picture, the kind's caption as its head text
// and a loading indicator, hidden until toggled. No network fills native views, so it shows its
// loading look whenever it becomes active.
template <class View>
engine::GameObject* NativeView(const std::string& name, engine::Transform* root, engine::Vector2 position,
                               const std::string& caption) {
    engine::GameObject* object = Element(name, root, position, {230, 180});
    // Switched off before the view component is added, so the fields set below are in place before
    // the object first becomes active.
    object->SetActive(false);
    Picture(object, "", {0.9f, 0.85f, 0.6f, 1});
    engine::Image* main =
        Picture(Element("Image", &object->transform(), {0, 20}, {200, 110}), "", {0.55f, 0.5f, 0.35f, 1});
    engine::Text* head = Label(&object->transform(), caption, 24, {0, -65}, {220, 40}, kWhite);
    // The label's object is kept, not its text component, because the whole indicator is switched
    // on and off. It shares the main picture's centre and so lies over it.
    engine::GameObject* loading =
        &Label(&object->transform(), "Loading...", 22, {0, 20}, {200, 40}, kWhite)->gameObject();
    loading->SetActive(false);
    auto* view = object->AddComponent<View>();
    view->autoListener = true;
    view->loadingObj = loading;
    view->headText = head;
    // The 3D view gets no main image from here. With `if constexpr` the assignment is dropped for
    // that type, so it need not have such a member; a plain `if` would require one.
    if constexpr (!std::is_same_v<View, NativeAdView_3D>) view->mainImage = main;
    return object;
}

// The MREC area and the native views in the space between the sections and the bottom button.
void BuildAdArea(engine::Transform* root, TestAds* ads, float top) {
    constexpr float kBottom = -850;
    const float middle = (top + kBottom) / 2;
    engine::GameObject* area = Element("MRecArea", root, {0, middle}, {560, top - kBottom - 20});
    Picture(area, "", {0.15f, 0.16f, 0.22f, 1});
    Label(&area->transform(), "MREC", 30, {0, 0}, {540, 60}, kCaption);
    engine::GameObject* container = Stretched("MRecContainer", &area->transform());
    // TestAds switches the container's parent, so the container must stay a direct child of the
    // area; an object put between them would be switched in the area's place.
    ads->mrecContainer = &engine::RectOf(container);
    // Off means that no MREC has been asked for, which is how OnClick_Close reads it.
    area->SetActive(false);

    // The left pair is centred at y = -490 and -700; each is 180 high, which leaves 30 between
    // them. Their right edge at -405 + 115 = -290 stays 10 clear of the MREC area, which begins at
    // -280.
    ads->nativeUI = NativeView<NativeAdView_UI>("NativeAdView_UI", root, {-405, middle + 105}, "Native UI");
    ads->nativeRawImage = NativeView<NativeAdView_RawImage>("NativeAdView_RawImage", root,
                                                            {-405, middle - 105}, "Native RawImage");
    ads->native3D = NativeView<NativeAdView_3D>("NativeAdView_3D", root, {405, middle + 105}, "Native 3D");
}

// Everything hangs under `root`, including an event system when one has to be made, so destroying
// the root removes the whole screen.
void BuildScreen(engine::GameObject* root) {
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(TestAdsScreen::kSortingOrder);
    root->AddComponent<engine::CanvasScaler>()->SetReferenceResolution({1080, 1920});
    root->AddComponent<MatchWidthOrHeight>();
    // Taps reach the screen also in a scene without an event system of its own.
    if (!engine::FindObjectOfType<engine::EventSystem>())
        engine::GameObject::Create("EventSystem", &root->transform())->AddComponent<engine::EventSystem>();

    engine::Transform* rootTransform = &root->transform();
    Picture(Stretched("Background", rootTransform), "", kBackdrop, true);
    // Both components are added before any button, since the listeners below are bound to these
    // pointers.
    auto* ads = root->AddComponent<TestAds>();
    auto* screen = root->AddComponent<TestAdsScreen>();

    Label(rootTransform, "AD TEST", 56, {-120, 900}, {700, 90});
    MakeButton("Close", rootTransform, {440, 900}, {170, 80}, {0.7f, 0.25f, 0.25f, 1}, "CLOSE", 32,
               Listen<&TestAdsScreen::OnClick_Close>(screen));
    const float sectionsBottom = BuildSections(rootTransform, ads);
    BuildAdArea(rootTransform, ads, sectionsBottom);
    MakeButton("OnClickBottomButton", rootTransform, {0, -905}, {1040, 90}, {0.35f, 0.35f, 0.4f, 1},
               "BOTTOM BUTTON (banner overlap check)", 30, Listen<&TestAds::OnClickBottomButton>(ads));
}
}  // namespace

TestAds* TestAdsScreen::Current() {
    for (TestAdsScreen* screen : engine::FindObjectsOfType<TestAdsScreen>())
        if (screen->gameObject().IsAlive()) return screen->GetComponent<TestAds>();
    return nullptr;
}

TestAds* TestAdsScreen::Open() {
    if (TestAds* open = Current()) return open;
    engine::GameObject* root = engine::GameObject::Create<engine::RectTransform>(kObjectName);
    BuildScreen(root);
    return root->GetComponent<TestAds>();
}

// Closes every screen found, not just the first one that Current would return; with none open it
// does nothing. The objects last until the end of the frame, so the loop does not destroy what it
// still has to visit.
void TestAdsScreen::Close() {
    for (TestAdsScreen* screen : engine::FindObjectsOfType<TestAdsScreen>())
        screen->OnClick_Close();
}

// Answers false straight after closing without asking Current again, as the closed objects still
// exist until the frame ends.
bool TestAdsScreen::Toggle() {
    if (Current()) {
        Close();
        return false;
    }
    return Open() != nullptr;
}

void TestAdsScreen::OnClick_Close() {
    // An MREC asked for from this screen would stay over the game: it goes with the screen.
    TestAds* ads = GetComponent<TestAds>();
    // Reads the area's own flag after checking each link on the way to it. A hidden MREC counts as
    // asked for, because HideMRec leaves the area on.
    const bool mrecAsked = ads && ads->mrecContainer && ads->mrecContainer->parent() &&
                           ads->mrecContainer->parent()->gameObject().activeSelf();
    if (mrecAsked) ads->DestroyMRec();
    // Hidden at once; the objects go at the end of the frame.
    gameObject().SetActive(false);
    engine::Destroy(&gameObject());
}

}  // namespace vyn
