/*
 * Draws the sheets of SimScreen as UI objects over the application and turns taps on their buttons
 * into presses there. Each frame LateUpdate compares the screen's revision and size with those
 * last drawn; on a difference Redraw takes a snapshot, keeps the objects of unchanged sheets and
 * has Build make the others. Strips lay out their own text and buttons, while the other kinds
 * share AddContents, with sizes from a Style. The overlay's own event system is switched on only
 * while it holds sheets and no other one is active.
 */
#include "platform/sim/overlay/SimOverlay.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilders.h"
#include "engine/world/Find.h"
#include "engine/world/SceneManager.h"

namespace platform::sim {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Rect;
using engine::TextAnchor;
using engine::Transform;

// The sizes of one kind of sheet, in screen pixels.
struct Style {
    float title = 0;  // font sizes
    float line = 0;
    float pad = 0;  // inside the sheet's box
    float buttonWidth = 0;
    float buttonHeight = 0;
    float corner = 0;     // the side of a corner button
    float rowBottom = 0;  // from the box's bottom to the row of buttons
    Color text = Color::white();
};

float ScreenWidth() {
    return static_cast<float>(engine::Screen::width());
}
float ScreenHeight() {
    return static_cast<float>(engine::Screen::height());
}
// A hundredth of the screen's shorter side.
float Unit() {
    return std::min(ScreenWidth(), ScreenHeight()) / 100;
}

// Leaves the text colour alone. A size added to Style must be multiplied here too, or small boxes
// would keep it at a dialog's full size.
Style Scaled(Style style, float factor) {
    style.title *= factor;
    style.line *= factor;
    style.pad *= factor;
    style.buttonWidth *= factor;
    style.buttonHeight *= factor;
    style.corner *= factor;
    style.rowBottom *= factor;
    return style;
}

Style CardStyle() {
    const float u = Unit();
    // In the order of Style's fields. On a 1080 x 1920 screen a unit is 10.8 pixels, so the title
    // is 97.2 and a button 432 by 118.8.
    return {9 * u, 4.5f * u, 4 * u, 40 * u, 11 * u, 11 * u, 12 * u, Color::white()};
}
Style DialogStyle() {
    const float u = Unit();
    // The row's distance from the bottom equals the padding, here and for toasts, because
    // PanelHeight reserves exactly one padding below the buttons.
    return {6 * u, 4 * u, 5 * u, 36 * u, 10 * u, 9 * u, 5 * u, {0.10f, 0.10f, 0.12f, 1}};
}
Style ToastStyle() {
    const float u = Unit();
    return {4 * u, 3.5f * u, 2.5f * u, 24 * u, 8 * u, 7 * u, 2.5f * u, Color::white()};
}
// A Rect's sizes follow its box, up to a dialog's.
Style BoxStyle(Rect box) {
    // Full dialog sizes from a shorter side of 60 units up. With a unit of 10.8, a 300 x 250 box
    // gets 250 / 648, about 0.39.
    const float factor = std::clamp(std::min(box.width, box.height) / (60 * Unit()), 0.35f, 1.0f);
    Style style = Scaled(DialogStyle(), factor);
    style.text = Color::white();
    return style;
}

Color Dimmed(Color color, bool enabled) {
    if (!enabled) color.a *= SimOverlay::kDisabledAlpha;
    return color;
}

// An element over `box`, in the screen pixels of its parent's rectangle.
GameObject* Place(const std::string& name, Transform* parent, Rect box) {
    // The position passed on is the box's centre, not its corner: a 100 x 40 box at (10, 20) goes
    // to (60, 40).
    return engine::Anchored(name, parent, {0, 0}, {box.x + box.width / 2, box.y + box.height / 2},
                            {box.width, box.height});
}

engine::Text* Label(const std::string& name, Transform* parent, Rect box, const std::string& text, float size,
                    Color color, TextAnchor alignment) {
    auto* label = Place(name, parent, box)->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(static_cast<int>(std::lround(size)));
    label->SetAlignment(alignment);
    label->SetColor(color);
    // A label takes no touches, so a tap on a button's text reaches the face beneath it.
    label->SetRaycastTarget(false);
    return label;
}

// The rows a wrapped text takes, at the layout's advance per character.
int Rows(const std::string& text, float fontSize, float width) {
    // At least one character per row, so a width too narrow for any, or a negative one, cannot
    // lead to a division by zero.
    const float perRow = std::max(1.0f, std::floor(width / (fontSize * engine::Text::kAdvance)));
    const auto characters = static_cast<float>(engine::SplitUtf8(text).size());
    // With 20 characters to a row, 45 take 3 rows. An empty line still takes one.
    return std::max(1, static_cast<int>(std::ceil(characters / perRow)));
}

float TitleHeight(const Sheet& sheet, const Style& style) {
    return sheet.title.empty() ? 0 : style.title * 1.4f + style.line * 0.5f;
}
// PanelHeight and AddContents both measure lines here and must pass the same text width, or a
// panel would not match the text placed in it.
float LineHeight(const std::string& line, const Style& style, float width) {
    return static_cast<float>(Rows(line, style.line, width)) * style.line * 1.3f;
}
// The buttons that are not in a corner, by row, the top row first.
std::vector<std::vector<const SheetButton*>> ButtonRows(const Sheet& sheet) {
    // Row numbers only set the order and may have gaps: buttons in rows 5, 0 and 5 give the
    // numbers 0 and 5, so one button on top and two below it.
    std::vector<int> numbers;
    for (const SheetButton& button : sheet.buttons)
        if (!button.corner) numbers.push_back(button.row);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // The pointers lead into the sheet's own buttons, so the rows must not outlive the sheet.
    std::vector<std::vector<const SheetButton*>> rows(numbers.size());
    for (const SheetButton& button : sheet.buttons) {
        if (button.corner) continue;
        const auto at = std::lower_bound(numbers.begin(), numbers.end(), button.row) - numbers.begin();
        rows[static_cast<size_t>(at)].push_back(&button);
    }
    return rows;
}
float RowsHeight(size_t rows, const Style& style) {
    // Needed because rows - 1 is unsigned and would wrap round to a huge count of gaps.
    if (rows == 0) return 0;
    return static_cast<float>(rows) * style.buttonHeight + static_cast<float>(rows - 1) * style.pad / 2;
}

// The height a panel needs for the sheet's title, lines and row of buttons.
float PanelHeight(const Sheet& sheet, const Style& style, float width) {
    const float textWidth = width - 2 * style.pad;
    // One padding above the text and one at the bottom; a third, between text and buttons, is
    // added only when there are rows. Corner buttons add no height.
    float height = 2 * style.pad + TitleHeight(sheet, style);
    for (const std::string& line : sheet.lines)
        height += LineHeight(line, style, textWidth);
    const size_t rows = ButtonRows(sheet).size();
    if (rows > 0) height += style.pad + RowsHeight(rows, style);
    return height;
}

void AddButton(GameObject* sheetRoot, SimScreen::SheetId id, const SheetButton& button, Rect box, Color face,
               float fontSize) {
    GameObject* object = Place(button.id, &sheetRoot->transform(), box);
    engine::Image* image = engine::Picture(object, "", Dimmed(face, button.enabled), true);
    auto* control = object->AddComponent<engine::Button>();
    control->SetTargetGraphic(image);
    control->SetInteractable(button.enabled);
    // The ids are captured by value because the handler outlives the snapshot the button came
    // from. Press looks the sheet up again, so a tap on a sheet removed since the last redraw is
    // refused.
    control->onClick()
        .Subscribe([id, buttonId = button.id] { SimScreen::Get().Press(id, buttonId); })
        .Release();
    // The label shrinks to fit the button's width.
    const auto characters = static_cast<float>(std::max<size_t>(1, engine::SplitUtf8(button.label).size()));
    // Nine tenths of the width is shared among the characters: 200 pixels for 10 of them leave 18
    // each, which the advance turns into a font size. An empty label counts as one character, to
    // keep the divisor above zero.
    const float fitting = box.width * 0.9f / (characters * engine::Text::kAdvance);
    Label("Label", &object->transform(), {0, 0, box.width, box.height}, button.label,
          std::min(fontSize, fitting), Dimmed(Color::white(), button.enabled), TextAnchor::MiddleCenter);
}

// The title and lines from `textTop` down, the rows of buttons centred at the box's bottom (the
// last row lowest) and the corner buttons in its top-right corner.
void AddContents(GameObject* root, SimScreen::SheetId id, const Sheet& sheet, Rect box, float textTop,
                 const Style& style) {
    Transform* parent = &root->transform();
    const float width = box.width - 2 * style.pad;
    // The top edge of the next text. The y axis points up, so each text lies at top minus its
    // height and then lowers top.
    float top = textTop;
    if (!sheet.title.empty()) {
        const float height = style.title * 1.4f;
        Label("Title", parent, {box.x + style.pad, top - height, width, height}, sheet.title, style.title,
              style.text, TextAnchor::MiddleCenter);
        top -= TitleHeight(sheet, style);
    }
    for (size_t i = 0; i < sheet.lines.size(); ++i) {
        const float height = LineHeight(sheet.lines[i], style, width);
        Label("Line" + std::to_string(i), parent, {box.x + style.pad, top - height, width, height},
              sheet.lines[i], style.line, style.text, TextAnchor::MiddleCenter)
            ->SetWrap(true);
        top -= height;
    }

    // Corner buttons run from right to left, the sheet's first one outermost. With a side of 100
    // and a padding of 40, each starts 120 pixels left of the one before.
    float cornerRight = box.xMax() - style.pad;
    for (const SheetButton& button : sheet.buttons) {
        if (!button.corner) continue;
        const Rect at{cornerRight - style.corner, box.yMax() - style.pad - style.corner, style.corner,
                      style.corner};
        AddButton(root, id, button, at, SimOverlay::kCornerButtonColor, style.corner * 0.45f);
        cornerRight -= style.corner + style.pad / 2;
    }
    const std::vector<std::vector<const SheetButton*>> rows = ButtonRows(sheet);
    const float gap = style.pad / 2;
    // The bottom edge of the top row. Two rows of 100 with a gap of 20 and a rowBottom of 50 give
    // 50 + 220 - 100 = 170; one step of 120 down puts the last row at 50. The gap must stay the
    // one RowsHeight counts.
    float y = box.y + style.rowBottom + RowsHeight(rows.size(), style) - style.buttonHeight;
    for (const std::vector<const SheetButton*>& row : rows) {
        const auto count = static_cast<float>(row.size());
        // A full row shrinks its buttons equally: three of 300 with gaps of 20 in a width of 700
        // become (700 - 40) / 3 = 220 each. ButtonRows makes no empty row, so count is at least 1.
        const float buttonWidth = std::min(style.buttonWidth, (width - gap * (count - 1)) / count);
        float x = box.x + (box.width - (buttonWidth * count + gap * (count - 1))) / 2;
        for (const SheetButton* button : row) {
            const Rect at{x, y, buttonWidth, style.buttonHeight};
            AddButton(root, id, *button, at, SimOverlay::kButtonColor,
                      std::min(style.line, style.buttonHeight * 0.45f));
            x += buttonWidth + gap;
        }
        y -= style.buttonHeight + gap;
    }
}

// Callers add backgrounds before the contents, since later siblings are drawn over earlier ones.
void AddBackground(GameObject* root, const char* name, Rect box, Color color, bool blocksTouches) {
    engine::Picture(Place(name, &root->transform(), box), "", color, blocksTouches);
}

// A strip: the title and the lines at its left, every button in a row at its right.
void AddStrip(GameObject* root, SimScreen::SheetId id, const Sheet& sheet, Rect box) {
    AddBackground(root, "Background", box, SimOverlay::kBannerColor, true);
    const float u = Unit();
    const float pad = 2 * u;
    const float buttonHeight = box.height * 0.6f;
    const float buttonWidth = std::min(26 * u, box.width / 4);
    const float buttonFont = std::min(4 * u, buttonHeight * 0.45f);
    // Row buttons keep their order; corner ones come last, at the right edge.
    std::vector<const SheetButton*> buttons;
    for (const SheetButton& button : sheet.buttons)
        if (!button.corner) buttons.push_back(&button);
    for (const SheetButton& button : sheet.buttons)
        if (button.corner) buttons.push_back(&button);
    const auto count = static_cast<float>(buttons.size());
    // Places the last button's right edge one padding inside the strip: up to 1000, with a padding
    // of 20 and two buttons of 200, the first starts at 570 and the second ends at 980. The max
    // keeps the gaps from going negative without buttons.
    float x = box.xMax() - pad - count * buttonWidth - std::max(0.0f, count - 1) * pad / 2;
    const float textRight = x - pad;
    for (const SheetButton* button : buttons) {
        const Rect at{x, box.y + (box.height - buttonHeight) / 2, buttonWidth, buttonHeight};
        AddButton(root, id, *button, at,
                  button->corner ? SimOverlay::kCornerButtonColor : SimOverlay::kButtonColor, buttonFont);
        x += buttonWidth + pad / 2;
    }

    // Four buttons of a quarter of the strip leave no room for text; the width then stops at zero.
    const float textWidth = std::max(0.0f, textRight - box.x - pad);
    Transform* parent = &root->transform();
    // With both, the title sits at the bottom of the upper half and the lines at the top of the
    // lower half, so they meet in the middle.
    const bool twoRows = !sheet.lines.empty() && !sheet.title.empty();
    const float rowHeight = twoRows ? box.height / 2 : box.height;
    const float font = std::min(5 * u, rowHeight * 0.6f);
    if (!sheet.title.empty())
        Label("Title", parent, {box.x + pad, box.yMax() - rowHeight, textWidth, rowHeight}, sheet.title, font,
              Color::white(), twoRows ? TextAnchor::LowerLeft : TextAnchor::MiddleLeft);
    if (sheet.lines.empty()) return;
    std::string joined;
    for (const std::string& line : sheet.lines)
        joined += (joined.empty() ? "" : "   ") + line;
    Label("Lines", parent, {box.x + pad, box.y, textWidth, rowHeight}, joined, font * 0.75f, {1, 1, 1, 0.8f},
          twoRows ? TextAnchor::UpperLeft : TextAnchor::MiddleLeft);
}

void AddCard(GameObject* root, SimScreen::SheetId id, const Sheet& sheet) {
    const Rect screen{0, 0, ScreenWidth(), ScreenHeight()};
    AddBackground(root, "Background", screen, SimOverlay::kCardColor, true);
    // A card fills the screen whatever it holds, so its text starts at a fixed height, about 1190
    // of 1920 pixels, instead of under a measured panel's edge.
    AddContents(root, id, sheet, screen, screen.height * 0.62f, CardStyle());
}

void AddDialog(GameObject* root, SimScreen::SheetId id, const Sheet& sheet) {
    const Style style = DialogStyle();
    // Covers the whole screen and takes touches, so that taps beside the panel do not reach the
    // application.
    AddBackground(root, "Backdrop", {0, 0, ScreenWidth(), ScreenHeight()}, SimOverlay::kBackdropColor, true);
    // The 90 units limit wide screens: 1920 x 1080 gives 972 pixels rather than 1651, while 1080 x
    // 1920 gives 929.
    const float width = std::min(ScreenWidth() * 0.86f, 90 * Unit());
    const float height = PanelHeight(sheet, style, width);
    const Rect panel{(ScreenWidth() - width) / 2, (ScreenHeight() - height) / 2, width, height};
    AddBackground(root, "Panel", panel, SimOverlay::kPanelColor, true);
    AddContents(root, id, sheet, panel, panel.yMax() - style.pad, style);
}

void AddToast(GameObject* root, SimScreen::SheetId id, const Sheet& sheet) {
    const Style style = ToastStyle();
    const float width = std::min(ScreenWidth() * 0.8f, 80 * Unit());
    const float height = PanelHeight(sheet, style, width);
    const Rect box{(ScreenWidth() - width) / 2, ScreenHeight() - 10 * Unit() - height, width, height};
    // Takes no touches, so the application stays usable under a toast; the toast's buttons still
    // take theirs.
    AddBackground(root, "Background", box, SimOverlay::kToastColor, false);
    AddContents(root, id, sheet, box, box.yMax() - style.pad, style);
}

void AddBox(GameObject* root, SimScreen::SheetId id, const Sheet& sheet, Rect box) {
    // The sheet fixes this box's size, so the style adapts to the box, where a dialog's panel
    // grows with its contents.
    const Style style = BoxStyle(box);
    AddBackground(root, "Background", box, SimOverlay::kBannerColor, true);
    AddContents(root, id, sheet, box, box.yMax() - style.pad, style);
}

// The box a banner or Rect sheet asks for; absent (logged) when it has no size.
std::optional<Rect> AskedBox(const Sheet& sheet) {
    const auto width = static_cast<float>(sheet.width);
    const auto height = static_cast<float>(sheet.height);
    std::optional<Rect> box;
    if (sheet.kind == SheetKind::BannerTop && height > 0)
        box = Rect{0, ScreenHeight() - height, ScreenWidth(), height};
    if (sheet.kind == SheetKind::BannerBottom && height > 0) box = Rect{0, 0, ScreenWidth(), height};
    if (sheet.kind == SheetKind::Rect && width > 0 && height > 0)
        box = Rect{static_cast<float>(sheet.x), static_cast<float>(sheet.y), width, height};
    // Build still returns an empty root, which Redraw keeps like any other, so the warning comes
    // once per build and not on every frame.
    if (!box) engine::Log::Warning("SimOverlay: the sheet '" + sheet.name + "' has no size and is not drawn");
    return box;
}
}  // namespace

