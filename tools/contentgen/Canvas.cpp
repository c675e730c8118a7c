/*
 * Shapes, paints and transforms meet in cover(), which walks the pixels a shape's box can touch
 * and hands each pixel centre back in drawing units. The fill methods measure the shape's distance
 * there, turn it into a coverage from 0 to 1, and pass the paint's colour to blend(). Combined
 * shapes copy their operands into a new distance function, so the originals need not outlive them.
 * Each must also supply a box that holds the whole result, since pixels outside it are not
 * visited. Pixels stay premultiplied until savePng() divides the alpha out again.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include <stb/stb_image_write.h>

namespace contentgen {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

Rect unionOf(const Rect& a, const Rect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Rect inflate(const Rect& r, float amount) {
    return {r.x0 - amount, r.y0 - amount, r.x1 + amount, r.y1 + amount};
}

float clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

// A smooth pseudo-random bump field, cheap enough to evaluate per pixel.
float wobble(Vec2 p, float seed) {
    // Half the sum of two sines stays within -1..1, which is why ragged() can widen its box by
    // just its amount.
    return 0.5f * (std::sin(p.x * 0.23f + seed * 1.7f + std::sin(p.y * 0.11f + seed)) +
                   std::sin(p.y * 0.19f - seed * 2.3f + std::sin(p.x * 0.13f - seed * 0.5f)));
}

}  // namespace

float length(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
// With y pointing down, a positive angle turns clockwise on screen, as in arc().
Vec2 rotate(Vec2 v, float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Takes 0xRRGGBB: 0xFF8000 gives 1, 0.502 and 0. Bits above the lower 24 are ignored, so alpha
// comes only from its own parameter.
Color rgb(std::uint32_t hex, float alpha) {
    return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
            static_cast<float>(hex & 0xff) / 255.0f, alpha};
}

// Blends alpha along with the colour and does not clamp t, so callers keep it within 0..1.
// lighten() and darken() pass the colour's own alpha as the target, which leaves it unchanged.
Color mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color lighten(Color c, float amount) {
    return mix(c, {1.0f, 1.0f, 1.0f, c.a}, amount);
}
Color darken(Color c, float amount) {
    return mix(c, {0.0f, 0.0f, 0.0f, c.a}, amount);
}
Color withAlpha(Color c, float alpha) {
    return {c.r, c.g, c.b, alpha};
}

// ------------------------------------------------------------------------------------- shapes

Shape circle(Vec2 centre, float radius) {
    return {[=](Vec2 p) { return length(p - centre) - radius; },
            {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius}};
}

Shape ellipse(Vec2 centre, float rx, float ry) {
    // Distance in a circle-stretched space, scaled back: close enough near the edge, which is
    // all that anti-aliasing and outlines need.
    const float scale = std::min(rx, ry);
    // With radii 20 and 10, a point 11 below the centre gives (1.1 - 1) * 10 = 1, which is exact.
    // A point 22 to the right also gives 1 though it lies 2 away, so an outline comes out wider at
    // the ends of the long axis.
    return {[=](Vec2 p) {
                const Vec2 q = {(p.x - centre.x) / rx, (p.y - centre.y) / ry};
                return (length(q) - 1.0f) * scale;
            },
            {centre.x - rx, centre.y - ry, centre.x + rx, centre.y + ry}};
}

Shape roundRect(Vec2 centre, float halfWidth, float halfHeight, float radius) {
    // A larger radius would push the corner centres past the middle of the box and break the
    // distance below.
    radius = std::min({radius, halfWidth, halfHeight});
    return {[=](Vec2 p) {
                // Measures from an inner box shrunk by the radius. For half sizes 10 and 6 with
                // radius 2, a point 13 right of the centre has qx = 5 and qy = -4, so the distance
                // is 5 - 2 = 3. At the centre they are -8 and -4, which gives -4 - 2 = -6, the
                // depth below the nearest side.
                const float qx = std::abs(p.x - centre.x) - halfWidth + radius;
                const float qy = std::abs(p.y - centre.y) - halfHeight + radius;
                const float outside = length({std::max(qx, 0.0f), std::max(qy, 0.0f)});
                return outside + std::min(std::max(qx, qy), 0.0f) - radius;
            },
            {centre.x - halfWidth, centre.y - halfHeight, centre.x + halfWidth, centre.y + halfHeight}};
}

Shape capsule(Vec2 a, Vec2 b, float radius) {
    return {[=](Vec2 p) {
                const Vec2 pa = p - a;
                const Vec2 ba = b - a;
                // h is how far along the segment the nearest point lies, held to its ends so that
                // the caps are round. The tiny floor avoids 0/0 when both ends coincide, and the
                // shape is then a circle.
                const float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f), 0.0f, 1.0f);
                return length(pa - ba * h) - radius;
            },
            {std::min(a.x, b.x) - radius, std::min(a.y, b.y) - radius, std::max(a.x, b.x) + radius,
             std::max(a.y, b.y) + radius}};
}

// Needs at least one point, since the first seeds both the box and the distance. The outline
// closes by itself from the last point to the first, in either direction of travel.
Shape polygon(std::vector<Vec2> points) {
    Rect bounds = {points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Vec2& v : points) {
        bounds = unionOf(bounds, {v.x, v.y, v.x, v.y});
    }
    return {[pts = std::move(points)](Vec2 p) {
                // Distance to the nearest edge, negative inside (winding by crossings).
                float d = dot(p - pts[0], p - pts[0]);
                float sign = 1.0f;
                for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i, ++i) {
                    const Vec2 e = pts[j] - pts[i];
                    const Vec2 w = p - pts[i];
                    // The vector from the nearest point of this edge to p. Squared lengths are
                    // compared in the loop, so one square root at the end is enough.
                    const Vec2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
                    d = std::min(d, dot(b, b));
                    const bool c1 = p.y >= pts[i].y;
                    const bool c2 = p.y < pts[j].y;
                    const bool c3 = e.x * w.y > e.y * w.x;
                    // Flips the sign for each edge that a horizontal ray from p crosses; an odd
                    // number of flips means inside, so areas the outline covers twice count as
                    // outside. Using >= at one end and < at the other makes a ray through a shared
                    // corner count it once per crossing rather than twice.
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                        sign = -sign;
                    }
                }
                return sign * std::sqrt(d);
            },
            bounds};
}

Shape ring(Vec2 centre, float radius, float halfWidth) {
    const float r = radius + halfWidth;
    return {[=](Vec2 p) { return std::abs(length(p - centre) - radius) - halfWidth; },
            {centre.x - r, centre.y - r, centre.x + r, centre.y + r}};
}

// Expects a0 <= a1. The box is that of the full ring, larger than needed but always sufficient.
Shape arc(Vec2 centre, float radius, float halfWidth, float a0, float a1) {
    const Vec2 end0 = centre + Vec2{std::cos(a0), std::sin(a0)} * radius;
    const Vec2 end1 = centre + Vec2{std::cos(a1), std::sin(a1)} * radius;
    const float r = radius + halfWidth;
    return {[=](Vec2 p) {
                const Vec2 q = p - centre;
                float angle = std::atan2(q.y, q.x);
                // Bring the angle into [a0, a0 + 2 pi) to test whether it lies on the arc.
                while (angle < a0) {
                    angle += 2.0f * kPi;
                }
                while (angle >= a0 + 2.0f * kPi) {
                    angle -= 2.0f * kPi;
                }
                if (angle <= a1) {
                    return std::abs(length(q) - radius) - halfWidth;
                }
                // Past either end, the distance to the nearer end point forms the round cap.
                return std::min(length(p - end0), length(p - end1)) - halfWidth;
            },
            {centre.x - r, centre.y - r, centre.x + r, centre.y + r}};
}

Shape unite(const Shape& a, const Shape& b) {
    return {[a, b](Vec2 p) { return std::min(a.distance(p), b.distance(p)); }, unionOf(a.bounds, b.bounds)};
}

Shape smoothUnite(const Shape& a, const Shape& b, float k) {
    return {[a, b, k](Vec2 p) {
                const float da = a.distance(p);
                const float db = b.distance(p);
                // h shifts from b to a as a becomes the nearer shape. Once the distances differ by
                // k or more it is 0 or 1 and the result is the plain minimum; where they are equal
                // it is 0.5 and the seam is filled by k / 4. k must not be 0, as it divides.
                const float h = clamp01(0.5f + 0.5f * (db - da) / k);
                return db + (da - db) * h - k * h * (1.0f - h);
            },
            inflate(unionOf(a.bounds, b.bounds), k)};
}

Shape subtract(const Shape& a, const Shape& b) {
    // Negating b's distance swaps its inside and outside. Cutting can only remove area, so a's box
    // still holds the result.
    return {[a, b](Vec2 p) { return std::max(a.distance(p), -b.distance(p)); }, a.bounds};
}

Shape intersect(const Shape& a, const Shape& b) {
    // Boxes that do not meet give an inverted rectangle. cover() sorts the corners, so the strip
    // between is still walked and the distance decides what is drawn.
    const Rect both = {std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
                       std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)};
    return {[a, b](Vec2 p) { return std::max(a.distance(p), b.distance(p)); }, both};
}

Shape grow(const Shape& s, float amount) {
    return {[s, amount](Vec2 p) { return s.distance(p) - amount; }, inflate(s.bounds, amount)};
}

Shape rotated(const Shape& s, Vec2 pivot, float radians) {
    // The box of the rotated shape: the box of the original's rotated corners.
    const std::vector<Vec2> corners = {{s.bounds.x0, s.bounds.y0},
                                       {s.bounds.x1, s.bounds.y0},
                                       {s.bounds.x0, s.bounds.y1},
                                       {s.bounds.x1, s.bounds.y1}};
    // Starts inside out so that the first corner replaces it entirely.
    Rect bounds = {1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec2& c : corners) {
        const Vec2 r = pivot + rotate(c - pivot, radians);
        bounds = unionOf(bounds, {r.x, r.y, r.x, r.y});
    }
    // Turning the sample point backwards has the same effect as turning the shape forwards.
    return {[s, pivot, radians](Vec2 p) { return s.distance(pivot + rotate(p - pivot, -radians)); }, bounds};
}

Shape ragged(const Shape& s, float amount, float seed) {
    return {[s, amount, seed](Vec2 p) { return s.distance(p) + amount * wobble(p, seed); },
            inflate(s.bounds, amount)};
}

Paint solid(Color c) {
    return [c](Vec2) { return c; };
}

Paint verticalGradient(Color top, Color bottom, float y0, float y1) {
    // Holds the end colours beyond y0 and y1. From 10 to 30, y = 15 gives a quarter of the way to
    // the bottom colour. The two must differ.
    return [=](Vec2 p) { return mix(top, bottom, clamp01((p.y - y0) / (y1 - y0))); };
}

Paint radialGradient(Color inner, Color outer, Vec2 centre, float radius) {
    return [=](Vec2 p) { return mix(inner, outer, clamp01(length(p - centre) / radius)); };
}

// ------------------------------------------------------------------------------------- canvas

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4, 0.0f) {}

// Affects later drawing only. With pivot (0, 0) on pixel (128, 200) and a scale of 2, unit (10,
// -5) lands on (148, 190). A negative scale mirrors; zero is not allowed, because cover() divides
// by both scales.
void Canvas::setTransform(Vec2 pivot, Vec2 pivotPixel, float scaleX, float scaleY) {
    pivot_ = pivot;
    pivotPixel_ = pivotPixel;
    scaleX_ = scaleX;
    scaleY_ = scaleY;
}

void Canvas::resetTransform() {
    setTransform({0.0f, 0.0f}, {0.0f, 0.0f}, 1.0f, 1.0f);
}

template <class Shade>
void Canvas::cover(const Rect& bounds, float margin, Shade shade) {
    // Bounds are in units; walk only the pixels they can touch.
    const float px0 = pivotPixel_.x + (bounds.x0 - margin - pivot_.x) * scaleX_;
    const float px1 = pivotPixel_.x + (bounds.x1 + margin - pivot_.x) * scaleX_;
    const float py0 = pivotPixel_.y + (bounds.y0 - margin - pivot_.y) * scaleY_;
    const float py1 = pivotPixel_.y + (bounds.y1 + margin - pivot_.y) * scaleY_;
    // Sorting the ends handles mirrored scales, and the extra pixel allows for rounding. Clamping
    // to the canvas is what keeps blend() inside its buffer, as it does no check of its own; a box
    // wholly off the canvas leaves the loops empty.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(px0, px1))) - 1);
    const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(std::max(px0, px1))) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(py0, py1))) - 1);
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(std::max(py0, py1))) + 1);
    // One over the mean scale: scales of 2 and 4 give a third of a unit. A stretched drawing
    // therefore gets edges that are only about one pixel soft.
    const float unitsPerPixel = 2.0f / (std::abs(scaleX_) + std::abs(scaleY_));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const Vec2 unit = {pivot_.x + (x + 0.5f - pivotPixel_.x) / scaleX_,
                               pivot_.y + (y + 0.5f - pivotPixel_.y) / scaleY_};
            shade(x, y, unit, unitsPerPixel);
        }
    }
}

void Canvas::fill(const Shape& shape, const Paint& paint, float softness) {
    cover(shape.bounds, softness * 2.0f, [&](int x, int y, Vec2 unit, float unitsPerPixel) {
        const float d = shape.distance(unit) / unitsPerPixel;
        // The edge itself is half covered and the ramp is `softness` pixels wide: at softness 4, a
        // point 1 pixel outside gets 0.25. Softness must be above zero.
        const float coverage = clamp01(0.5f - d / softness);
        if (coverage > 0.0f) {
            blend(x, y, paint(unit), coverage);
        }
    });
}

void Canvas::fillOutlined(const Shape& shape, const Paint& paint, Color outline, float width) {
    cover(shape.bounds, width + 2.0f, [&](int x, int y, Vec2 unit, float unitsPerPixel) {
        const float d = shape.distance(unit);
        // The outer mask is the shape grown by the outline's width. At one unit per pixel and
        // width 3, d = 3 is half covered, d = 1 is pure outline and d = 0 is half outline, half
        // paint. Mixing both colours before a single blend keeps the background from showing
        // through the seam.
        const float outer = clamp01(0.5f - (d - width) / unitsPerPixel);
        if (outer <= 0.0f) {
            return;
        }
        const float inner = clamp01(0.5f - d / unitsPerPixel);
        const Color c = inner > 0.0f ? mix(outline, paint(unit), inner) : outline;
        blend(x, y, c, outer);
    });
}

void Canvas::blend(int x, int y, Color c, float coverage) {
    float* px = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    // Source-over with premultiplied values: half-transparent white on an empty pixel stores 0.5
    // in all four channels, and a second coat raises them to 0.75.
    const float a = clamp01(c.a * coverage);
    px[0] = c.r * a + px[0] * (1.0f - a);
    px[1] = c.g * a + px[1] * (1.0f - a);
    px[2] = c.b * a + px[2] * (1.0f - a);
    px[3] = a + px[3] * (1.0f - a);
}

void Canvas::savePng(const std::filesystem::path& path) const {
    std::vector<unsigned char> bytes(pixels_.size());
    for (std::size_t i = 0; i < pixels_.size(); i += 4) {
        const float a = pixels_[i + 3];
        for (int c = 0; c < 3; ++c) {
            // PNG stores straight colour, so the alpha is divided out. Empty pixels would be 0/0
            // and are written as black instead.
            const float straight = a > 0.0f ? pixels_[i + c] / a : 0.0f;
            bytes[i + c] = static_cast<unsigned char>(std::lround(clamp01(straight) * 255.0f));
        }
        bytes[i + 3] = static_cast<unsigned char>(std::lround(clamp01(a) * 255.0f));
    }
    std::filesystem::create_directories(path.parent_path());
    if (stbi_write_png(path.string().c_str(), width_, height_, 4, bytes.data(), width_ * 4) == 0) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace contentgen
