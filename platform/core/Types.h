// Small value types shared by every engine service: vectors, rotations, colours, rectangles.
#pragma once

#include <cmath>

namespace rs {

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 scaled(const Vec3& o) const { return {x * o.x, y * o.y, z * o.z}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Unit quaternion; rotations compose as in a scene graph (parent * child).
struct Quat {
    float w = 1, x = 0, y = 0, z = 0;
    friend bool operator==(const Quat&, const Quat&) = default;

    Quat operator*(const Quat& o) const {
        return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
    }
    Quat inverse() const { return {w, -x, -y, -z}; }
    Vec3 rotate(const Vec3& v) const {
        Quat p{0, v.x, v.y, v.z};
        Quat r = *this * p * inverse();
        return {r.x, r.y, r.z};
    }
    // Euler angles in degrees, applied z, then x, then y (the order scene files use).
    static Quat fromEulerDegrees(const Vec3& e) {
        constexpr float toRad = 3.14159265358979f / 180.0f;
        auto axis = [](float deg, float ax, float ay, float az) {
            float h = deg * toRad * 0.5f;
            return Quat{std::cos(h), ax * std::sin(h), ay * std::sin(h), az * std::sin(h)};
        };
        return axis(e.y, 0, 1, 0) * axis(e.x, 1, 0, 0) * axis(e.z, 0, 0, 1);
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// Screen-space layout of a widget, in reference pixels of a 1280 x 720 canvas.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace rs
