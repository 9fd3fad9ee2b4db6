// 4x4 matrices for the renderer, column-major as OpenGL reads them.
#pragma once

#include <array>

#include "platform/core/SceneObject.h"
#include "platform/core/Types.h"

namespace rs {

struct Mat4 {
    // m[column * 4 + row].
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[static_cast<size_t>(column * 4 + row)]; }
    float at(int row, int column) const { return m[static_cast<size_t>(column * 4 + row)]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(const Vec3& p) const;
    Vec3 transformDirection(const Vec3& d) const;
    Vec3 column(int c) const { return {at(0, c), at(1, c), at(2, c)}; }

    // Translation, rotation and scale, applied scale first, as a scene object places its children.
    static Mat4 fromTransform(const Transform& t);
    static Mat4 scale(const Vec3& s);
    static Mat4 translation(const Vec3& t);
    // A view from `eye` along the rotation's forward (+z) with its up (+y); right stays on the
    // right of the picture, as the scene files' cameras expect.
    static Mat4 view(const Vec3& eye, const Quat& rotation);
    // The same from a forward direction and an up hint that is not parallel to it.
    static Mat4 lookAlong(const Vec3& eye, const Vec3& forward, const Vec3& up);
    // Vertical field of view in degrees.
    static Mat4 perspective(float fovDegrees, float aspect, float nearClip, float farClip);
    static Mat4 orthographic(float halfWidth, float halfHeight, float nearClip, float farClip);
};

float dot(const Vec3& a, const Vec3& b);
Vec3 cross(const Vec3& a, const Vec3& b);
float length(const Vec3& v);
Vec3 normalized(const Vec3& v);

// The six planes (a, b, c, d with a normal pointing inwards) of what a view-projection shows.
struct Frustum {
    std::array<std::array<float, 4>, 6> planes{};

    static Frustum of(const Mat4& viewProjection);
    bool containsSphere(const Vec3& centre, float radius) const;
};

}  // namespace rs
