// Scenery and interface pictures.
#include <array>
#include <cmath>
#include <numbers>

#include "Pictures.h"
#include "Synth.h"

namespace contentgen {

namespace {

// Draws the scenery and the interface pictures, each on a new canvas of fixed size. Shapes are
// combined from simple geometry and then filled, and later fills cover earlier ones, so the order
// of the calls is the depth order. The scenery functions take a Mode and pick a bright or a dark
// look, while the interface pictures have one look. Scattered details draw from a Noise generator
// with a constant seed, and since every draw advances it, an added or removed draw moves the
// details that follow.
constexpr float kPi = std::numbers::pi_v<float>;
const Color kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
const Color kInk = rgb(0x3B1F4A);
const Color kNight = rgb(0x120A1C);

// Scatter positions the same way on every run.
float scatter(Noise& noise, float from, float to) {
    // Maps a noise value from -1..1 onto from..to. With 14 and 60, a noise value of 0 gives 37.
    return from + (to - from) * (0.5f + 0.5f * noise.next());
}

Shape star(Vec2 at, float outer, float inner, int points, float turn) {
    std::vector<Vec2> corners;
    // Corners alternate between the two radii, so five points need ten corners, 36 degrees apart.
    // Y grows downward, so subtracting the cosine makes the first outer corner point straight up
    // when turn is 0.
    for (int i = 0; i < 2 * points; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float a = turn + kPi * static_cast<float>(i) / points;
        corners.push_back({at.x + r * std::sin(a), at.y - r * std::cos(a)});
    }
    return polygon(corners);
}

void brightBackground(Canvas& c) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    // roundRect takes half sizes, so passing the full width and height makes a shape twice as
    // large as the canvas and leaves no edge in view.
    c.fill(roundRect({w / 2, h / 2}, w, h, 0.0f),
           verticalGradient(rgb(0x8FD3FF), rgb(0xFFC1E3), 0.0f, h * 0.85f));
    // Soft rays from behind the stage.
    const Vec2 sun = {w / 2, h * 0.42f};
    // Stepping by two fills every other one of 16 sectors, giving eight rays of 22.5 degrees with
    // equal gaps. The length of 1200 takes them off the canvas, whose farthest corner is about 619
    // from the sun at 540 by 960.
    for (int i = 0; i < 16; i += 2) {
        const float a0 = 2.0f * kPi * i / 16.0f;
        const float a1 = 2.0f * kPi * (i + 1) / 16.0f;
        c.fill(polygon({sun, sun + Vec2{std::cos(a0), std::sin(a0)} * 1200.0f,
                        sun + Vec2{std::cos(a1), std::sin(a1)} * 1200.0f}),
               withAlpha(kWhite, 0.09f), 2.0f);
    }
    Noise noise(7);
    for (int i = 0; i < 18; ++i) {
        // Values inside braces are evaluated left to right, so x is always drawn from the
        // generator before y.
        const Vec2 at = {scatter(noise, 0.0f, w), scatter(noise, 0.0f, h * 0.75f)};
        c.fill(circle(at, scatter(noise, 14.0f, 60.0f)), withAlpha(kWhite, scatter(noise, 0.08f, 0.2f)),
               3.0f);
    }
    for (int i = 0; i < 14; ++i) {
        const Vec2 at = {scatter(noise, 10.0f, w - 10.0f), scatter(noise, 10.0f, h * 0.6f)};
        const float size = scatter(noise, 5.0f, 13.0f);
        c.fill(star(at, size, size * 0.3f, 4, 0.0f), withAlpha(kWhite, 0.85f), 1.0f);
    }
    // Candy hills at the bottom.
    for (int i = 0; i < 5; ++i) {
        // Centres are 140 apart with a radius of 120, so neighbours overlap and the row covers x
        // from -140 to 660.
        c.fill(circle({i * 140.0f - 20.0f, h * 0.93f}, 120.0f), lighten(rgb(0xFF9FD2), 0.2f));
    }
    // The nearer green row is painted second and is centred below the bottom edge, so only the
    // tops of the circles show in front of the pink ones.
    for (int i = 0; i < 6; ++i) {
        c.fill(circle({i * 110.0f + 30.0f, h * 1.02f}, 100.0f),
               verticalGradient(rgb(0x8FF0C8), rgb(0x5EE6B8), h * 0.9f, h));
    }
}

void darkBackground(Canvas& c) {
    const float w = static_cast<float>(c.width());
    const float h = static_cast<float>(c.height());
    c.fill(roundRect({w / 2, h / 2}, w, h, 0.0f),
           verticalGradient(rgb(0x0E0818), rgb(0x2A1640), 0.0f, h * 0.6f));
    // Covers the canvas from 0.6 h down. Its gradient starts fully transparent in the colour where
    // the sky gradient ends, so no seam shows at that height.
    c.fill(roundRect({w / 2, h * 0.8f}, w, h * 0.2f, 0.0f),
           verticalGradient(withAlpha(rgb(0x2A1640), 0.0f), rgb(0x16302A), h * 0.6f, h));
    Noise noise(13);
    for (int i = 0; i < 70; ++i) {
        const Vec2 at = {scatter(noise, 0.0f, w), scatter(noise, 0.0f, h * 0.55f)};
        c.fill(circle(at, scatter(noise, 0.8f, 2.2f)), withAlpha(rgb(0xE8E0FF), scatter(noise, 0.3f, 0.8f)),
               1.0f);
    }
    const Vec2 moon = {w * 0.74f, h * 0.17f};
    // The glow goes down before the disc and fades to nothing at radius 150, the edge of its own
    // circle, so it has no visible rim.
    c.fill(circle(moon, 150.0f),
           radialGradient(withAlpha(rgb(0xB6FF6A), 0.22f), withAlpha(rgb(0xB6FF6A), 0.0f), moon, 150.0f));
    c.fill(circle(moon, 66.0f),
           radialGradient(rgb(0xF4F8D8), rgb(0xD6E6A8), {moon.x - 20.0f, moon.y - 20.0f}, 90.0f));
    for (int i = 0; i < 5; ++i) {
        const Vec2 at = {moon.x + scatter(noise, -40.0f, 40.0f), moon.y + scatter(noise, -40.0f, 40.0f)};
        // A crater can lie up to about 57 from the moon's centre and add a radius of 14, which
        // passes the disc radius of 66. Intersecting with a circle of 64 keeps it on the moon.
        c.fill(intersect(circle(at, scatter(noise, 6.0f, 14.0f)), circle(moon, 64.0f)),
               withAlpha(rgb(0x8FA070), 0.3f), 1.5f);
    }
    // Bats against the sky.
    for (int i = 0; i < 5; ++i) {
        const Vec2 at = {scatter(noise, 40.0f, w - 40.0f), scatter(noise, 80.0f, h * 0.4f)};
        const float s = scatter(noise, 8.0f, 16.0f);
        // The outline is mirrored about at.x and scales with s, so a bat with s = 10 is 52 wide.
        c.fill(polygon({{at.x - 2.6f * s, at.y - 0.6f * s},
                        {at.x - 1.2f * s, at.y - 0.2f * s},
                        {at.x - 0.4f * s, at.y - 0.8f * s},
                        {at.x, at.y - 0.3f * s},
                        {at.x + 0.4f * s, at.y - 0.8f * s},
                        {at.x + 1.2f * s, at.y - 0.2f * s},
                        {at.x + 2.6f * s, at.y - 0.6f * s},
                        {at.x + 1.4f * s, at.y + 0.5f * s},
                        {at.x, at.y + 0.3f * s},
                        {at.x - 1.4f * s, at.y + 0.5f * s}}),
               kNight);
    }
    // Hills with dead trees and graves.
    const Color hill = rgb(0x1B1030);
    c.fill(ragged(unite(circle({w * 0.1f, h * 1.05f}, 260.0f), circle({w * 0.95f, h * 1.08f}, 280.0f)), 4.0f,
                  2.0f),
           hill);
    // dir mirrors the offsets so that the long branches of both trees lean towards the middle. The
    // trunk base at 0.8 h lies slightly below the hill's edge, and the shared colour hides the
    // join.
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? 60.0f : w - 70.0f;
        const float base = h * 0.8f;
        const float dir = side == 0 ? 1.0f : -1.0f;
        c.fill(capsule({x, base}, {x + 6.0f * dir, base - 170.0f}, 7.0f), hill);
        c.fill(capsule({x + 3.0f * dir, base - 90.0f}, {x + 60.0f * dir, base - 150.0f}, 4.0f), hill);
        c.fill(capsule({x + 5.0f * dir, base - 140.0f}, {x - 36.0f * dir, base - 200.0f}, 3.0f), hill);
        c.fill(capsule({x + 40.0f * dir, base - 130.0f}, {x + 70.0f * dir, base - 126.0f}, 2.5f), hill);
    }
    for (int i = 0; i < 4; ++i) {
        const float x = 130.0f + i * 95.0f;
        // Odd stones stand 14 lower, so the row looks uneven. Each head is a circle whose diameter
        // matches the slab's width and whose centre sits on the slab's top edge.
        const float y = h * 0.86f + (i % 2) * 14.0f;
        c.fillOutlined(unite(circle({x, y - 22.0f}, 18.0f), roundRect({x, y}, 18.0f, 22.0f, 2.0f)),
                       rgb(0x3A3050), kNight, 3.0f);
    }
    // The mist is painted last so that it tints hills and graves alike. At an alpha of 0.06,
    // overlapping patches build up slowly.
    for (int i = 0; i < 6; ++i) {
        const Vec2 at = {scatter(noise, 0.0f, w), scatter(noise, h * 0.72f, h * 0.98f)};
        c.fill(ellipse(at, scatter(noise, 120.0f, 220.0f), scatter(noise, 18.0f, 34.0f)),
               withAlpha(rgb(0x7CFFB2), 0.06f), 20.0f);
    }
}

}  // namespace

