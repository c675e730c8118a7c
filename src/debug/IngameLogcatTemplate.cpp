// The console's look in the game's style, drawn in code at the reference size of 1080 x 1920: a
// round trigger button at the left edge and a dark list panel over the upper part of the safe
// area, with the filter input, clear, close and hide buttons, the three type toggles, the list
// and a box for the clicked row's whole text. Rows are white and pale grey by turns; their icons
// are drawn here too.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "debug/IngameLogcat.h"
#include "engine/graphics/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiBuilders.h"
#include "ui/MatchWidthOrHeight.h"

namespace vyn::logcat {

namespace {
using engine::Anchored;
using engine::Color;
using engine::Picture;
using engine::RectOf;
using engine::Stretched;
using engine::Vector2;

// Above every screen, the transition cover, the notice and the loading mask; below what the
// simulated SDKs show.
constexpr int kSortingOrder = 1300;
// Goes to the row, the grid's cell and the console's rowHeight alike. They must agree, or
// FitContent computes a list height that does not match the rows. With the grid's spacing of 4,
// each further row adds 116.
constexpr float kRowHeight = 112;
// Follows from the list's margins: on a panel 1080 wide the view is 40 narrower and the grid pads
// 10 on either side, which leaves 1080 - 40 - 20 = 1020.
constexpr float kRowWidth = 1020;
constexpr Color kInk{0.2f, 0.1f, 0.25f, 1};
constexpr Color kPanel{0.08f, 0.05f, 0.12f, 0.95f};
constexpr Color kOn{0.45f, 0.9f, 0.5f, 1};
constexpr Color kOff{0.55f, 0.55f, 0.58f, 1};

// Coverage of a pixel by a shape given as a signed distance (negative inside), antialiased.
float Cover(float distance) {
    // Blends over one pixel around the edge: a distance of -0.5 or less gives 1, the edge itself
    // 0.5, and 0.5 or more gives 0.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Distance from point p to the line segment from a to b. t is the place of the nearest point along
// the segment, clamped to 0..1 so that points beyond an end measure to that end. Subtracting a
// radius from the result gives a stroke with round ends. The ends must differ, or the division is
// by zero.
float Segment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

enum class IconKind { Info, Warning, Error };

// A coloured badge with a white mark: "i" in a blue disc, "!" in a yellow triangle, a cross in a red
// disc.
engine::SpriteRef IconSprite(IconKind kind) {
    constexpr int kSize = 64;
    auto texture = std::make_shared<engine::Texture>(kSize, kSize, "LogIcon");
    const Color base = kind == IconKind::Info      ? Color{0.3f, 0.55f, 1, 1}
                       : kind == IconKind::Warning ? Color{1, 0.8f, 0.1f, 1}
                                                   : Color{0.9f, 0.15f, 0.15f, 1};
    // The warning's mark uses the dark ink against its yellow; the two discs carry a white mark.
    const Color mark = kind == IconKind::Warning ? kInk : Color::white();
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Samples at the pixel's centre, so the shapes stay symmetric around 32, the middle of
            // the 64 pixel texture.
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            float shape = 0;
            float ink = 0;
            if (kind == IconKind::Warning) {
                // Rows run downwards: the apex at the top.
                const float half = (py - 4) / (kSize - 8) * (kSize / 2.0f - 2);
                // half is the triangle's half width at this row: 0 at y 4, 15 at y 32 and 30 at y
                // 60, so the base runs from x 2 to x 62. Rows above and below that range stay
                // transparent.
                shape = py >= 4 && py <= kSize - 4 ? Cover(std::abs(px - kSize / 2.0f) - half) : 0;
                // The larger coverage joins the two parts of the mark: a bar 7 wide and a dot of
                // radius 4. The bar's round end reaches y 45.5 and the dot begins at y 47, so a
                // gap stays visible between them.
                ink = std::max(Cover(Segment(px, py, 32, 22, 32, 42) - 3.5f),
                               Cover(std::hypot(px - 32, py - 51) - 4));
            } else {
                // A radius of 30 leaves 2 pixels free at each side, room for the soft edge.
                shape = Cover(std::hypot(px - 32, py - 32) - 30);
                if (kind == IconKind::Info) {
                    // Here the dot sits above the bar: it ends at y 21.5, and the bar's round top
                    // starts at y 24.
                    ink = std::max(Cover(Segment(px, py, 32, 28, 32, 48) - 4),
                                   Cover(std::hypot(px - 32, py - 17) - 4.5f));
                } else {
                    // Two diagonals of equal length crossing at the centre (32, 32), each 8 wide.
                    ink = std::max(Cover(Segment(px, py, 21, 21, 43, 43) - 4),
                                   Cover(Segment(px, py, 43, 21, 21, 43) - 4));
                }
            }
            // ink moves the colour from the badge to the mark, while shape alone sets the alpha.
            // Where shape is 0 the pixel is fully transparent, whatever its colour.
            const Color pixel{base.r + (mark.r - base.r) * ink, base.g + (mark.g - base.g) * ink,
                              base.b + (mark.b - base.b) * ink, shape};
            texture->SetPixel(x, y, engine::Color32::From(pixel));
        }
    }
    return engine::Sprite::Create(std::move(texture), "LogIcon");
}

engine::Text* Label(engine::Transform* parent, const std::string& text, int size, Vector2 position,
                    Vector2 box, Color color = Color::white()) {
    // Every caption made here gets the same ink outline, which keeps white text legible on light
    // button pictures.
    return engine::Caption(parent, text, position, box,
                           {.fontSize = size, .color = color, .outlineWidth = 2, .outlineColor = kInk});
}

// A button of the game's look, anchored at `anchor` of its parent, with a caption.
template <class Effect = ButtonEffect>
Effect* MakeButton(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 position,
                   Vector2 size, const std::string& sprite, const std::string& caption) {
    engine::GameObject* object = Anchored(name, parent, anchor, position, size);
    // The picture comes before the button because the button takes it as its target graphic.
    engine::Image* image = Picture(object, sprite, Color::white(), true);
    auto* button = object->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    auto* effect = object->AddComponent<Effect>();
    effect->playSound = false;  // a tester's taps on the console do not mix into the game's sound
    // The caption is scaled to the button and cut to a whole number: a height of 84 gives font
    // size 33, and 104 gives 41.
    Label(&object->transform(), caption, static_cast<int>(size.y * 0.4f), {0, 0}, size);
    return effect;
}

// The three toggles share one row and differ only in x. Callers place them 185 apart, which leaves
// 15 between buttons 170 wide.
ToggleEffect* MakeToggle(const std::string& name, engine::Transform* parent, float x,
                         const std::string& caption) {
    auto* toggle =
        MakeButton<ToggleEffect>(name, parent, {0, 1}, {x, -190}, {170, 80}, "Sprites/UI/button", caption);
    toggle->onColor = kOn;
    toggle->offColor = kOff;
    return toggle;
}

// The sprites are captured by value, so the template keeps them alive and all rows made from it
// share the same three icons instead of drawing their own.
engine::TemplateRef RowTemplate(const engine::SpriteRef& info, const engine::SpriteRef& warning,
                                const engine::SpriteRef& error) {
    return std::make_shared<engine::Template>(
        "LogItem",
        [info, warning, error](engine::GameObject& root) {
            RectOf(&root).SetSizeDelta({kRowWidth, kRowHeight});
            Picture(&root, "", Color::white(), true);  // the background: takes the clicks and drags
            root.AddComponent<engine::Button>();
            root.AddComponent<engine::RectMask2D>();  // long messages stay inside the row
            auto* item = root.AddComponent<LogItem>();
            engine::GameObject* icon = Anchored("Icon", &root.transform(), {0, 1}, {44, -40}, {56, 56});
            item->icon = Picture(icon, "", Color::white());
            // The info icon is set on the image straight away, while the other two are handed to
            // the LogItem as alternatives.
            item->icon->SetSprite(info);
            item->warningIcon = warning;
            item->errorIcon = error;
            engine::GameObject* text = Stretched("MessageText", &root.transform());
            // With a centred pivot, the size and the shift of 46 together leave 52 + 46 = 98 on
            // the left, clear of the icon that ends at 72, and 52 - 46 = 6 on the right.
            RectOf(text).SetSizeDelta({-104, -8});
            RectOf(text).SetAnchoredPosition({46, 0});
            auto* message = text->AddComponent<engine::Text>();
            message->SetFontSize(22);
            message->SetWrap(true);
            message->SetAlignment(engine::TextAnchor::UpperLeft);
            message->SetOutlineWidth(1.5f);
            message->SetOutlineColor({0.1f, 0.05f, 0.12f, 1});
            // Touches pass through the text to the row's background, which belongs to the object
            // that holds the button.
            message->SetRaycastTarget(false);
            item->messageText = message;
        },
        engine::RectTransform::Make);
}

engine::InputField* MakeFilterInput(engine::Transform* parent) {
    engine::GameObject* box = Anchored("InputFillter", parent, {0, 1}, {250, -70}, {460, 84});
    Picture(box, "", {1, 1, 1, 0.95f}, true);
    auto* input = box->AddComponent<engine::InputField>();
    engine::GameObject* text = Stretched("Text", &box->transform());
    RectOf(text).SetSizeDelta({-30, 0});
    auto* shown = text->AddComponent<engine::Text>();
    shown->SetFontSize(34);
    shown->SetColor(kInk);
    shown->SetAlignment(engine::TextAnchor::MiddleLeft);
    shown->SetRaycastTarget(false);
    // The input draws what is typed through this text, so it has to exist first; the hint is a
    // separate text laid over the same box.
    input->SetTextComponent(shown);
    engine::Text* hint =
        engine::Caption(&box->transform(), "filter, then Enter", {0, 0}, {430, 84},
                        {.fontSize = 30, .color = {0.5f, 0.5f, 0.55f, 1}, .outlineWidth = 0});
    hint->SetAlignment(engine::TextAnchor::MiddleLeft);
    // The subscription below is released, so it holds a Ref and checks it, in case the hint is
    // destroyed before the input.
    engine::Ref<engine::Text> hintRef(hint);
    input->onValueChanged()
        .Subscribe([hintRef](const std::string& value) {
            // The hint shows only while the field is empty. This follows each keystroke, whereas
            // the console filters on submit.
            if (hintRef) hintRef->gameObject().SetActive(value.empty());
        })
        .Release();  // lives as long as the input
    return input;
}

void BuildList(engine::GameObject& panel, IngameLogcat& console) {
    engine::GameObject* view = Stretched("ScrollView", &panel.transform());
    RectOf(view).SetAnchors({0, 0}, {1, 1});
    // On centred pivots, 250 comes off each end and the shift of -10 turns that into 260 at the
    // top and 240 at the bottom. The toggles end 230 below the panel's top, and the detail box
    // reaches 130 + 110 = 240 above its bottom.
    RectOf(view).SetSizeDelta({-40, -500});  // below the two tool rows, above the detail box
    RectOf(view).SetAnchoredPosition({0, -10});
    Picture(view, "", {0, 0, 0, 0.35f}, true);  // drags anywhere on the list scroll it
    view->AddComponent<engine::RectMask2D>();
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    // Hangs from the view's top edge and grows downwards with the rows.
    engine::GameObject* content =
        engine::GameObject::Create<engine::RectTransform>("Content", &view->transform());
    // Both anchors lie on the view's top edge, so the width follows the view and the height is
    // free for FitContent to set.
    RectOf(content).SetAnchors({0, 1}, {1, 1});
    // With the pivot at the top, a change of height moves only the lower edge; the first row stays
    // in place.
    RectOf(content).SetPivot({0.5f, 1});
    RectOf(content).SetSizeDelta({0, 0});
    RectOf(content).SetAnchoredPosition({0, 0});
    auto* grid = content->AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {kRowWidth, kRowHeight};
    // FitContent reads this spacing and the padding back from the grid, so changing them here
    // needs no change there.
    grid->spacing = {0, 4};
    grid->padding = {.left = 10, .right = 10, .top = 0, .bottom = 0};
    grid->constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    // One column makes the list's height depend on the number of rows alone, as FitContent
    // assumes.
    grid->constraintCount = 1;
    scroll->SetContent(&RectOf(content));
    console.scrollView = scroll;
    console.logContainer = &RectOf(content);
    console.rowHeight = kRowHeight;
}

}  // namespace