SimOverlay* SimOverlay::Add() {
    // A repeated call returns the existing overlay, so that sheets are not drawn twice.
    if (auto* existing = engine::FindObjectOfType<SimOverlay>()) return existing;
    GameObject* object = GameObject::Create<engine::RectTransform>(kObjectName);
    engine::DontDestroyOnLoad(object);
    auto* canvas = object->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(kSortingOrder);
    return object->AddComponent<SimOverlay>();
}

void SimOverlay::Awake() {
    GameObject* input = GameObject::Create("SimOverlayInput", &transform());
    // Switched off before the event system is added, so that it does not start beside one the
    // scene already has.
    input->SetActive(false);
    input->AddComponent<engine::EventSystem>();
    input_ = input;
    sceneLoaded_ = engine::SceneManager::Current().sceneLoaded().Subscribe(
        [this](const engine::Scene&) { UpdateInput(); });
}

void SimOverlay::LateUpdate() {
    // The revision is read before the snapshot: a change between the two is drawn next frame.
    const std::uint64_t revision = SimScreen::Get().Revision();
    // All sizes derive from the screen's, so a resize rebuilds even sheets whose content is
    // unchanged.
    const bool resized = drawnWidth_ != engine::Screen::width() || drawnHeight_ != engine::Screen::height();
    if (revision != drawnRevision_ || resized) {
        drawnRevision_ = revision;
        Redraw(resized);
        // After Redraw, because the choice depends on whether any sheet is held.
        UpdateInput();
    } else if (input_ && input_->activeSelf()) {
        UpdateInput();  // a scene may have made its own event system meanwhile
    }
}