Canvas background(const Mode& mode) {
    // The painters mix fractions of the size with pixel offsets, so another size needs their
    // constants adjusted. The pink hills, for example, end at x = 660 whatever the width.
    Canvas c(540, 960);
    if (mode.dark) {
        darkBackground(c);
    } else {
        brightBackground(c);
    }
    return c;
}

Canvas container(const Mode& mode) {
    Canvas c(540, 420);
    // Half sizes of 262 and 202 leave 8 pixels free on each side for the outline. The gradients
    // run from 8 to 412 because those are the tray's top and bottom.
    const Shape tray = roundRect({270.0f, 210.0f}, 262.0f, 202.0f, 40.0f);
    if (mode.dark) {
        c.fillOutlined(ragged(tray, 2.0f, 5.0f),
                       verticalGradient(rgb(0x2A1A44, 0.94f), rgb(0x170C28, 0.94f), 8.0f, 412.0f),
                       rgb(0x5FA35A), 5.0f);
        c.fill(subtract(grow(tray, -12.0f), grow(tray, -16.0f)), withAlpha(rgb(0x7CFFB2), 0.18f));
    } else {
        c.fillOutlined(tray, verticalGradient(rgb(0xFFFFFF, 0.92f), rgb(0xFFE6F4, 0.92f), 8.0f, 412.0f),
                       rgb(0xFF7EB6), 6.0f);
        c.fill(subtract(grow(tray, -12.0f), grow(tray, -16.0f)), withAlpha(rgb(0xFFB3D9), 0.6f));
    }
    return c;
}

