#pragma once
// A small vector canvas: shapes are signed-distance functions (negative inside), filled with
// one pixel of anti-aliasing, optionally outlined, and composited over what is already drawn.
// Drawing units map to pixels through a pivot and a scale, so one drawing serves a 256-pixel
// character, a squashed animation frame and a 160-pixel icon.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace contentgen {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

inline Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
inline Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
inline Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
float length(Vec2 v);
float dot(Vec2 a, Vec2 b);
Vec2 rotate(Vec2 v, float radians);

// Straight (not premultiplied) colour, components 0..1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

Color rgb(std::uint32_t hex, float alpha = 1.0f);
Color mix(Color a, Color b, float t);
Color lighten(Color c, float amount);  // towards white
Color darken(Color c, float amount);   // towards black
Color withAlpha(Color c, float alpha);

struct Rect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

// A shape: its distance function and a box (in drawing units) outside which it is surely empty.
struct Shape {
    std::function<float(Vec2)> distance;
    Rect bounds;
};

Shape circle(Vec2 centre, float radius);
Shape ellipse(Vec2 centre, float rx, float ry);
Shape roundRect(Vec2 centre, float halfWidth, float halfHeight, float radius);
Shape capsule(Vec2 a, Vec2 b, float radius);
Shape polygon(std::vector<Vec2> points);
Shape ring(Vec2 centre, float radius, float halfWidth);
// Part of a ring from angle a0 to a1 (radians, y pointing down, so positive angles go clockwise),
// with round ends.
Shape arc(Vec2 centre, float radius, float halfWidth, float a0, float a1);

Shape unite(const Shape& a, const Shape& b);
Shape smoothUnite(const Shape& a, const Shape& b, float k);
Shape subtract(const Shape& a, const Shape& b);
Shape intersect(const Shape& a, const Shape& b);
Shape grow(const Shape& s, float amount);
Shape rotated(const Shape& s, Vec2 pivot, float radians);
// Bumps the edge in and out by up to `amount`, differently for each seed: torn, spooky outlines.
Shape ragged(const Shape& s, float amount, float seed);

using Paint = std::function<Color(Vec2)>;
Paint solid(Color c);
Paint verticalGradient(Color top, Color bottom, float y0, float y1);
Paint radialGradient(Color inner, Color outer, Vec2 centre, float radius);

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // Unit point `pivot` lands on pixel `pivotPixel`; units scale by (scaleX, scaleY) around it.
    void setTransform(Vec2 pivot, Vec2 pivotPixel, float scaleX, float scaleY);
    void resetTransform();

    void fill(const Shape& shape, const Paint& paint, float softness = 1.0f);
    void fill(const Shape& shape, Color color, float softness = 1.0f) { fill(shape, solid(color), softness); }
    // Fills and rings the shape with an outline `width` units wide, outside its edge.
    void fillOutlined(const Shape& shape, const Paint& paint, Color outline, float width);
    void fillOutlined(const Shape& shape, Color color, Color outline, float width) {
        fillOutlined(shape, solid(color), outline, width);
    }

    void savePng(const std::filesystem::path& path) const;

private:
    template <class Shade>
    void cover(const Rect& bounds, float margin, Shade shade);
    void blend(int x, int y, Color c, float coverage);

    int width_;
    int height_;
    std::vector<float> pixels_;  // premultiplied RGBA
    Vec2 pivot_;
    Vec2 pivotPixel_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
};

}  // namespace contentgen
