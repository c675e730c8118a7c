// The game's logo for the first loading screen: a singing candy-pink face wearing headphones,
// with notes around it, above the name in chunky yellow letters.
#include <numbers>

#include "Pictures.h"

namespace contentgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
const Color kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
const Color kInk = rgb(0x3B1F4A);

// Strokes run along the edges of a letter's box, so the drawn letter reaches 13 beyond it on the
// sides they touch.
constexpr float kStroke = 13.0f;  // half the width of a letter's strokes

// One letter of the name in the box from (x, top) to (x + width, top + height), drawn with strokes.
Shape letter(char c, float x, float top, float width, float height) {
    // The strokes are merged into one shape so that the caller's outline runs around the whole
    // letter and not across its joints. Y grows downwards.
    const float bottom = top + height;
    const float middle = top + height / 2.0f;
    const float right = x + width;
    switch (c) {
        case 'T':
            return unite(capsule({x, top}, {right, top}, kStroke),
                         capsule({x + width / 2, top}, {x + width / 2, bottom}, kStroke));
        // The radius comes from the height alone, so the ring fits its box sideways when width and
        // height are equal, as with the 100 by 100 used below.
        case 'O':
            return ring({x + width / 2, middle}, height / 2, kStroke);
        case 'N':
            return unite(
                unite(capsule({x, bottom}, {x, top}, kStroke), capsule({x, top}, {right, bottom}, kStroke)),
                capsule({right, bottom}, {right, top}, kStroke));
        // The leg starts on the arm, not at the stem. At 0.3 of the width and a height of 100 the
        // arm's centre line is 15 above the middle and the leg begins 12 above it, well within the
        // stroke.
        case 'K':
            return unite(
                unite(capsule({x, top}, {x, bottom}, kStroke), capsule({right, top}, {x, middle}, kStroke)),
                capsule({x + width * 0.3f, middle - height * 0.12f}, {right, bottom}, kStroke));
        case 'L':
            return unite(capsule({x, top}, {x, bottom}, kStroke),
                         capsule({x, bottom}, {right, bottom}, kStroke));
        default: {  // 'E'
            Shape e =
                unite(capsule({x, top}, {x, bottom}, kStroke), capsule({x, top}, {right, top}, kStroke));
            e = unite(e, capsule({x, middle}, {x + width * 0.8f, middle}, kStroke));
            return unite(e, capsule({x, bottom}, {right, bottom}, kStroke));
        }
    }
}

// An eighth note whose head sits at `at`.
Shape note(Vec2 at, float size) {
    // Everything scales with size. For size 20 at (88, 150) the stem's top is (105, 82) and the
    // flag ends at (127, 106).
    Shape n = rotated(ellipse(at, size, size * 0.72f), at, -0.4f);
    const Vec2 top = {at.x + size * 0.85f, at.y - size * 3.4f};
    n = unite(n, capsule({at.x + size * 0.85f, at.y - size * 0.2f}, top, size * 0.22f));
    return unite(n, capsule(top, {top.x + size * 1.1f, top.y + size * 1.2f}, size * 0.26f));
}