Canvas stage(const Mode& mode) {
    Canvas c(540, 300);
    const Shape top = polygon({{40.0f, 60.0f}, {500.0f, 60.0f}, {530.0f, 180.0f}, {10.0f, 180.0f}});
    // The front is painted before the top in both modes. It begins at y = 176 while the grown top
    // reaches 186, so the top hides the front's upper edge.
    const Shape front = roundRect({270.0f, 220.0f}, 262.0f, 44.0f, 14.0f);
    if (mode.dark) {
        c.fillOutlined(front, verticalGradient(rgb(0x3A3050), rgb(0x221A30), 176.0f, 264.0f), kNight, 5.0f);
        c.fillOutlined(ragged(grow(top, 6.0f), 2.5f, 9.0f),
                       verticalGradient(rgb(0x4E4466), rgb(0x352C48), 60.0f, 180.0f), kNight, 5.0f);
        // Cracks and moss on the old stone.
        c.fill(polygon({{120.0f, 80.0f},
                        {150.0f, 120.0f},
                        {140.0f, 124.0f},
                        {170.0f, 170.0f},
                        {132.0f, 126.0f},
                        {140.0f, 122.0f}}),
               withAlpha(kNight, 0.7f));
        c.fill(polygon({{400.0f, 170.0f},
                        {380.0f, 130.0f},
                        {392.0f, 128.0f},
                        {372.0f, 90.0f},
                        {398.0f, 126.0f},
                        {386.0f, 130.0f}}),
               withAlpha(kNight, 0.7f));
        Noise noise(21);
        for (int i = 0; i < 14; ++i) {
            // The y range straddles the lower edge of the top, so the moss hangs over onto the
            // front. The index passed to ragged varies its last argument from clump to clump.
            const Vec2 at = {scatter(noise, 20.0f, 520.0f), scatter(noise, 172.0f, 190.0f)};
            c.fill(ragged(ellipse(at, scatter(noise, 12.0f, 30.0f), 8.0f), 2.0f, static_cast<float>(i)),
                   rgb(0x3F7F4B));
        }
        c.fill(ellipse({270.0f, 120.0f}, 240.0f, 50.0f), withAlpha(rgb(0x7CFFB2), 0.08f), 30.0f);
    } else {
        c.fillOutlined(front, verticalGradient(rgb(0xFF7EB6), rgb(0xE0589A), 176.0f, 264.0f), kInk, 5.0f);
        c.fillOutlined(grow(top, 6.0f), verticalGradient(rgb(0xFFE1F0), rgb(0xFFB3D9), 60.0f, 180.0f), kInk,
                       5.0f);
        for (int i = 0; i < 7; ++i) {
            const float x0 = 60.0f + i * 70.0f;
            // Stripes fan out with perspective: a stripe shifts at the bottom by a quarter of its
            // distance from the centre. The first moves 48.75 left and the last 56.25 right, which
            // takes it past the corner, so the intersection trims it to the top.
            c.fill(intersect(polygon({{x0, 60.0f},
                                      {x0 + 30.0f, 60.0f},
                                      {x0 + 30.0f + (x0 - 255.0f) * 0.25f, 180.0f},
                                      {x0 + (x0 - 255.0f) * 0.25f, 180.0f}}),
                             grow(top, 4.0f)),
                   withAlpha(kWhite, 0.35f));
        }
        // Show lights along the front edge.
        for (int i = 0; i < 12; ++i) {
            const Vec2 at = {48.0f + i * 40.0f, 220.0f};
            // The glow must come before the bulb, and its gradient is built per light because it
            // is centred on that light.
            c.fill(circle(at, 16.0f),
                   radialGradient(withAlpha(rgb(0xFFF3A0), 0.7f), withAlpha(rgb(0xFFF3A0), 0.0f), at, 16.0f));
            c.fillOutlined(circle(at, 7.0f), rgb(0xFFE066), kInk, 3.0f);
        }
    }
    return c;
}