// Draws the icons and the row template once, then returns a template whose builder captures the
// row. The builder adds the console component first and fills in its references as it creates the
// children, so a control left out here leaves a null Ref, which the console checks for before use.
engine::TemplateRef IngameLogcat::DefaultTemplate() {
    const engine::SpriteRef info = IconSprite(IconKind::Info);
    const engine::SpriteRef warning = IconSprite(IconKind::Warning);
    const engine::SpriteRef error = IconSprite(IconKind::Error);
    engine::TemplateRef row = RowTemplate(info, warning, error);
    return std::make_shared<engine::Template>(
        "IngameLogcat",
        [row](engine::GameObject& root) {
            auto* canvas = root.AddComponent<engine::Canvas>();
            // Gives the console a sorting order of its own, so that kSortingOrder decides what it
            // covers.
            canvas->SetOverrideSorting(true);
            canvas->SetSortingOrder(kSortingOrder);
            auto* scaler = root.AddComponent<engine::CanvasScaler>();
            scaler->SetReferenceResolution({1080, 1920});
            root.AddComponent<MatchWidthOrHeight>();
            auto* console = root.AddComponent<IngameLogcat>();
            console->logItem = row;
            console->bgColor1 = {0.16f, 0.13f, 0.22f, 0.95f};
            console->bgColor2 = {0.24f, 0.2f, 0.32f, 0.95f};

            engine::GameObject* safe = Stretched("SafeRect", &root.transform());
            console->safeRect = &RectOf(safe);

            console->triggerShowButton = MakeButton("TriggerShowButton", &safe->transform(), {0, 1},
                                                    {70, -330}, {104, 104}, "Sprites/UI/button_round", "LOG");
            // Starts hidden; ForceShowing turns it on, both from OnAwake and after the hide button
            // was used.
            console->triggerShowButton->gameObject().SetActive(false);

            engine::GameObject* region = Stretched("LogRegion", &safe->transform());
            // Covers the upper 70 percent of the safe area; the zero size delta makes it fill the
            // anchors exactly. The trigger is its sibling under SafeRect, so closing the panel
            // does not hide the trigger.
            RectOf(region).SetAnchors({0, 0.3f}, {1, 1});
            RectOf(region).SetSizeDelta({0, 0});
            Picture(region, "", kPanel, true);  // touches on the panel stay on the panel
            console->logRegion = region;
            engine::Transform* panel = &region->transform();

            console->inputFillter = MakeFilterInput(panel);
            console->clearButton =
                MakeButton("ClearButton", panel, {0, 1}, {590, -70}, {190, 84}, "Sprites/UI/button", "CLEAR");
            console->hideButton =
                MakeButton("HideButton", panel, {1, 1}, {-200, -70}, {170, 84}, "Sprites/UI/button", "HIDE");
            console->closeButton = MakeButton("CloseButton", panel, {1, 1}, {-62, -70}, {84, 84},
                                              "Sprites/UI/button_round", "X");
            console->normalLogButton = MakeToggle("NormalLogButton", panel, 115, "LOG");
            console->warningLogButton = MakeToggle("WarningLogButton", panel, 300, "WARN");
            console->errorLogButton = MakeToggle("ErrorLogButton", panel, 485, "ERROR");
            BuildList(*region, *console);

            // Anchored to the middle of the panel's bottom edge; with a height of 220 around y 130
            // it spans 20 to 240, just below the list.
            engine::GameObject* detail = Anchored("Detail", panel, {0.5f, 0}, {0, 130}, {1020, 220});
            Picture(detail, "", {0, 0, 0, 0.5f});
            detail->AddComponent<engine::RectMask2D>();
            engine::GameObject* detailBox = Stretched("DetailText", &detail->transform());
            RectOf(detailBox).SetSizeDelta({-30, -20});
            auto* detailText = detailBox->AddComponent<engine::Text>();
            detailText->SetFontSize(24);
            detailText->SetWrap(true);
            detailText->SetAlignment(engine::TextAnchor::UpperLeft);
            detailText->SetText("Tap a row to read it whole.");
            detailText->SetRaycastTarget(false);
            // AddRow hands this text to each row, which is how a clicked row finds the box to
            // write to.
            console->detailText = detailText;
            // Done last, once the whole panel is built. The panel stays closed until the trigger
            // is tapped.
            region->SetActive(false);
        },
        engine::RectTransform::Make);
}

}  // namespace vyn::logcat