// Paints from back to front, so the order of the fills matters: the headband must come before the
// head that covers its inner edge, and the eyes after the head. Many offsets are plain pixels that
// do not scale with the radius, so another radius means adjusting them too.
void face(Canvas& c, Vec2 centre, float radius) {
    // Headphones behind and around the head.
    c.fillOutlined(arc(centre, radius + 22.0f, 14.0f, kPi, 2.0f * kPi),
                   verticalGradient(rgb(0xB89CFF), rgb(0x8F6BFF), centre.y - radius - 40.0f, centre.y), kInk,
                   6.0f);
    const Shape head = circle(centre, radius);
    c.fillOutlined(
        head,
        radialGradient(rgb(0xFFC1E3), rgb(0xFF7EB6), {centre.x - 50.0f, centre.y - 60.0f}, radius * 1.4f),
        kInk, 8.0f);
    // Clipping to the head shrunk by 10 keeps the shine off the outline if the head is made
    // smaller.
    c.fill(intersect(ellipse({centre.x - 60.0f, centre.y - 110.0f}, 70.0f, 30.0f), grow(head, -10.0f)),
           withAlpha(kWhite, 0.45f), 4.0f);
    // Stepping by 2 gives -1 and 1, left and right, and s mirrors the offsets from the centre.
    for (int side = -1; side <= 1; side += 2) {
        const float s = static_cast<float>(side);
        c.fillOutlined(roundRect({centre.x + s * (radius + 14.0f), centre.y + 20.0f}, 34.0f, 60.0f, 26.0f),
                       verticalGradient(rgb(0x8FD3FF), rgb(0x4FA8E8), centre.y - 40.0f, centre.y + 80.0f),
                       kInk, 6.0f);
        const Vec2 eye = {centre.x + s * 64.0f, centre.y - 20.0f};
        c.fillOutlined(ellipse(eye, 34.0f, 40.0f), kWhite, kInk, 5.0f);
        // The pupil and its gleam are shifted without s, so both eyes look the same way instead of
        // mirroring each other.
        c.fill(circle({eye.x + 7.0f, eye.y + 8.0f}, 17.0f), kInk);
        c.fill(circle({eye.x + 12.0f, eye.y + 1.0f}, 5.5f), kWhite);
        c.fill(circle({centre.x + s * 105.0f, centre.y + 50.0f}, 22.0f), withAlpha(rgb(0xFF4F8F), 0.45f),
               6.0f);
    }
    // A wide singing mouth with its tongue.
    const Shape mouth = ellipse({centre.x, centre.y + 72.0f}, 46.0f, 36.0f);
    c.fillOutlined(mouth, rgb(0x7A1F3D), kInk, 5.0f);
    // The tongue reaches 116 below the centre but the mouth ends at 108, so the intersection trims
    // what would hang over the lip.
    c.fill(intersect(ellipse({centre.x, centre.y + 100.0f}, 30.0f, 16.0f), mouth), rgb(0xFF6FA0));
}

}  // namespace

Canvas logo() {
    Canvas c(640, 640);
    face(c, {320.0f, 250.0f}, 190.0f);
    c.fillOutlined(note({88.0f, 150.0f}, 20.0f), rgb(0xFFE066), kInk, 4.5f);
    c.fillOutlined(note({548.0f, 110.0f}, 16.0f), rgb(0x8FF0C8), kInk, 4.5f);
    c.fillOutlined(note({575.0f, 300.0f}, 13.0f), rgb(0xFF9FD2), kInk, 4.0f);

    struct Glyph {
        char c;
        float width;
    };
    const Glyph name[] = {{'T', 70.0f}, {'O', 100.0f}, {'N', 72.0f},
                          {'K', 68.0f}, {'L', 60.0f},  {'E', 62.0f}};
    // Two neighbouring strokes take up to 26 of this gap, so a smaller value would soon make
    // letters touch.
    constexpr float kGap = 28.0f;
    constexpr float kHeight = 100.0f;
    // Centres the name: the widths add up to 432 and the five gaps to 140, so it ends at 34 + 572
    // = 606, leaving 34 on the right of the 640 canvas as well.
    float x = 34.0f;
    for (int i = 0; i < 6; ++i) {
        // Letters bob up and down and lean a little, as if they were singing along.
        const float top = 505.0f + (i % 2 == 0 ? -8.0f : 8.0f);
        // Turning each letter about its own centre makes it lean without moving it along the line.
        const Vec2 pivot = {x + name[i].width / 2, top + kHeight / 2};
        const Shape shape =
            rotated(letter(name[i].c, x, top, name[i].width, kHeight), pivot, i % 2 == 0 ? -0.06f : 0.06f);
        // The gradient starts at this letter's own top, so raised and lowered letters get the same
        // shading.
        c.fillOutlined(shape, verticalGradient(rgb(0xFFF3A0), rgb(0xFFB347), top, top + kHeight), kInk, 6.0f);
        x += name[i].width + kGap;
    }
    return c;
}

}  // namespace contentgen