Canvas podium(const Mode& mode, bool active) {
    Canvas c(160, 120);
    const Color outline = mode.dark ? kNight : kInk;
    Color side;
    Color face;
    if (mode.dark) {
        side = active ? rgb(0x3F7F4B) : rgb(0x2E2640);
        face = active ? rgb(0x7CFFB2) : rgb(0x4E4466);
    } else {
        side = active ? rgb(0xFFB347) : rgb(0xB8AED0);
        face = active ? rgb(0xFFE066) : rgb(0xDCD4EC);
    }
    const Shape body =
        unite(roundRect({80.0f, 66.0f}, 68.0f, 28.0f, 4.0f), ellipse({80.0f, 94.0f}, 68.0f, 18.0f));
    c.fillOutlined(body, verticalGradient(lighten(side, 0.1f), darken(side, 0.2f), 40.0f, 112.0f), outline,
                   4.5f);
    c.fillOutlined(ellipse({80.0f, 40.0f}, 68.0f, 20.0f),
                   radialGradient(lighten(face, 0.35f), face, {80.0f, 36.0f}, 68.0f), outline, 4.5f);
    if (active) {
        // The ring is 6 wide at the sides but 3 at the top and bottom, which matches the flattened
        // view of the lid.
        c.fill(subtract(ellipse({80.0f, 40.0f}, 58.0f, 15.0f), ellipse({80.0f, 40.0f}, 52.0f, 12.0f)),
               withAlpha(kWhite, 0.8f));
        for (int i = 0; i < 5; ++i) {
            // The outer two dots sit at y = 74 and the inner three at 82, following the curve of
            // the front.
            c.fill(circle({28.0f + i * 26.0f, 80.0f + (i == 0 || i == 4 ? -6.0f : 2.0f)}, 4.0f),
                   withAlpha(kWhite, 0.9f));
        }
    } else {
        c.fill(subtract(ellipse({80.0f, 40.0f}, 58.0f, 15.0f), ellipse({80.0f, 40.0f}, 54.0f, 13.0f)),
               withAlpha(outline, 0.25f));
    }
    return c;
}

