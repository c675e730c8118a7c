// The sound characters. Every figure is drawn in a 256-unit square standing on y = 238; the
// group decides the figure (beats are drums, effects robots or ghosts, melodies hold an
// instrument, voices are mostly mouth) and the item's look its colours and variant.
#include <array>
#include <cmath>
#include <numbers>

#include "Pictures.h"

namespace contentgen {

namespace {

// Shared layout of the 256-unit square: figures are centred on x = kMid and stand on y = kGround.
// Y grows downwards, so a smaller y is higher up and angles between pi and 2 pi trace the upper
// half of a circle.
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kGround = 238.0f;
constexpr float kMid = 128.0f;

// The look of one drawing, built once for a frame and passed down through the drawing functions.
// The outline, line width and ragged edge affect whole figures, while the mouth colours and the
// glow are read by the face helpers.
struct Style {
    bool dark = false;
    Color outline;
    float line = 5.0f;
    float ragged = 0.0f;  // edge bumps, in units
    float seed = 0.0f;    // changes every frame, so dark outlines crawl
    Color mouthInside;
    Color tongue;
    Color glow;  // dark eyes
};

// Turns the mode, the pose and the item's accent into a Style. In a light mode ragged stays 0, so
// styled() returns shapes untouched and the seed has no effect.
Style styleFor(const Mode& mode, const Pose& pose, const Look& look) {
    Style s;
    s.dark = mode.dark;
    if (mode.dark) {
        s.outline = rgb(0x120A1C);
        s.ragged = 1.6f;
        // The singing offset keeps the two animations apart: idle frames 0 to 3 give 0, 3.1, 6.2
        // and 9.3, singing ones 11, 14.1, 17.2 and 20.3, so no two of these eight share a seed.
        s.seed = 3.1f * static_cast<float>(pose.frame) + (pose.singing ? 11.0f : 0.0f);
        s.mouthInside = rgb(0x1A0822);
        s.tongue = rgb(0x8E3B5E);
        s.glow = rgb(look.accent);
    } else {
        s.outline = rgb(0x3B1F4A);
        s.mouthInside = rgb(0x5A1E3C);
        s.tongue = rgb(0xFF6F91);
        s.glow = rgb(0xFFFFFF);
    }
    return s;
}

const Color kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
const Color kBone = rgb(0xE9E2CC);

// Shapes that should crawl in dark mode must pass through here before they are painted. Details
// such as eyes, drumsticks and strings skip it and keep smooth edges.
Shape styled(const Style& s, const Shape& shape) {
    return s.ragged > 0.0f ? ragged(shape, s.ragged, s.seed) : shape;
}

// A body part: gradient from a lit top to a shaded bottom, outlined, with a glossy spot.
void paintPart(Canvas& c, const Style& s, const Shape& raw, Color base, bool gloss = true) {
    // The gradient and the gloss are measured from raw, not from the ragged shape, so the shading
    // stays still while a dark outline changes from frame to frame.
    const Shape shape = styled(s, raw);
    const float top = raw.bounds.y0;
    const float bottom = raw.bounds.y1;
    c.fillOutlined(shape,
                   verticalGradient(lighten(base, 0.22f), darken(base, s.dark ? 0.3f : 0.15f), top, bottom),
                   s.outline, s.line);
    if (gloss) {
        const float w = raw.bounds.x1 - raw.bounds.x0;
        const float h = bottom - top;
        // The spot sits 30% across and 20% down the part's bounds. For a part 128 wide and 140
        // high that is 38.4 and 28 units in, with radii of about 20.5 and 11.2. Intersecting with
        // the slightly shrunken part keeps the spot off the outline on narrow or curved shapes.
        const Shape spot = intersect(
            ellipse({raw.bounds.x0 + w * 0.3f, top + h * 0.2f}, w * 0.16f, h * 0.08f), grow(raw, -3.0f));
        c.fill(spot, withAlpha(kWhite, s.dark ? 0.12f : 0.4f), 2.0f);
    }
}

// A single-colour part with no gloss. A negative line means the default of 70% of the style's
// width, so 5.0 gives 3.5; a caller passes its own value for a heavier or finer edge.
void paintFlat(Canvas& c, const Style& s, const Shape& raw, Color color, float line = -1.0f) {
    c.fillOutlined(styled(s, raw), color, s.outline, line < 0.0f ? s.line * 0.7f : line);
}

// Callers draw the shadow before poseTransform, so it stays on the ground while the figure rises.
// It shrinks with the lift: a bob of 8 gives 1 - 8/80 = 0.9, and a width of 62 becomes 55.8. The
// bob has to stay below 80, where the radii reach zero.
void groundShadow(Canvas& c, const Pose& pose, float width, bool dark) {
    const float shrink = 1.0f - pose.bob / 80.0f;
    c.fill(ellipse({kMid, kGround - 2.0f}, width * shrink, 9.0f * shrink),
           withAlpha(dark ? rgb(0x7CFFB2) : rgb(0x3B1F4A), dark ? 0.16f : 0.2f), 6.0f);
}

// ------------------------------------------------------------------------------------ faces

void eyes(Canvas& c, const Style& s, Vec2 centre, float spacing, float r, const Pose& pose,
          bool angry = false) {
    // Side is -1 for the left eye and +1 for the right; the same pattern mirrors paired parts
    // throughout these drawings. The two styles share only the position, and the dark branch ends
    // in continue so that the light eye is not painted over it.
    for (int side = -1; side <= 1; side += 2) {
        const Vec2 e = {centre.x + side * spacing, centre.y};
        if (s.dark) {
            // The halo is painted before the blink test, so a closed dark eye still glows around
            // its bright line.
            c.fill(circle(e, r * 2.0f),
                   radialGradient(withAlpha(s.glow, 0.5f), withAlpha(s.glow, 0.0f), e, r * 2.0f));
            if (pose.blink) {
                c.fill(capsule({e.x - r, e.y}, {e.x + r, e.y}, 2.0f), s.glow);
                continue;
            }
            // The sign follows the side, so the two eyes tilt as mirror images instead of both
            // leaning the same way. The light style does not use angry.
            const float tilt = angry ? -0.3f * static_cast<float>(side) : 0.0f;
            // Two circles of radius 1.2r, shifted 0.6r up and down, overlap in a pointed lens. It
            // reaches 0.6r above and below the centre and about 1.04r to each side: for r = 13,
            // roughly 27 wide and 15.6 high. The slit pupil, 0.55r tall each way, just fits
            // inside.
            const Shape almond = rotated(
                intersect(circle({e.x, e.y + r * 0.6f}, r * 1.2f), circle({e.x, e.y - r * 0.6f}, r * 1.2f)),
                e, tilt);
            c.fillOutlined(almond, radialGradient(lighten(s.glow, 0.6f), s.glow, e, r), s.outline, 3.0f);
            c.fill(ellipse({e.x + r * 0.1f, e.y}, r * 0.17f, r * 0.55f), s.outline);
            continue;
        }
        if (pose.blink) {
            // The angles run through the upper half of the circle, so the closed lid arches
            // upwards. The centre is moved down by 0.35r to keep the curve near the middle of the
            // eye.
            c.fill(arc({e.x, e.y + r * 0.35f}, r * 0.75f, 2.6f, kPi + 0.45f, 2.0f * kPi - 0.45f), s.outline);
            continue;
        }
        c.fillOutlined(circle(e, r), kWhite, s.outline, 3.5f);
        // The pupil is shifted the same way in both eyes, right and down, so they look in one
        // direction. Mirroring the offset would make the figure squint.
        const Vec2 pupil = {e.x + r * 0.12f, e.y + r * 0.12f};
        c.fill(circle(pupil, r * 0.58f), rgb(0x2A1638));
        c.fill(circle({pupil.x - r * 0.2f, pupil.y - r * 0.24f}, r * 0.2f), kWhite);
    }
}

void cheeks(Canvas& c, const Style& s, Vec2 centre, float spacing) {
    if (s.dark) {
        return;
    }
    for (int side = -1; side <= 1; side += 2) {
        c.fill(ellipse({centre.x + side * spacing, centre.y}, 9.0f, 5.5f), withAlpha(rgb(0xFF5C8A), 0.35f),
               3.0f);
    }
}

// A closed smile, or an open mouth sized by pose.mouth; `big` mouths show teeth.
void mouth(Canvas& c, const Style& s, Vec2 centre, float width, float open, bool big) {
    // Below this opening an ellipse would be a mere sliver, so a smile is drawn instead. The arc's
    // centre is raised by its own radius, which puts the lowest point of the smile exactly at
    // centre.y: a width of 30 gives r = 18 and a centre 18 units higher.
    if (open < 0.08f) {
        const float r = width * 0.6f;
        c.fill(arc({centre.x, centre.y - r}, r, 2.6f, kPi / 2.0f - 0.75f, kPi / 2.0f + 0.75f), s.outline);
        return;
    }
    const float rx = width * 0.5f * (0.85f + 0.15f * open);
    // Opening the mouth changes the height far more than the width. With width 88 and big set,
    // open = 1 gives radii of 44 and about 37. The floor of 4 keeps small mouths visible: width 30
    // at open = 0.1 would otherwise be 1.5 high.
    const float ry = std::max(4.0f, width * (big ? 0.42f : 0.5f) * open);
    // Moving the ellipse down by 0.4 of its height radius leaves the top at 0.6 ry above centre.y
    // and the bottom at 1.4 ry below, so the mouth opens mostly downwards, like a dropping jaw.
    const Shape hole = ellipse({centre.x, centre.y + ry * 0.4f}, rx, ry);
    c.fillOutlined(hole, s.mouthInside, s.outline, 3.5f);
    // Tongue and teeth are cut to this slightly smaller hole, so they can be placed roughly and
    // still not spill over the lip.
    const Shape inner = grow(hole, -0.5f);
    c.fill(intersect(circle({centre.x, centre.y + ry * 1.35f}, rx * 0.6f), inner), s.tongue);
    // Dark mouths get two fangs whatever big says, while light ones show a tooth bar only when big
    // is set. The fangs start 2 units above the hole because its edge curves; the intersection
    // trims them to that curve.
    if (s.dark) {
        for (int side = -1; side <= 1; side += 2) {
            const float x = centre.x + side * rx * 0.45f;
            const float top = centre.y + ry * 0.4f - ry;
            c.fill(
                intersect(polygon({{x - 5.0f, top - 2.0f}, {x + 5.0f, top - 2.0f}, {x, top + 11.0f}}), inner),
                kBone);
        }
    } else if (big) {
        c.fill(intersect(roundRect({centre.x, centre.y + ry * 0.4f - ry}, rx * 0.7f, 6.0f, 3.0f), inner),
               kWhite);
    }
}

// The point at is the centre of the note's head, and the stem and flag are placed from it in
// multiples of size. For size 9 the stem ends 7.65 right and 23.4 up. The pieces are united before
// painting so that no outline runs between them, then turned about the head.
void musicNote(Canvas& c, const Style& s, Vec2 at, float size, Color color, float tilt) {
    const Vec2 stemTop = {at.x + size * 0.85f, at.y - size * 2.6f};
    Shape glyph = rotated(ellipse(at, size, size * 0.75f), at, -0.4f);
    glyph = unite(glyph, capsule({at.x + size * 0.85f, at.y - size * 0.2f}, stemTop, size * 0.22f));
    glyph = unite(glyph, capsule(stemTop, {stemTop.x + size * 0.9f, stemTop.y + size * 0.9f}, size * 0.25f));
    c.fillOutlined(rotated(glyph, at, tilt), color, s.outline, 3.0f);
}

void singingNotes(Canvas& c, const Style& s, const Pose& pose, Color color) {
    if (!pose.singing) {
        return;
    }
    // The note climbs 6 units a frame, from y = 78 at frame 0 to 60 at frame 3. The frame number
    // is not wrapped here, so larger numbers carry it further up. The second note appears on odd
    // frames and climbs at 60% of that rate.
    const float lift = 6.0f * static_cast<float>(pose.frame);
    musicNote(c, s, {214.0f, 78.0f - lift}, 9.0f, color, 0.2f);
    if (pose.frame % 2 == 1) {
        musicNote(c, s, {40.0f, 96.0f - lift * 0.6f}, 7.5f, lighten(color, 0.3f), -0.25f);
    }
}

void hands(Canvas& c, const Style& s, Vec2 left, Vec2 right, Color color) {
    paintFlat(c, s, circle(left, 10.0f), color);
    paintFlat(c, s, circle(right, 10.0f), color);
}

void arm(Canvas& c, const Style& s, Vec2 from, Vec2 to, Color color) {
    c.fillOutlined(styled(s, capsule(from, to, 7.0f)), color, s.outline, s.line * 0.8f);
}

// ------------------------------------------------------------------------------------- beats

void drumstick(Canvas& c, const Style& s, Vec2 hand, float angle) {
    // At angle 0 the stick points straight up from the hand, 46 units long; the angle turns it
    // about the hand.
    const Vec2 tip = hand + rotate({0.0f, -46.0f}, angle);
    const Color wood = s.dark ? kBone : rgb(0xFFE2A8);
    c.fillOutlined(capsule(hand, tip, 4.0f), wood, s.outline, 3.0f);
    c.fillOutlined(circle(tip, 6.5f), wood, s.outline, 3.0f);
}

void drawBeat(Canvas& c, const Style& s, const Look& look, const Pose& pose) {
    const Color body = rgb(look.body);
    const Color accent = rgb(look.accent);
    // The variant sets the half width and half height of the shell, and cy is then derived so that
    // its bottom stays at y = 222. Variant 0 gives cy = 168 and top = 114; the tall variant 3
    // gives 154 and 86. The parts below are placed from these values, so changing a size moves the
    // face and arms too.
    const float w = look.variant == 0 ? 78.0f : look.variant == 3 ? 56.0f : 68.0f;
    const float hh = look.variant == 3 ? 68.0f : 54.0f;
    const float cy = 222.0f - hh;
    const float top = cy - hh;
    const Color dark = darken(body, 0.35f);
    for (int side = -1; side <= 1; side += 2) {
        paintFlat(c, s, ellipse({kMid + side * w * 0.45f, 228.0f}, 17.0f, 9.0f), dark);
    }
    // The cymbal and its stand are painted before the shell, which then covers the foot of the
    // stand. The swing rocks the cymbal by 0.1 about a resting tilt of -0.12, so it ranges from
    // -0.22 to -0.02 as the swing goes from -1 to 1.
    if (look.variant == 1) {
        c.fillOutlined(capsule({kMid, top}, {kMid, top - 40.0f}, 3.0f), rgb(0xB8BCC8), s.outline, 3.0f);
        const float tilt = -0.12f + 0.1f * pose.swing;
        const Color brass = s.dark ? rgb(0x9C8A4A) : rgb(0xFFD84D);
        paintPart(c, s, rotated(ellipse({kMid, top - 42.0f}, 50.0f, 8.0f), {kMid, top - 42.0f}, tilt), brass);
        paintFlat(c, s, ellipse({kMid, top - 47.0f}, 10.0f, 5.0f), brass);
    }
    paintPart(c, s, roundRect({kMid, cy}, w, hh, 22.0f), body);
    const Color rim = s.dark ? darken(accent, 0.35f) : accent;
    paintFlat(c, s, roundRect({kMid, top + 10.0f}, w + 3.0f, 7.0f, 6.0f), rim);
    paintFlat(c, s, roundRect({kMid, cy + hh - 9.0f}, w + 3.0f, 7.0f, 6.0f), rim);
    for (int i = -2; i <= 2; ++i) {
        c.fill(circle({kMid + i * w * 0.38f, cy + hh - 9.0f}, 2.6f), s.outline);
    }
    // Tuning rods between the rims, either side of the face (the dark drums are stitched instead).
    for (int side = -1; side <= 1 && !s.dark; side += 2) {
        for (int rod = 0; rod < 2; ++rod) {
            // The two rods of a side stand 12 and 25 units in from the shell's edge. With w = 68
            // that is 56 and 43 from the middle, leaving the face clear.
            const float x = kMid + side * (w - 12.0f - 13.0f * rod);
            c.fillOutlined(capsule({x, top + 18.0f}, {x, cy + hh - 18.0f}, 2.2f), lighten(rim, 0.3f),
                           s.outline, 2.0f);
        }
    }
    const Color skin = s.dark ? rgb(0xCFC6A8) : rgb(0xFFF6E6);
    paintFlat(c, s, ellipse({kMid, top + 2.0f}, w - 1.0f, 15.0f), skin, 4.0f);
    if (s.dark) {
        // A crack across the head and stitches down the shell.
        c.fill(polygon({{kMid - 30.0f, top - 2.0f},
                        {kMid - 8.0f, top + 4.0f},
                        {kMid + 4.0f, top - 3.0f},
                        {kMid + 24.0f, top + 6.0f},
                        {kMid + 4.0f, top + 1.0f},
                        {kMid - 8.0f, top + 7.0f}}),
               withAlpha(s.outline, 0.8f));
        for (int i = 0; i < 4; ++i) {
            const float y = cy - 18.0f + i * 12.0f;
            const float x = kMid + w - 16.0f;
            c.fill(capsule({x - 5.0f, y - 4.0f}, {x + 5.0f, y + 4.0f}, 1.6f), s.outline);
            c.fill(capsule({x - 5.0f, y + 4.0f}, {x + 5.0f, y - 4.0f}, 1.6f), s.outline);
        }
        if (look.variant == 0) {
            const Vec2 h = {kMid - w + 20.0f, cy + 10.0f};
            // Two circles and a downward triangle make a heart. The triangle's upper corners are
            // 11 units out, the same as the outer edges of the circles (5 + 6), so the sides join
            // without a step.
            c.fillOutlined(
                unite(unite(circle({h.x - 5.0f, h.y}, 6.0f), circle({h.x + 5.0f, h.y}, 6.0f)),
                      polygon({{h.x - 11.0f, h.y + 1.5f}, {h.x + 11.0f, h.y + 1.5f}, {h.x, h.y + 14.0f}})),
                rgb(0xFF5A6E), s.outline, 2.5f);
        }
    }
    const Vec2 face = {kMid, cy + 4.0f};
    eyes(c, s, face, 22.0f, 13.0f, pose, s.dark && look.variant == 2);
    cheeks(c, s, {kMid, cy + 20.0f}, 38.0f);
    mouth(c, s, {kMid, cy + 27.0f}, 30.0f, pose.mouth, false);
    // Arms come round the shell and lift sticks (or clap) over the head.
    for (int side = -1; side <= 1; side += 2) {
        const Vec2 shoulder = {kMid + side * (w - 4.0f), cy - 6.0f};
        // While singing, the hands move in opposition: a swing of 1 lifts the right hand by 10 and
        // lowers the left by 10, as in alternate strokes. At rest both rise together by 2 on odd
        // frames.
        const float lift = pose.singing ? 10.0f * (side * pose.swing) : 2.0f * (pose.frame % 2);
        Vec2 hand = {kMid + side * (w + 10.0f), top - 6.0f - lift};
        if (look.variant == 4) {
            // The clap closes on odd singing frames. The hands are circles of radius 10 placed 11
            // units either side of the middle, so they all but touch without one hiding the other.
            const bool together = pose.singing && pose.frame % 2 == 1;
            hand = together ? Vec2{kMid + side * 11.0f, top - 30.0f}
                            : Vec2{kMid + side * (w + 12.0f), top - 20.0f};
        }
        arm(c, s, shoulder, hand, darken(body, 0.1f));
        // The clapper and the cymbal drum have empty hands. For the rest, the angle is mirrored by
        // side and grows with the lift: 0.65 at a lift of -10, 0.9 at 0 and 1.15 at 10.
        if (look.variant != 4 && look.variant != 1) {
            drumstick(c, s, hand, -side * (0.9f + 0.25f * lift / 10.0f));
        }
        // The hand is painted last so that it covers both the end of the arm and the grip of the
        // stick.
        paintFlat(c, s, circle(hand, 10.0f), lighten(body, 0.15f));
    }
    singingNotes(c, s, pose, accent);
}

// ------------------------------------------------------------------------------------ effects

void drawRobot(Canvas& c, const Style& s, const Look& look, const Pose& pose) {
    // The robot is built from back to front: legs and arms, torso, neck, antennas and ears, then
    // the head and its screen. Joints are hidden by the part painted after them, so moving a step
    // can expose a loose end.
    const Color body = rgb(look.body);
    const Color accent = rgb(look.accent);
    const Color metal = rgb(0x9AA3B5);
    const Color screenGlow = rgb(0x8FF7FF);
    for (int side = -1; side <= 1; side += 2) {
        arm(c, s, {kMid + side * 28.0f, 208.0f}, {kMid + side * 28.0f, 226.0f}, metal);
        paintFlat(c, s, roundRect({kMid + side * 30.0f, 229.0f}, 17.0f, 7.0f, 6.0f), darken(body, 0.3f));
    }
    // Arms swing out from the torso.
    for (int side = -1; side <= 1; side += 2) {
        const Vec2 shoulder = {kMid + side * 40.0f, 186.0f};
        // Both hands rise by 8 while singing, and the swing moves them 22 units in opposite
        // directions: at a swing of 1 the right hand is at y = 154 and the left at 198.
        const Vec2 hand = {kMid + side * 66.0f,
                           184.0f - 22.0f * side * pose.swing - (pose.singing ? 8.0f : 0.0f)};
        arm(c, s, shoulder, hand, metal);
        paintFlat(c, s, circle(hand, 9.0f), accent);
    }
    paintPart(c, s, roundRect({kMid, 190.0f}, 42.0f, 24.0f, 12.0f), darken(body, 0.12f));
    paintFlat(c, s, circle({kMid, 190.0f}, 9.0f), accent, 3.0f);
    c.fill(circle({kMid, 190.0f}, 3.0f), s.outline);
    paintFlat(c, s, roundRect({kMid, 167.0f}, 14.0f, 6.0f, 3.0f), metal);
    // Antennas, by variant.
    const bool lit = pose.singing || pose.frame % 2 == 0;
    const Color bulb = lit ? lighten(accent, 0.2f) : darken(accent, 0.3f);
    if (look.variant == 1) {
        for (int side = -1; side <= 1; side += 2) {
            c.fillOutlined(capsule({kMid + side * 26.0f, 72.0f}, {kMid + side * 38.0f, 44.0f}, 3.0f), metal,
                           s.outline, 3.0f);
            paintFlat(c, s, circle({kMid + side * 38.0f, 42.0f}, 8.0f), bulb);
        }
    } else if (look.variant == 2) {
        c.fillOutlined(capsule({kMid, 70.0f}, {kMid, 50.0f}, 3.0f), metal, s.outline, 3.0f);
        // A flat propeller seen edge-on: the cosine narrows it as it turns, from a half width of
        // 40 at frame 0 to about 8.4 at frame 3. The added 6 keeps it from vanishing when the
        // cosine nears zero.
        const float spin = 0.5f * static_cast<float>(pose.frame);
        paintFlat(c, s, ellipse({kMid, 48.0f}, 34.0f * std::abs(std::cos(spin)) + 6.0f, 6.0f), bulb);
    } else {
        c.fillOutlined(capsule({kMid, 70.0f}, {kMid, 46.0f}, 3.0f), metal, s.outline, 3.0f);
        paintFlat(c, s, circle({kMid, 42.0f}, 9.0f), bulb);
        if (lit) {
            c.fill(circle({kMid, 42.0f}, 20.0f),
                   radialGradient(withAlpha(accent, 0.4f), withAlpha(accent, 0.0f), {kMid, 42.0f}, 20.0f));
        }
    }
    for (int side = -1; side <= 1; side += 2) {
        if (look.variant == 3) {
            paintFlat(c, s, ellipse({kMid + side * 70.0f, 112.0f}, 10.0f, 22.0f), accent);
        } else {
            paintFlat(c, s, roundRect({kMid + side * 68.0f, 116.0f}, 8.0f, 16.0f, 4.0f), accent);
        }
    }
    // The head covers the lower ends of the antennas and the inner edges of the ears, so it must
    // follow them.
    paintPart(c, s, roundRect({kMid, 116.0f}, 64.0f, 50.0f, 22.0f), body);
    const Shape screen = roundRect({kMid, 116.0f}, 48.0f, 32.0f, 14.0f);
    c.fillOutlined(screen, verticalGradient(rgb(0x2A3A66), rgb(0x141C36), 84.0f, 148.0f), s.outline, 3.5f);
    // Screen face: glowing eyes, and a mouth that becomes an equaliser when singing.
    const float eyeY = 106.0f;
    // Variant 4 has one wide visor in the middle in place of two round eyes. Both kinds share the
    // halo and the blink line.
    const int eyeCount = look.variant == 4 ? 1 : 2;
    for (int e = 0; e < eyeCount; ++e) {
        const float x = eyeCount == 1 ? kMid : kMid + (e == 0 ? -18.0f : 18.0f);
        c.fill(circle({x, eyeY}, 16.0f),
               radialGradient(withAlpha(screenGlow, 0.35f), withAlpha(screenGlow, 0.0f), {x, eyeY}, 16.0f));
        if (pose.blink) {
            c.fill(capsule({x - 8.0f, eyeY}, {x + 8.0f, eyeY}, 2.5f), screenGlow);
        } else if (eyeCount == 1) {
            c.fill(roundRect({x, eyeY}, 20.0f, 7.0f, 7.0f), screenGlow);
        } else {
            c.fill(circle({x, eyeY}, 8.0f), screenGlow);
        }
    }
    // This is the same threshold as in mouth(), so robots open and close their mouths on the same
    // poses as the other figures.
    if (pose.mouth < 0.08f) {
        c.fill(arc({kMid, 118.0f}, 12.0f, 2.2f, kPi / 2.0f - 0.7f, kPi / 2.0f + 0.7f), screenGlow);
    } else {
        static constexpr std::array<std::array<float, 5>, 4> kLevels = {{{0.4f, 0.8f, 1.0f, 0.6f, 0.3f},
                                                                         {0.7f, 1.0f, 0.6f, 0.9f, 0.5f},
                                                                         {0.3f, 0.6f, 0.9f, 1.0f, 0.6f},
                                                                         {0.8f, 0.5f, 1.0f, 0.7f, 0.9f}}};
        for (int b = 0; b < 5; ++b) {
            const float x = kMid - 20.0f + 10.0f * b;
            // Bars grow upwards from y = 132, with 2 units as the least height. At frame 1 with
            // the mouth at 1.0, the second bar has level 1.0 and is 12 high; at frame 0 with 0.35,
            // the first has level 0.4 and is 3.4 high. The level row repeats after four frames.
            const float h = 2.0f + 10.0f * pose.mouth * kLevels[pose.frame % 4][b];
            c.fill(capsule({x, 132.0f - h}, {x, 132.0f}, 3.0f), b == 2 ? lighten(accent, 0.3f) : screenGlow);
        }
    }
    singingNotes(c, s, pose, accent);
}

// The half-plane above a sine wave, negative on the inside. It is meant to be intersected with
// another shape, since it is open upwards; the bounds end at the lowest crest, y + amplitude. The
// value is a vertical gap, which overstates the distance to a sloping edge, and the 0.9 reduces
// that. One wave is about 57 units long.
Shape wavyHem(float y, float amplitude, float phase) {
    return {[=](Vec2 p) { return (p.y - (y + amplitude * std::sin(p.x * 0.11f + phase))) * 0.9f; },
            {0.0f, -1000.0f, 256.0f, y + amplitude}};
}

void drawGhost(Canvas& c, const Style& s, const Look& look, const Pose& pose) {
    const Color body = rgb(look.body);
    const Color accent = rgb(look.accent);
    // The phase moves the hem along from frame to frame. The singing offset of 0.8 is half a step,
    // so idle and singing frames with the same number get different waves.
    const float phase = 1.6f * static_cast<float>(pose.frame) + (pose.singing ? 0.8f : 0.0f);
    // A round head blended into a box, then cut by the hem. The box reaches y = 224 and the lowest
    // crest is at 223, so its flat bottom stays hidden; raising the box or deepening the waves
    // without changing the other would let it show. The ragged edge is applied after the cut and
    // so affects the hem as well.
    const Shape sheet = intersect(
        smoothUnite(circle({kMid, 108.0f}, 60.0f), roundRect({kMid, 168.0f}, 60.0f, 56.0f, 12.0f), 12.0f),
        wavyHem(214.0f, 9.0f, phase));
    const Shape shape = styled(s, sheet);
    c.fillOutlined(shape, verticalGradient(lighten(body, 0.25f), darken(body, 0.25f), 48.0f, 222.0f),
                   s.outline, s.line);
    for (int side = -1; side <= 1; side += 2) {
        // The stubby arms lift by 8 when singing and swing 14 units in opposition: a swing of 1
        // puts the right one at y = 128 and the left one at 156.
        const Vec2 at = {kMid + side * 60.0f,
                         150.0f - (pose.singing ? 14.0f * side * pose.swing + 8.0f : 0.0f)};
        c.fillOutlined(styled(s, rotated(ellipse(at, 16.0f, 10.0f), at, -0.5f * side)), lighten(body, 0.1f),
                       s.outline, s.line * 0.8f);
    }
    c.fill(intersect(ellipse({kMid - 26.0f, 78.0f}, 14.0f, 8.0f), grow(sheet, -4.0f)),
           withAlpha(kWhite, 0.3f), 2.0f);
    // The accessory is painted over the finished sheet. A variant without a branch here, such as
    // 0, leaves the ghost bare.
    if (look.variant == 1) {
        const Color hat = rgb(0x2E1A47);
        paintFlat(c, s, ellipse({kMid, 54.0f}, 46.0f, 9.0f), hat);
        paintFlat(
            c, s,
            polygon(
                {{kMid - 26.0f, 52.0f}, {kMid + 24.0f, 52.0f}, {kMid + 30.0f, 6.0f}, {kMid + 4.0f, 20.0f}}),
            hat);
        c.fill(roundRect({kMid, 47.0f}, 25.0f, 4.0f, 2.0f), accent);
    } else if (look.variant == 2) {
        paintFlat(c, s,
                  unite(polygon({{kMid, 178.0f}, {kMid - 22.0f, 166.0f}, {kMid - 22.0f, 190.0f}}),
                        polygon({{kMid, 178.0f}, {kMid + 22.0f, 166.0f}, {kMid + 22.0f, 190.0f}})),
                  accent);
        paintFlat(c, s, circle({kMid, 178.0f}, 5.0f), darken(accent, 0.2f));
    } else if (look.variant == 3) {
        c.fill(ring({kMid, 44.0f}, 28.0f, 3.0f), withAlpha(accent, 0.9f));
    } else if (look.variant == 4) {
        paintFlat(c, s, roundRect({kMid + 40.0f, 56.0f}, 5.0f, 12.0f, 2.0f), rgb(0xF2E8D0));
        c.fill(ellipse({kMid + 40.0f, 38.0f + (pose.frame % 2) * 2.0f}, 4.0f, 8.0f), rgb(0xFFB347));
    }
    for (int side = -1; side <= 1; side += 2) {
        const Vec2 e = {kMid + side * 22.0f, 110.0f};
        // A blink flattens the hollow socket from a half height of 18 to 3 and leaves out the glow
        // and the pupil, which would otherwise hang outside the thin slit.
        c.fill(ellipse(e, 14.0f, pose.blink ? 3.0f : 18.0f), s.outline);
        if (!pose.blink) {
            c.fill(
                circle({e.x, e.y + 4.0f}, 16.0f),
                radialGradient(withAlpha(accent, 0.5f), withAlpha(accent, 0.0f), {e.x, e.y + 4.0f}, 16.0f));
            c.fill(circle({e.x + 2.0f, e.y + 4.0f}, 4.5f), lighten(accent, 0.4f));
        }
    }
    // A ghost's mouth stays a little open even in a silent pose. The floor of 0.15 gives radii of
    // 8.9 and 6.1, and a full 1.0 gives 14 and 18.
    const float open = std::max(0.15f, pose.mouth);
    c.fill(ellipse({kMid, 150.0f + 6.0f * open}, 8.0f + 6.0f * open, 4.0f + 14.0f * open), s.outline);
    singingNotes(c, s, pose, accent);
}

// ----------------------------------------------------------------------------------- melodies

void guitar(Canvas& c, const Style& s, Vec2 at, float size, float tilt, Color wood, Color accent) {
    // The guitar is laid out upright around at, and the pieces are then turned about that same
    // point by the same tilt, which keeps the neck, sound hole and strings in line. A new piece
    // needs the same rotation. The neck is painted first so that the body covers its lower end.
    Shape body = smoothUnite(circle({at.x, at.y + 10.0f * size}, 30.0f * size),
                             circle({at.x, at.y - 20.0f * size}, 22.0f * size), 8.0f);
    const Shape neck = roundRect({at.x, at.y - 70.0f * size}, 7.0f * size, 40.0f * size, 3.0f);
    const Shape head = roundRect({at.x, at.y - 114.0f * size}, 10.0f * size, 12.0f * size, 4.0f);
    paintFlat(c, s, rotated(unite(neck, head), at, tilt), darken(wood, 0.35f));
    paintPart(c, s, rotated(body, at, tilt), wood);
    c.fill(rotated(circle({at.x, at.y - 14.0f * size}, 10.0f * size), at, tilt), s.outline);
    c.fill(rotated(roundRect({at.x, at.y + 20.0f * size}, 14.0f * size, 3.5f * size, 2.0f), at, tilt),
           darken(wood, 0.5f));
    for (int i = -1; i <= 1; ++i) {
        const Shape string = capsule({at.x + i * 3.0f * size, at.y + 20.0f * size},
                                     {at.x + i * 3.0f * size, at.y - 104.0f * size}, 0.7f);
        c.fill(rotated(string, at, tilt), lighten(accent, 0.6f));
    }
}

void violin(Canvas& c, const Style& s, Vec2 at, float size, float tilt, Color wood, const Pose& pose) {
    // As with the guitar, the parts are designed upright and turned together about at. The bow is
    // the exception: it is placed directly in figure space, so the tilt of the instrument does not
    // change its direction.
    Shape body = smoothUnite(ellipse({at.x, at.y + 14.0f * size}, 24.0f * size, 20.0f * size),
                             ellipse({at.x, at.y - 16.0f * size}, 19.0f * size, 16.0f * size), 10.0f * size);
    const Shape neck = unite(roundRect({at.x, at.y - 52.0f * size}, 5.0f * size, 24.0f * size, 2.0f),
                             circle({at.x, at.y - 80.0f * size}, 7.0f * size));
    paintFlat(c, s, rotated(neck, at, tilt), darken(wood, 0.45f));
    paintPart(c, s, rotated(body, at, tilt), wood);
    for (int side = -1; side <= 1; side += 2) {
        const Shape hole = capsule({at.x + side * 9.0f * size, at.y - 6.0f * size},
                                   {at.x + side * 9.0f * size, at.y + 14.0f * size}, 1.8f * size);
        c.fill(rotated(hole, at, tilt), s.outline);
    }
    // The bow crosses the strings, sliding with the arm.
    const float slide = 18.0f * pose.swing;
    const Vec2 bowA = {at.x - 60.0f * size + slide, at.y - 4.0f * size - 20.0f};
    const Vec2 bowB = {at.x + 58.0f * size + slide, at.y + 20.0f * size - 36.0f};
    c.fillOutlined(capsule(bowA, bowB, 2.2f), rgb(0xF2E8D0), s.outline, 2.5f);
}

void keyboard(Canvas& c, const Style& s, Vec2 at, float halfWidth, Color frame, const Pose& pose) {
    paintPart(c, s, roundRect(at, halfWidth, 24.0f, 8.0f), frame);
    const int keys = 9;
    // The keys share the width left after an 8-unit margin at both ends: a half width of 78 gives
    // 140 / 9, about 15.6 a key. They are drawn 2 units narrower than that, so the frame shows
    // between them.
    const float keyWidth = (2.0f * halfWidth - 16.0f) / keys;
    const Color ivory = s.dark ? rgb(0xD8CFB8) : kWhite;
    for (int k = 0; k < keys; ++k) {
        const float x = at.x - halfWidth + 8.0f + keyWidth * (k + 0.5f);
        // Two keys are held down in a frame, chosen by multiplying the frame number and wrapping
        // at nine. Frames 0 to 3 press keys 0 and 2, 3 and 7, 6 and 3, then 0 and 8, so the
        // playing seems to wander over the keys.
        const bool pressed =
            pose.singing && (k == (pose.frame * 3) % keys || k == (pose.frame * 5 + 2) % keys);
        c.fillOutlined(
            roundRect({x, at.y + 4.0f + (pressed ? 2.0f : 0.0f)}, keyWidth * 0.5f - 1.0f, 14.0f, 3.0f),
            pressed ? darken(ivory, 0.15f) : ivory, s.outline, 1.5f);
    }
    for (int k = 0; k < keys - 1; ++k) {
        // Black keys sit on the joins between white ones. Counting from a C, the joins after keys
        // 2 and 6 are E-F and B-C, which have none on a piano. Of the eight joins here, 0, 1, 3,
        // 4, 5 and 7 get one.
        if (k % 7 == 2 || k % 7 == 6) {
            continue;
        }
        const float x = at.x - halfWidth + 8.0f + keyWidth * (k + 1.0f);
        c.fill(roundRect({x, at.y - 3.0f}, keyWidth * 0.28f, 8.0f, 2.0f), s.outline);
    }
}

void xylophone(Canvas& c, const Style& s, Vec2 at, const Pose& pose) {
    static constexpr std::array<std::uint32_t, 6> kBars = {0xFF6F91, 0xFFB347, 0xFFE066,
                                                           0x7ED957, 0x6EC6FF, 0xB89CFF};
    c.fillOutlined(capsule({at.x - 70.0f, at.y - 10.0f}, {at.x + 70.0f, at.y - 4.0f}, 3.0f), rgb(0x9A6A4A),
                   s.outline, 2.5f);
    c.fillOutlined(capsule({at.x - 70.0f, at.y + 14.0f}, {at.x + 70.0f, at.y + 8.0f}, 3.0f), rgb(0x9A6A4A),
                   s.outline, 2.5f);
    for (int b = 0; b < 6; ++b) {
        const float x = at.x - 55.0f + 22.0f * b;
        // The bars get shorter to the right, from a half height of 22 down to 12, while the two
        // rails painted beneath them slope together to match.
        const float h = 22.0f - 2.0f * b;
        paintPart(c, s, roundRect({x, at.y + 2.0f}, 9.0f, h, 4.0f), rgb(kBars[b]), false);
    }
    for (int side = -1; side <= 1; side += 2) {
        // The mallets move in opposition. drawMelody works out the same hand positions again for
        // the hands it paints, so a change to the offset of 34 or the lift of 8 has to be made in
        // both places.
        const float lift = pose.singing ? 8.0f * side * pose.swing : 0.0f;
        const Vec2 hand = {at.x + side * 48.0f, at.y - 34.0f - lift};
        const Vec2 head = {at.x + side * 28.0f, at.y - 12.0f - lift};
        c.fillOutlined(capsule(hand, head, 2.5f), rgb(0xFFE2A8), s.outline, 2.5f);
        c.fillOutlined(circle(head, 6.0f), rgb(0xFF6F91), s.outline, 2.5f);
    }
}

void flute(Canvas& c, const Style& s, Vec2 from, Vec2 to) {
    c.fillOutlined(capsule(from, to, 6.5f),
                   verticalGradient(kWhite, rgb(0xB8C4D6), from.y - 8.0f, from.y + 8.0f), s.outline, 3.5f);
    for (int h = 1; h <= 5; ++h) {
        // The finger holes lie at 42%, 54%, 66%, 78% and 90% of the way from from to to, which
        // leaves the mouthpiece end plain. Taking them from the two end points keeps them on the
        // flute as it sways.
        const float t = 0.3f + 0.12f * h;
        c.fill(circle(from + (to - from) * t, 2.2f), s.outline);
    }
}

// Returns where the crank's knob is, for the hand that turns it.
Vec2 musicBox(Canvas& c, const Style& s, Vec2 at, const Pose& pose, Color wood) {
    // The lid stands open behind the box, showing the comb and the pinned drum inside.
    const Shape lid = roundRect({at.x, at.y - 34.0f}, 44.0f, 10.0f, 5.0f);
    paintPart(c, s, lid, darken(wood, 0.15f), false);
    c.fill(roundRect({at.x, at.y - 34.0f}, 34.0f, 5.0f, 2.5f), withAlpha(rgb(0xFFD27A), 0.5f));
    paintPart(c, s, roundRect(at, 46.0f, 26.0f, 6.0f), wood);
    c.fillOutlined(roundRect({at.x, at.y - 4.0f}, 32.0f, 9.0f, 4.0f), rgb(0xC9CDD6), s.outline, 2.5f);
    for (int pin = 0; pin < 7; ++pin) {
        // Pins take one of three heights, 3 units apart, and the frame number shifts the pattern
        // by one pin a frame, so the drum seems to turn. At frame 0 the first pin is 3 units up,
        // at frame 1 in the middle, at frame 2 3 units down.
        c.fill(circle({at.x - 24.0f + 8.0f * pin, at.y - 4.0f + ((pin + pose.frame) % 3 - 1) * 3.0f}, 1.8f),
               s.outline);
    }
    c.fill(roundRect({at.x, at.y + 14.0f}, 20.0f, 3.0f, 1.5f), rgb(0xFFD27A));
    // A quarter turn a frame, so four frames bring the crank round and the loop closes without a
    // jump. Frame 0 has the knob straight above the axle.
    const float crank = 1.57f * static_cast<float>(pose.frame);
    const Vec2 axle = {at.x + 50.0f, at.y};
    const Vec2 knob = axle + rotate({0.0f, -18.0f}, crank);
    c.fillOutlined(capsule(axle, knob, 3.0f), rgb(0xB8BCC8), s.outline, 2.5f);
    c.fillOutlined(circle(axle, 5.0f), rgb(0xB8BCC8), s.outline, 2.5f);
    return knob;
}

void organPipes(Canvas& c, const Style& s) {
    static constexpr std::array<float, 7> kHeights = {110.0f, 140.0f, 160.0f, 172.0f, 160.0f, 140.0f, 110.0f};
    for (int p = 0; p < 7; ++p) {
        const float x = kMid - 84.0f + 28.0f * p;
        const float h = kHeights[p];
        const float bottom = 184.0f;
        // The pipes share a bottom at y = 184 and differ in height, so the centre has to be half
        // the height above it. The tallest, 172, reaches up to y = 12.
        paintPart(c, s, roundRect({x, bottom - h / 2.0f}, 11.0f, h / 2.0f, 5.0f), rgb(0x8C8FA8), false);
        c.fill(polygon(
                   {{x - 6.0f, bottom - h + 30.0f}, {x + 6.0f, bottom - h + 30.0f}, {x, bottom - h + 22.0f}}),
               s.outline);
    }
}

void horns(Canvas& c, const Style& s, Color color) {
    // Positions are fixed in figure space, for a head whose top covers the wide lower ends. Both
    // callers therefore paint the horns before the body.
    for (int side = -1; side <= 1; side += 2) {
        const Shape horn = polygon(
            {{kMid + side * 26.0f, 82.0f}, {kMid + side * 46.0f, 86.0f}, {kMid + side * 52.0f, 44.0f}});
        paintFlat(c, s, horn, color);
    }
}

void drawMelody(Canvas& c, const Style& s, const Look& look, const Pose& pose) {
    const Color body = rgb(look.body);
    const Color accent = rgb(look.accent);
    // The figure is painted from back to front: the organ pipes, feet, ears or horns, body, face,
    // instrument and last the hands, which seem to hold the instrument because they lie on top of
    // it.
    if (look.variant == 7) {
        organPipes(c, s);
    }
    for (int side = -1; side <= 1; side += 2) {
        paintFlat(c, s, ellipse({kMid + side * 30.0f, 226.0f}, 19.0f, 10.0f), darken(body, 0.3f));
    }
    if (s.dark) {
        horns(c, s, rgb(0xD8CFB8));
    } else {
        for (int side = -1; side <= 1; side += 2) {
            paintFlat(c, s, circle({kMid + side * 46.0f, 80.0f}, 16.0f), body);
            c.fill(circle({kMid + side * 46.0f, 80.0f}, 8.0f), lighten(accent, 0.3f));
        }
    }
    paintPart(c, s, roundRect({kMid, 140.0f}, 62.0f, 70.0f, 54.0f), body);
    const bool playsFlute = look.variant == 4;
    eyes(c, s, {kMid, 114.0f}, 22.0f, 12.0f, pose);
    cheeks(c, s, {kMid, 132.0f}, 36.0f);
    // The flute player keeps its lips closed in each pose, because an open mouth would show behind
    // the flute. Its singing is told by the swaying flute and the notes.
    mouth(c, s, {kMid, 142.0f}, 24.0f, playsFlute ? 0.0f : pose.mouth, false);
    const Color hand = lighten(body, 0.15f);
    switch (look.variant) {
        case 0:
        case 2: {
            // The two variants share one drawing: the ukulele is the guitar at 0.75 instead of
            // 1.05, in the same place and with the same hands.
            const float size = look.variant == 0 ? 1.05f : 0.75f;
            const float tilt = 0.95f + 0.05f * pose.swing;
            guitar(c, s, {kMid - 6.0f, 186.0f}, size, tilt, s.dark ? rgb(0x6B2A2A) : rgb(0xE0894A), accent);
            hands(c, s, {kMid - 20.0f, 190.0f + 3.0f * pose.swing}, {kMid + 36.0f, 156.0f}, hand);
            break;
        }
        case 1:
            keyboard(c, s, {kMid, 196.0f}, 78.0f, s.dark ? rgb(0x3A2418) : rgb(0xFF6F91), pose);
            // The hands take turns on the keys when singing: on even frames the right one is 3
            // units lower, on odd frames the left one.
            hands(c, s, {kMid - 34.0f, 184.0f + (pose.singing ? 3.0f * (pose.frame % 2) : 0.0f)},
                  {kMid + 34.0f, 184.0f + (pose.singing ? 3.0f * ((pose.frame + 1) % 2) : 0.0f)}, hand);
            break;
        case 3:
            xylophone(c, s, {kMid, 200.0f}, pose);
            // These repeat the mallet ends from xylophone(): its hand height is 200 - 34 = 166,
            // moved by 8 times the swing, upwards on one side and downwards on the other.
            hands(c, s, {kMid - 48.0f, 166.0f - (pose.singing ? 8.0f * -pose.swing : 0.0f)},
                  {kMid + 48.0f, 166.0f - (pose.singing ? 8.0f * pose.swing : 0.0f)}, hand);
            break;
        case 4:
            flute(c, s, {kMid + 8.0f, 146.0f}, {kMid + 96.0f, 124.0f + 3.0f * pose.swing});
            hands(c, s, {kMid + 30.0f, 146.0f}, {kMid + 62.0f, 138.0f + 2.0f * pose.swing}, hand);
            break;
        case 5:
        case 8: {
            const bool big = look.variant == 5;  // a cello, played upright
            violin(c, s, {kMid + 4.0f, 188.0f}, big ? 1.25f : 0.95f, big ? 0.15f : -0.6f,
                   s.dark ? rgb(0x7A3A22) : rgb(0xC8743A), pose);
            // The first hand follows the bow through the same slide that violin() uses, and the
            // second rests on the instrument.
            hands(c, s, {kMid - 40.0f + 18.0f * pose.swing, 168.0f}, {kMid + 30.0f, 200.0f}, hand);
            break;
        }
        case 6: {
            const Vec2 knob =
                musicBox(c, s, {kMid - 8.0f, 208.0f}, pose, s.dark ? rgb(0x5A3A2A) : rgb(0xC8743A));
            // The hand takes the knob position that musicBox() returned, so it follows the crank
            // without repeating the rotation here.
            hands(c, s, {kMid - 52.0f, 194.0f}, knob, hand);
        } break;
        // The organ player, variant 7, lands here, and so does any number without a case of its
        // own. Its pipes were already painted at the start of the function.
        default:
            keyboard(c, s, {kMid, 204.0f}, 64.0f, rgb(0x3A2418), pose);
            hands(c, s, {kMid - 26.0f, 194.0f}, {kMid + 26.0f, 194.0f}, hand);
            break;
    }
    singingNotes(c, s, pose, accent);
}

// ------------------------------------------------------------------------------------- voices

void drawVoice(Canvas& c, const Style& s, const Look& look, const Pose& pose) {
    const Color body = rgb(look.body);
    const Color accent = rgb(look.accent);
    for (int side = -1; side <= 1; side += 2) {
        paintFlat(c, s, ellipse({kMid + side * 28.0f, 228.0f}, 18.0f, 9.0f), darken(body, 0.3f));
        const Vec2 shoulder = {kMid + side * 58.0f, 170.0f};
        // Singing throws both arms up and out, 12 units apart from the middle height in opposite
        // directions: a swing of 1 puts the right hand at y = 114 and the left at 138. At rest
        // they hang at 192.
        const Vec2 hand = pose.singing ? Vec2{kMid + side * 84.0f, 126.0f - 12.0f * side * pose.swing}
                                       : Vec2{kMid + side * 74.0f, 192.0f};
        arm(c, s, shoulder, hand, darken(body, 0.1f));
        paintFlat(c, s, circle(hand, 10.0f), lighten(body, 0.15f));
    }
    // Behind the head.
    if (!s.dark && look.variant == 1) {
        for (int side = -1; side <= 1; side += 2) {
            paintFlat(c, s,
                      polygon({{kMid + side * 20.0f, 72.0f},
                               {kMid + side * 56.0f, 70.0f},
                               {kMid + side * 50.0f, 30.0f}}),
                      body);
        }
    }
    if (s.dark && look.variant == 1) {
        for (int side = -1; side <= 1; side += 2) {
            paintFlat(c, s,
                      polygon({{kMid + side * 50.0f, 96.0f},
                               {kMid + side * 60.0f, 120.0f},
                               {kMid + side * 104.0f, 70.0f}}),
                      body);
        }
    }
    // A darker shape, larger than the body, painted behind it. It extends 10 units past the sides
    // and reaches y = 34 where the body starts at 58, so it shows as a rim that is thickest over
    // the head. After the body it would hide the figure.
    if (s.dark && (look.variant == 0 || look.variant == 2)) {
        paintPart(c, s, roundRect({kMid, 130.0f}, 74.0f, 96.0f, 64.0f), darken(body, 0.45f), false);
    }
    paintPart(c, s, roundRect({kMid, 140.0f}, 64.0f, 82.0f, 58.0f), body);
    if (s.dark && look.variant == 4) {
        for (int i = 0; i < 4; ++i) {
            const float x = kMid - 40.0f + i * 7.0f;
            c.fill(capsule({x, 96.0f + i * 6.0f}, {x + 6.0f, 100.0f + i * 6.0f}, 1.5f), s.outline);
        }
        c.fill(capsule({kMid - 44.0f, 94.0f}, {kMid - 16.0f, 118.0f}, 1.5f), s.outline);
    }
    const float eyeY = s.dark && look.variant == 2 ? 94.0f : 88.0f;
    eyes(c, s, {kMid, eyeY}, 20.0f, s.dark && look.variant == 4 ? 10.0f : 11.0f, pose,
         s.dark && look.variant == 3);
    cheeks(c, s, {kMid, 110.0f}, 42.0f);
    // A voice opens its mouth only while singing, whatever value the pose carries. The test below
    // uses the same threshold as mouth(), so the small smile there is not reached from here and
    // the wide grin takes its place.
    const float open = pose.singing ? pose.mouth : 0.0f;
    if (open < 0.08f) {
        // A wide, closed grin: still the biggest thing on the face.
        c.fill(arc({kMid, 104.0f}, 46.0f, 3.2f, kPi / 2.0f - 0.8f, kPi / 2.0f + 0.8f), s.outline);
        if (s.dark) {
            for (int side = -1; side <= 1; side += 2) {
                const float x = kMid + side * 16.0f;
                // The fangs hang from the grin. Its arc has centre y = 104 and radius 46, so 16
                // units from the middle it passes y = 147, just above their flat tops at 148.
                // Changing the arc means moving the fangs.
                c.fillOutlined(polygon({{x - 5.0f, 148.0f}, {x + 5.0f, 148.0f}, {x, 158.0f}}), kBone,
                               s.outline, 1.5f);
            }
        }
    } else {
        mouth(c, s, {kMid, 140.0f}, 88.0f, open, true);
    }
    // On top of the head.
    if (!s.dark) {
        // Variant 1 has no case because its ears were painted behind the head. The dark
        // accessories are split in the same way between the block before the body and the branches
        // below.
        switch (look.variant) {
            case 0:
                c.fillOutlined(arc({kMid + 6.0f, 52.0f}, 10.0f, 4.0f, -kPi * 0.9f, kPi * 0.6f), accent,
                               s.outline, 3.0f);
                break;
            case 2:
                // A cap made by cutting a circle with a box: the circle's top is at y = 28 and the
                // box ends at 78, which leaves a dome with a straight lower edge.
                paintPart(
                    c, s,
                    intersect(circle({kMid, 80.0f}, 52.0f), roundRect({kMid, 50.0f}, 60.0f, 28.0f, 4.0f)),
                    accent);
                paintFlat(c, s, circle({kMid, 26.0f}, 9.0f), lighten(accent, 0.4f));
                break;
            case 3: {
                const Vec2 b = {kMid + 34.0f, 60.0f};
                paintFlat(c, s,
                          unite(polygon({b, {b.x - 20.0f, b.y - 12.0f}, {b.x - 20.0f, b.y + 12.0f}}),
                                polygon({b, {b.x + 20.0f, b.y - 12.0f}, {b.x + 20.0f, b.y + 12.0f}})),
                          accent);
                paintFlat(c, s, circle(b, 5.0f), lighten(accent, 0.3f));
                break;
            }
            case 4: {
                c.fillOutlined(arc({kMid, 96.0f}, 62.0f, 4.0f, kPi * 1.08f, kPi * 1.92f), rgb(0x4A4A5A),
                               s.outline, 2.5f);
                // The ear pads are painted after the band so that they cover its ends. The
                // microphone arm then starts from the left pad and ends near the mouth.
                for (int side = -1; side <= 1; side += 2) {
                    paintFlat(c, s, roundRect({kMid + side * 62.0f, 100.0f}, 9.0f, 15.0f, 6.0f), accent);
                }
                c.fillOutlined(capsule({kMid - 62.0f, 110.0f}, {kMid - 36.0f, 150.0f}, 2.5f), rgb(0x4A4A5A),
                               s.outline, 2.0f);
                paintFlat(c, s, circle({kMid - 34.0f, 152.0f}, 6.0f), rgb(0x4A4A5A));
                break;
            }
            default:
                break;
        }
    } else if (look.variant == 3) {
        const Color hat = rgb(0x1E1030);
        paintFlat(c, s, ellipse({kMid, 60.0f}, 70.0f, 12.0f), hat);
        paintFlat(
            c, s,
            polygon(
                {{kMid - 40.0f, 58.0f}, {kMid + 38.0f, 58.0f}, {kMid + 44.0f, -4.0f}, {kMid + 8.0f, 12.0f}}),
            hat);
        c.fill(roundRect({kMid, 52.0f}, 38.0f, 5.0f, 2.0f), accent);
    } else if (look.variant == 2) {
        c.fill(ring({kMid, 40.0f}, 22.0f, 2.5f), withAlpha(accent, 0.8f));
    }
    singingNotes(c, s, pose, accent);
}

void drawFigure(Canvas& c, const Style& s, Group group, const Look& look, const Pose& pose) {
    // Effects are the one group where the mode chooses a different figure; the others handle the
    // dark look inside their own function. A new group needs a case here, since an unhandled value
    // draws nothing.
    switch (group) {
        case Group::Beats:
            drawBeat(c, s, look, pose);
            return;
        case Group::Effects:
            if (s.dark) {
                drawGhost(c, s, look, pose);
            } else {
                drawRobot(c, s, look, pose);
            }
            return;
        case Group::Melodies:
            drawMelody(c, s, look, pose);
            return;
        case Group::Voices:
            drawVoice(c, s, look, pose);
            return;
    }
}

// Places the figure: lifted by the bob and stretched about its feet.
void poseTransform(Canvas& c, const Pose& pose, float scale, Vec2 groundPixel) {
    // The widths balance the heights: a stretch of 1.05 makes the figure 5% taller and 5%
    // narrower, 0.96 makes it 4% flatter and 4% wider. The bob is multiplied by the scale because
    // it is given in figure units but moves the ground point in pixels. The shadow must be painted
    // before this call.
    c.setTransform({kMid, kGround}, {groundPixel.x, groundPixel.y - pose.bob * scale},
                   scale * (2.0f - pose.stretch), scale * pose.stretch);
}

}  // namespace

// A four-frame breathing loop with a blink on its last frame. The tables wrap, but p.frame keeps
// the number as given, and drawing code uses it for its own motion. The frame must not be
// negative: the remainder would be negative too and index outside the tables.
Pose idlePose(int frame) {
    static constexpr std::array<float, 4> kBob = {0.0f, 1.5f, 3.0f, 1.5f};
    static constexpr std::array<float, 4> kStretch = {1.0f, 1.01f, 1.02f, 1.01f};
    Pose p;
    p.frame = frame;
    p.bob = kBob[frame % 4];
    p.stretch = kStretch[frame % 4];
    p.blink = frame % 4 == 3;
    return p;
}

// The tables are read together, one column a frame. Frame 0 is a squash on the ground with the
// mouth at 0.35, frame 1 the top of the jump, stretched and with the mouth wide open. The smallest
// opening is well above 0.08, so a singing mouth does not flicker shut. As in idlePose, the frame
// must not be negative.
Pose singingPose(int frame) {
    static constexpr std::array<float, 4> kMouth = {0.35f, 1.0f, 0.55f, 0.9f};
    static constexpr std::array<float, 4> kBob = {0.0f, 8.0f, 3.0f, 6.0f};
    static constexpr std::array<float, 4> kStretch = {0.96f, 1.05f, 1.0f, 1.03f};
    static constexpr std::array<float, 4> kSwing = {-1.0f, 1.0f, -0.5f, 0.8f};
    Pose p;
    p.frame = frame;
    p.singing = true;
    p.mouth = kMouth[frame % 4];
    p.bob = kBob[frame % 4];
    p.stretch = kStretch[frame % 4];
    p.swing = kSwing[frame % 4];
    return p;
}

Canvas characterFrame(const Mode& mode, const Item& item, const Pose& pose) {
    Canvas c(kCharacterSize, kCharacterSize);
    const Style s = styleFor(mode, pose, item.look);
    // Dark effects are ghosts and hover 6 units higher than the pose says. The lift goes into a
    // copy used for both the shadow and the figure, so the two agree: at a bob of 0 the shadow
    // factor is 1 - 6/80 = 0.925, and the width of 44 becomes 40.7.
    const bool floats = mode.dark && item.group == Group::Effects;
    Pose placed = pose;
    if (floats) {
        placed.bob += 6.0f;
    }
    groundShadow(c, placed, floats ? 44.0f : 62.0f, mode.dark);
    poseTransform(c, placed, 0.94f, {kMid, kGround});
    drawFigure(c, s, item.group, item.look, placed);
    return c;
}

Canvas placeholderFrame(const Mode& mode, const Pose& pose) {
    Canvas c(kCharacterSize, kCharacterSize);
    Style s;
    // The placeholder keeps the plain style in dark modes as well, with smooth edges and an
    // ordinary shadow; only the greys change. The style is filled in by hand because there is no
    // item whose look could supply it, and no face is drawn that would need the other colours.
    s.dark = false;
    s.outline = mode.dark ? rgb(0x2A2633) : rgb(0x8A8F9C);
    const Color grey = mode.dark ? rgb(0x5C5668) : rgb(0xC9CDD6);
    groundShadow(c, pose, 56.0f, false);
    poseTransform(c, pose, 0.94f, {kMid, kGround});
    for (int side = -1; side <= 1; side += 2) {
        paintFlat(c, s, ellipse({kMid + side * 28.0f, 226.0f}, 18.0f, 9.0f), darken(grey, 0.15f));
    }
    paintPart(c, s, roundRect({kMid, 142.0f}, 60.0f, 70.0f, 52.0f), grey);
    // A question mark: the slot is waiting for someone.
    const Color mark = mode.dark ? rgb(0x8C8599) : rgb(0xF4F5F8);
    // The hook and the stem are united so that no outline crosses the join. The arc ends at about
    // 7.7 right and 15.1 down from its centre, close to the stem's start at 9 and 15, so a change
    // to the arc's angle or radius has to move the stem too.
    c.fillOutlined(unite(arc({kMid, 122.0f}, 17.0f, 6.0f, -kPi, kPi * 0.35f),
                         capsule({kMid + 9.0f, 137.0f}, {kMid, 146.0f}, 6.0f)),
                   mark, s.outline, 3.0f);
    c.fillOutlined(circle({kMid, 170.0f}, 7.0f), mark, s.outline, 3.0f);
    return c;
}

Canvas avatarFrame(const Mode& mode, const Pose& pose) {
    Canvas c(kCharacterSize, kCharacterSize);
    // The mascot is not an item, so it gets a look of its own here. styleFor needs it as well,
    // since the glow of the dark eyes comes from the accent.
    Look look;
    look.body = mode.dark ? 0x6A3D7A : 0xFFD84D;
    look.accent = mode.dark ? 0x7CFFB2 : 0xFF6F91;
    const Style s = styleFor(mode, pose, look);
    groundShadow(c, pose, 64.0f, mode.dark);
    poseTransform(c, pose, 0.94f, {kMid, kGround});
    const Color body = rgb(look.body);
    const Color accent = rgb(look.accent);
    for (int side = -1; side <= 1; side += 2) {
        paintFlat(c, s, ellipse({kMid + side * 32.0f, 226.0f}, 20.0f, 10.0f), darken(body, 0.3f));
    }
    if (mode.dark) {
        horns(c, s, rgb(0xD8CFB8));
    }
    paintPart(c, s, roundRect({kMid, 138.0f}, 72.0f, 76.0f, 66.0f), body);
    // Headphones: the mascot of a music game.
    c.fillOutlined(arc({kMid, 130.0f}, 80.0f, 6.0f, kPi * 1.1f, kPi * 1.9f), rgb(0x4A4A5A), s.outline, 3.0f);
    for (int side = -1; side <= 1; side += 2) {
        paintPart(c, s, roundRect({kMid + side * 76.0f, 130.0f}, 14.0f, 24.0f, 10.0f), accent);
    }
    eyes(c, s, {kMid, 116.0f}, 26.0f, 15.0f, pose, mode.dark);
    cheeks(c, s, {kMid, 140.0f}, 44.0f);
    // The mouth follows the frame number rather than pose.mouth, so the mascot hums on odd frames
    // even in an idle pose. The note beside it grows from size 10 to 12 on the same frames.
    mouth(c, s, {kMid, 152.0f}, 40.0f, pose.frame % 2 == 1 ? 0.4f : 0.0f, true);
    const float twinkle = 1.0f + 0.2f * static_cast<float>(pose.frame % 2);
    Style noteStyle = s;
    noteStyle.ragged = 0.0f;
    musicNote(c, noteStyle, {204.0f, 64.0f}, 10.0f * twinkle, accent, 0.2f);
    return c;
}

Canvas itemIcon(const Mode& mode, const Item& item) {
    Canvas c(kIconSize, kIconSize);
    const Color body = rgb(item.look.body);
    const Color top = mode.dark ? mix(rgb(0x2E1A47), body, 0.35f) : lighten(body, 0.7f);
    const Color bottom = mode.dark ? rgb(0x1A0F2E) : lighten(body, 0.35f);
    const Color outline = mode.dark ? rgb(0x120A1C) : rgb(0x3B1F4A);
    // The tile runs from 6 to 154 both ways, the same range as its gradient. It is painted before
    // setTransform because its numbers are in the icon's own coordinates, not in the figure's
    // square.
    const Shape tile = roundRect({80.0f, 80.0f}, 74.0f, 74.0f, 26.0f);
    c.fillOutlined(tile, verticalGradient(top, bottom, 6.0f, 154.0f), outline, 5.0f);
    c.fill(intersect(ellipse({80.0f, 20.0f}, 66.0f, 22.0f), grow(tile, -6.0f)),
           withAlpha(kWhite, mode.dark ? 0.06f : 0.3f), 3.0f);
    // Frame 0 of the idle pose has no bob, stretch or blink, so the icon shows the character at
    // rest with open eyes, and there is no singing note to crowd the tile.
    const Pose pose = idlePose(0);
    const Style s = styleFor(mode, pose, item.look);
    // Half size turns the 256-unit square into 128, with the feet at y = 150, just inside the
    // tile's lower edge, and the top of the square at 150 - 119 = 31. No ground shadow is drawn
    // here.
    c.setTransform({kMid, kGround}, {80.0f, 150.0f}, 0.5f, 0.5f);
    drawFigure(c, s, item.group, item.look, pose);
    return c;
}

}  // namespace contentgen