void SimOverlay::Redraw(bool resized) {
    drawnWidth_ = engine::Screen::width();
    drawnHeight_ = engine::Screen::height();
    std::vector<Drawn> next;
    for (std::pair<SimScreen::SheetId, Sheet>& shown : SimScreen::Get().Snapshot()) {
        // A sheet drawn as it is now stays, so that a press on it is not cut short.
        auto same = std::find_if(drawn_.begin(), drawn_.end(), [&](const Drawn& d) {
            // An entry whose root was destroyed elsewhere does not match, so its sheet is built
            // again.
            return !resized && d.id == shown.first && d.sheet == shown.second && d.root;
        });
        if (same != drawn_.end()) {
            next.push_back(std::move(*same));
            drawn_.erase(same);
            continue;
        }
        GameObject* root = Build(shown.first, shown.second);
        next.push_back({shown.first, std::move(shown.second), root});
    }
    // Matched entries have moved to next; what remains are removed sheets and the old objects of
    // rebuilt ones.
    for (Drawn& gone : drawn_)
        if (gone.root) engine::Destroy(gone.root.get());
    drawn_ = std::move(next);
    // New roots are created after kept ones, whatever their place. Moving each to the end in turn
    // restores the show order: if sheet 1 of 1 and 2 was rebuilt, the order 2, 1 becomes 1, 2.
    for (Drawn& drawn : drawn_)
        drawn.root->transform().SetAsLastSibling();
}