// ------------------------------------------------------------------------------------ interface

Canvas lockBadge() {
    Canvas c(96, 96);
    // With y downward, angles from pi to 2 pi form the upper half of the circle. It ends at x = 28
    // and x = 68, where the two straight legs start, and the body painted afterwards covers their
    // lower ends.
    c.fillOutlined(arc({48.0f, 40.0f}, 20.0f, 6.0f, kPi, 2.0f * kPi), rgb(0xC9CDD6), kInk, 4.0f);
    c.fillOutlined(capsule({28.0f, 40.0f}, {28.0f, 48.0f}, 6.0f), rgb(0xC9CDD6), kInk, 4.0f);
    c.fillOutlined(capsule({68.0f, 40.0f}, {68.0f, 48.0f}, 6.0f), rgb(0xC9CDD6), kInk, 4.0f);
    c.fillOutlined(roundRect({48.0f, 62.0f}, 32.0f, 24.0f, 8.0f),
                   verticalGradient(rgb(0xFFE066), rgb(0xFFB347), 38.0f, 86.0f), kInk, 4.5f);
    c.fill(unite(circle({48.0f, 58.0f}, 6.0f),
                 polygon({{44.0f, 60.0f}, {52.0f, 60.0f}, {54.0f, 74.0f}, {42.0f, 74.0f}})),
           kInk);
    return c;
}

Canvas adBadge() {
    Canvas c(96, 96);
    c.fillOutlined(roundRect({48.0f, 48.0f}, 40.0f, 30.0f, 12.0f),
                   verticalGradient(rgb(0xFF9A4D), rgb(0xE8453C), 18.0f, 78.0f), kInk, 4.5f);
    // "AD", drawn with strokes.
    const float stroke = 4.2f;
    // The strokes are united into one shape before painting, so the outline runs around whole
    // letters instead of crossing them at each joint. The arc of the D ends at y = 34 and y = 62,
    // where two short strokes tie it to the stem.
    Shape letters = capsule({20.0f, 62.0f}, {31.0f, 34.0f}, stroke);
    letters = unite(letters, capsule({31.0f, 34.0f}, {42.0f, 62.0f}, stroke));
    letters = unite(letters, capsule({25.0f, 52.0f}, {37.0f, 52.0f}, stroke));
    letters = unite(letters, capsule({54.0f, 34.0f}, {54.0f, 62.0f}, stroke));
    letters = unite(letters, arc({60.0f, 48.0f}, 14.0f, stroke, -kPi / 2.0f, kPi / 2.0f));
    letters = unite(letters, capsule({54.0f, 34.0f}, {60.0f, 34.0f}, stroke));
    letters = unite(letters, capsule({54.0f, 62.0f}, {60.0f, 62.0f}, stroke));
    c.fillOutlined(letters, kWhite, kInk, 2.5f);
    return c;
}

Canvas button() {
    Canvas c(320, 120);
    // This darker copy sits 10 pixels below the face and is painted first, so its lower rim shows
    // as the thickness of the button.
    c.fillOutlined(roundRect({160.0f, 66.0f}, 150.0f, 48.0f, 30.0f), rgb(0x3E9E36), kInk, 5.0f);
    const Shape face = roundRect({160.0f, 56.0f}, 150.0f, 46.0f, 30.0f);
    c.fillOutlined(face, verticalGradient(rgb(0x9BF07A), rgb(0x5CCB4A), 10.0f, 102.0f), kInk, 5.0f);
    c.fill(intersect(roundRect({160.0f, 30.0f}, 130.0f, 12.0f, 12.0f), grow(face, -6.0f)),
           withAlpha(kWhite, 0.45f), 2.0f);
    return c;
}

