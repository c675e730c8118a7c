/*
 * Plain float aggregates whose arithmetic works component by component. The Lerp overloads for
 * vectors and colours apply the scalar one to each component, so its handling of t holds for them
 * all. Clamp01 is separate, and a caller that needs t within 0 to 1 applies it first.
 */
#pragma once
// Small value types of the engine: vectors, colours and helpers.
#include <algorithm>
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Exact comparison without a tolerance: results that differ by rounding are unequal, and so is
    // a NaN to itself.
    bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vector3 Scaled(Vector3 o) const { return {x * o.x, y * o.y, z * o.z}; }
    bool operator==(const Vector3&) const = default;
    static Vector3 one() { return {1, 1, 1}; }
    static Vector3 zero() { return {0, 0, 0}; }
};

struct Color {
    // Opaque white by default, which leaves the other colour unchanged in a multiplication.
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    // Channel by channel, as a tint applies.
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

// Values of t outside 0 to 1 extrapolate: Lerp(10, 20, 1.5) gives 10 + 10 * 1.5 = 25.
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t)};
}
inline Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
}
inline Color Lerp(Color a, Color b, float t) {
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace engine