GameObject* SimOverlay::Build(SimScreen::SheetId id, const Sheet& sheet) {
    // Stretched over the whole overlay, so that the boxes inside can be given in screen pixels.
    GameObject* root = engine::Stretched(sheet.name, &transform());
    switch (sheet.kind) {
        case SheetKind::FullScreen:
            AddCard(root, id, sheet);
            break;
        case SheetKind::Dialog:
            AddDialog(root, id, sheet);
            break;
        case SheetKind::Toast:
            AddToast(root, id, sheet);
            break;
        case SheetKind::BannerTop:
        case SheetKind::BannerBottom:
            if (auto box = AskedBox(sheet)) AddStrip(root, id, sheet, *box);
            break;
        case SheetKind::Rect:
            if (auto box = AskedBox(sheet)) AddBox(root, id, sheet, *box);
            break;
    }
    return root;
}

void SimOverlay::UpdateInput() {
    if (!input_) return;
    bool another = false;
    // The overlay's own system is left out of the search; otherwise, once on, it would count as
    // another and switch itself off.
    for (engine::EventSystem* system : engine::FindObjectsOfType<engine::EventSystem>())
        another = another || (&system->gameObject() != input_.get() && system->isActiveAndEnabled());
    const bool wanted = !drawn_.empty() && !another;
    if (input_->activeSelf() != wanted) input_->SetActive(wanted);
}

}  // namespace platform::sim