Canvas roundButton() {
    Canvas c(128, 128);
    c.fillOutlined(circle({64.0f, 70.0f}, 56.0f), rgb(0x3E9E36), kInk, 5.0f);
    const Shape face = circle({64.0f, 62.0f}, 56.0f);
    c.fillOutlined(face, verticalGradient(rgb(0x9BF07A), rgb(0x5CCB4A), 6.0f, 118.0f), kInk, 5.0f);
    // Intersecting with the face shrunk by 6 keeps the shine off the outline.
    c.fill(intersect(ellipse({64.0f, 32.0f}, 34.0f, 14.0f), grow(face, -6.0f)), withAlpha(kWhite, 0.45f),
           2.0f);
    return c;
}

Canvas panel() {
    Canvas c(512, 512);
    const Shape card = roundRect({256.0f, 256.0f}, 246.0f, 246.0f, 44.0f);
    c.fillOutlined(card, verticalGradient(rgb(0xFFFFFF), rgb(0xFFEEF7), 10.0f, 502.0f), kInk, 6.0f);
    c.fill(subtract(grow(card, -14.0f), grow(card, -19.0f)), withAlpha(rgb(0xB89CFF), 0.5f));
    return c;
}

Canvas ratingStar() {
    Canvas c(160, 160);
    // An upright five-pointed star reaches 72 above its centre but only about 58 below it, so the
    // centre is placed under the middle of the canvas.
    const Shape shape = star({80.0f, 84.0f}, 72.0f, 30.0f, 5, 0.0f);
    c.fillOutlined(shape, verticalGradient(rgb(0xFFE46B), rgb(0xFFA51F), 12.0f, 150.0f), kInk, 6.0f);
    // A soft shine on the upper arms.
    c.fill(star({72.0f, 70.0f}, 30.0f, 12.0f, 5, 0.0f), withAlpha(kWhite, 0.35f), 3.0f);
    return c;
}

