/*
 * Splits text into characters and places them on a single line in the element's rectangle.
 * LayoutCharacters takes the pieces from SplitUtf8, finds the line's start from the alignment and
 * gives each character an equally wide box; LayoutBounds is derived from that result. Nothing is
 * cached: quads set by an effect are kept apart and dropped when SetText changes the string.
 */
#include "engine/ui/Text.h"

namespace engine {

// The lead byte decides the length: 0xC3 lies between 0xC0 and 0xE0, so two bytes are taken. A
// stray continuation byte becomes an entry of its own, and substr shortens a sequence cut off by
// the end.
std::vector<std::string> SplitUtf8(const std::string& text) {
    std::vector<std::string> characters;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 1;
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        characters.push_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

void Text::SetText(std::string value) {
    // Equal text returns before the clear, so moved quads survive a repeated call.
    if (value == text_) return;
    text_ = std::move(value);
    characterQuads_.clear();
}

std::vector<CharacterQuad> Text::LayoutCharacters() const {
    std::vector<CharacterQuad> quads;
    const RectTransform* rect = rectTransform();
    if (!rect) return quads;
    const Rect r = rect->rect();
    const std::vector<std::string> characters = SplitUtf8(text_);
    const float size = static_cast<float>(fontSize_);
    const float advance = size * kAdvance;
    const float lineWidth = advance * static_cast<float>(characters.size());

    // Relies on TextAnchor listing three columns per row from the top: LowerCenter is 7, giving
    // column 1 and row 2.
    const int column = static_cast<int>(alignment_) % 3;
    const int row = static_cast<int>(alignment_) / 3;
    float left = r.x;
    // Five characters of size 20 advance 12 each, so in a rectangle 100 wide the line of 60 starts
    // 20 from its left edge.
    if (column == 1) left = r.x + (r.width - lineWidth) / 2;
    if (column == 2) left = r.xMax() - lineWidth;
    float bottom = r.yMax() - size;  // upper rows
    if (row == 1) bottom = r.y + (r.height - size) / 2;
    if (row == 2) bottom = r.y;

    for (size_t i = 0; i < characters.size(); ++i) {
        CharacterQuad quad;
        quad.glyph = characters[i];
        quad.visible = characters[i] != " ";
        const float x0 = left + advance * static_cast<float>(i);
        const float x1 = x0 + advance;
        quad.corners[0] = {x0, bottom};
        quad.corners[1] = {x0, bottom + size};
        quad.corners[2] = {x1, bottom + size};
        quad.corners[3] = {x1, bottom};
        quads.push_back(quad);
    }
    return quads;
}

Rect Text::LayoutBounds() const {
    const std::vector<CharacterQuad> quads = LayoutCharacters();
    if (quads.empty()) return {};
    const Vector2 min = quads.front().corners[0];
    const Vector2 max = quads.back().corners[2];
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

std::string WithoutColorTags(const std::string& text) {
    if (text.find('<') == std::string::npos) return text;
    std::string shown;
    shown.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const bool opening = text.compare(at, 7, "<color=") == 0;
        const bool closing = text.compare(at, 8, "</color>") == 0;
        const size_t end = opening ? text.find('>', at) : std::string::npos;
        if (closing) {
            at += 8;
        } else if (opening && end != std::string::npos) {
            // An opening tag with no '>' after it does not get here and is kept as ordinary text.
            at = end + 1;
        } else {
            shown.push_back(text[at++]);
        }
    }
    return shown;
}

}  // namespace engine
