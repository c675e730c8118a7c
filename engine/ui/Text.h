#pragma once
// A line (or, with wrapping, a paragraph) of text on the interface, drawn with the renderer's
// font at `fontSize` canvas units, aligned in the element's rectangle, optionally outlined.
//
// Effects that move single characters (text benders) read LayoutCharacters, move the quads and
// hand them back with SetCharacterQuads; the renderer then draws each character into its quad.
// The layout uses a fixed advance per character, so the result is the same with or without a
// display. Setting new text drops the moved quads. Main thread only.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// One character and its corners in the element's space: bottom-left, top-left, top-right, bottom-right.
struct CharacterQuad {
    std::string glyph;  // one UTF-8 encoded character
    Vector2 corners[4];
    bool visible = true;  // false for spaces
};

class Text : public Graphic {
public:
    // The share of the font size that one character advances in LayoutCharacters.
    static constexpr float kAdvance = 0.6f;

    const std::string& text() const { return text_; }
    void SetText(std::string value);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int value) { fontSize_ = value > 0 ? value : 1; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor value) { alignment_ = value; }
    // Lines longer than the rectangle wrap onto the next line when set.
    bool wrap() const { return wrap_; }
    void SetWrap(bool value) { wrap_ = value; }

    // Outline width in canvas units; 0 draws none.
    float outlineWidth() const { return outlineWidth_; }
    void SetOutlineWidth(float value) { outlineWidth_ = value < 0 ? 0 : value; }
    Color outlineColor() const { return outlineColor_; }
    void SetOutlineColor(Color value) { outlineColor_ = value; }

    // The characters of the text on one line, placed by the alignment, in the element's space.
    std::vector<CharacterQuad> LayoutCharacters() const;
    // The rectangle around LayoutCharacters.
    Rect LayoutBounds() const;

    const std::vector<CharacterQuad>& characterQuads() const { return characterQuads_; }
    void SetCharacterQuads(std::vector<CharacterQuad> quads) { characterQuads_ = std::move(quads); }

private:
    std::string text_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = false;
    float outlineWidth_ = 0;
    Color outlineColor_ = Color::black();
    std::vector<CharacterQuad> characterQuads_;
};

// The UTF-8 characters of a string, one string each.
std::vector<std::string> SplitUtf8(const std::string& text);

// The text as drawn: colour mark-up ("<color=...>" and "</color>", as log lines carry it) is not
// drawn; the text takes the element's colour throughout.
std::string WithoutColorTags(const std::string& text);

}  // namespace engine