namespace {

// dx slides the whole speaker sideways. Callers pass a negative value to free space on the right
// for waves or a cross.
Shape speaker(float dx) {
    return polygon({{16.0f + dx, 38.0f},
                    {32.0f + dx, 38.0f},
                    {50.0f + dx, 22.0f},
                    {50.0f + dx, 74.0f},
                    {32.0f + dx, 58.0f},
                    {16.0f + dx, 58.0f}});
}

Shape waves(float dx, int count) {
    Shape result = arc({50.0f + dx, 48.0f}, 12.0f, 3.5f, -0.3f * kPi, 0.3f * kPi);
    // The first arc is made before the loop, so a count of 1 or less still gives one. A count of 3
    // gives radii 12, 23 and 34 around the mouth of the speaker.
    for (int i = 1; i < count; ++i) {
        result = unite(result, arc({50.0f + dx, 48.0f}, 12.0f + 11.0f * i, 3.5f, -0.3f * kPi, 0.3f * kPi));
    }
    return result;
}

// Builds one icon as a single shape in 96 by 96 coordinates. Names are compared in turn, and one
// that matches no branch reaches the phone at the end, which is how "vibrate" is served. A new
// icon therefore needs its own branch above that point.
Shape glyph(const std::string& name) {
    if (name == "home") {
        const Shape roof = polygon({{48.0f, 12.0f}, {88.0f, 48.0f}, {8.0f, 48.0f}});
        const Shape house = unite(unite(roof, roundRect({48.0f, 62.0f}, 28.0f, 22.0f, 3.0f)),
                                  roundRect({70.0f, 26.0f}, 5.0f, 10.0f, 1.0f));
        // The door is cut after everything is joined and reaches y = 87, past the wall's end at
        // 84, so the opening has no sill.
        return subtract(house, roundRect({48.0f, 74.0f}, 8.0f, 13.0f, 3.0f));
    }
    if (name == "restart") {
        const float a0 = -0.4f * kPi;
        const Vec2 c = {48.0f, 50.0f};
        const Vec2 end = c + Vec2{std::cos(a0), std::sin(a0)} * 26.0f;
        const Vec2 radial = {std::cos(a0), std::sin(a0)};
        // This is the tangent pointing back into the gap, against the direction in which the arc
        // is swept. The arc covers 279 degrees, leaving 81 for the arrow head that sits on its
        // starting end.
        const Vec2 along = {std::sin(a0), -std::cos(a0)};
        const Shape head = polygon({end + along * 16.0f, end + radial * 14.0f, end - radial * 14.0f});
        return unite(arc(c, 26.0f, 6.5f, a0, a0 + 1.55f * kPi), head);
    }
    if (name == "settings") {
        Shape gear = circle({48.0f, 48.0f}, 26.0f);
        for (int t = 0; t < 8; ++t) {
            // Eight turns of 45 degrees place the teeth. A tooth reaches down to y = 25 while the
            // disc's top is at 22, so the overlap leaves no gap at the root.
            gear = unite(
                gear, rotated(roundRect({48.0f, 16.0f}, 7.0f, 9.0f, 2.0f), {48.0f, 48.0f}, kPi * t / 4.0f));
        }
        return subtract(gear, circle({48.0f, 48.0f}, 11.0f));
    }
    if (name == "mute") {
        return unite(unite(speaker(-4.0f), capsule({62.0f, 38.0f}, {80.0f, 58.0f}, 4.0f)),
                     capsule({62.0f, 58.0f}, {80.0f, 38.0f}, 4.0f));
    }
    if (name == "unmute") {
        return unite(speaker(-6.0f), waves(-6.0f, 2));
    }
    if (name == "sound") {
        return unite(speaker(-10.0f), waves(-10.0f, 3));
    }
    if (name == "remove") {
        Shape bin = polygon({{24.0f, 30.0f}, {72.0f, 30.0f}, {66.0f, 84.0f}, {30.0f, 84.0f}});
        for (int i = -1; i <= 1; ++i) {
            // The slots are 12 apart at the top and 10 at the bottom, leaning in with the sides of
            // the bin.
            bin = subtract(bin, capsule({48.0f + 12.0f * i, 42.0f}, {48.0f + 10.0f * i, 72.0f}, 2.5f));
        }
        const Shape lid = unite(roundRect({48.0f, 22.0f}, 30.0f, 5.0f, 2.5f),
                                arc({48.0f, 17.0f}, 8.0f, 3.0f, kPi, 2.0f * kPi));
        return unite(bin, lid);
    }
    if (name == "music") {
        Shape note = unite(rotated(ellipse({30.0f, 70.0f}, 11.0f, 8.0f), {30.0f, 70.0f}, -0.4f),
                           rotated(ellipse({66.0f, 62.0f}, 11.0f, 8.0f), {66.0f, 62.0f}, -0.4f));
        note = unite(note, capsule({39.0f, 68.0f}, {39.0f, 24.0f}, 3.5f));
        // The second note is the first moved 36 right and 8 up, which is why the beam slopes.
        note = unite(note, capsule({75.0f, 60.0f}, {75.0f, 16.0f}, 3.5f));
        return unite(note, polygon({{36.0f, 20.0f}, {78.0f, 12.0f}, {78.0f, 24.0f}, {36.0f, 32.0f}}));
    }
    // vibrate: a phone with buzz marks on both sides.
    Shape phone = subtract(roundRect({48.0f, 48.0f}, 17.0f, 30.0f, 6.0f),
                           roundRect({48.0f, 46.0f}, 10.0f, 20.0f, 2.0f));
    // side takes only -1 and 1, so one set of strokes is mirrored about x = 48. Each stroke starts
    // where the previous one ended, keeping the zigzag unbroken.
    for (int side = -1; side <= 1; side += 2) {
        const float x = 48.0f + side * 28.0f;
        phone = unite(phone, capsule({x, 30.0f}, {x + side * 6.0f, 40.0f}, 3.0f));
        phone = unite(phone, capsule({x + side * 6.0f, 40.0f}, {x, 50.0f}, 3.0f));
        phone = unite(phone, capsule({x, 50.0f}, {x + side * 6.0f, 60.0f}, 3.0f));
        phone = unite(phone, capsule({x + side * 6.0f, 60.0f}, {x, 68.0f}, 3.0f));
    }
    return phone;
}

}  // namespace

const std::vector<std::string>& interfaceIconNames() {
    // The list is built on the first call and lives until the program ends, so the returned
    // reference stays valid.
    static const std::vector<std::string> names = {"home",   "restart", "settings", "mute",   "unmute",
                                                   "remove", "music",   "sound",    "vibrate"};
    return names;
}

Canvas interfaceIcon(const std::string& name) {
    Canvas c(96, 96);
    // Filling the joined glyph in one call gives it a single outline, cut-outs included. The
    // canvas size must match the coordinates used in glyph.
    c.fillOutlined(glyph(name), kWhite, kInk, 4.5f);
    return c;
}

}  // namespace contentgen
