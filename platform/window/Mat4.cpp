// 4x4 matrices for the renderer.
#include "platform/window/Mat4.h"

#include <algorithm>
#include <cmath>

namespace rs {

// Builds the matrices that take points from an object's space through the camera to clip space,
// with the vector helpers and the culling test that go with them. Points are column vectors, so in
// a product the right-hand matrix acts first and a view-projection is projection * view. The
// builders start from the identity a new Mat4 holds and set just the entries that differ.
// Frustum::of reads its planes out of such a product, and containsSphere then tests spheres in the
// space that product takes as input.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) {
                s += at(row, k) * o.at(k, c);
            }
            r.at(row, c) = s;
        }
    }
    return r;
}

// Takes w as 1 and ignores the bottom row, so it suits affine matrices; a perspective one would
// also need the divide by w.
Vec3 Mat4::transformPoint(const Vec3& p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the translation column. Any scale in the matrix stays in the result, so its length
// can change.
Vec3 Mat4::transformDirection(const Vec3& d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

Mat4 Mat4::fromTransform(const Transform& t) {
    Mat4 r;
    const Vec3 axes[3] = {t.localRotation.rotate({1, 0, 0}), t.localRotation.rotate({0, 1, 0}),
                          t.localRotation.rotate({0, 0, 1})};
    const float scales[3] = {t.localScale.x, t.localScale.y, t.localScale.z};
    // Each column is a rotated axis times its scale, the same as rotation * scale without a full
    // product.
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x * scales[c];
        r.at(1, c) = axes[c].y * scales[c];
        r.at(2, c) = axes[c].z * scales[c];
    }
    r.at(0, 3) = t.localPosition.x;
    r.at(1, 3) = t.localPosition.y;
    r.at(2, 3) = t.localPosition.z;
    return r;
}

Mat4 Mat4::scale(const Vec3& s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

Mat4 Mat4::translation(const Vec3& t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::view(const Vec3& eye, const Quat& rotation) {
    return lookAlong(eye, rotation.rotate({0, 0, 1}), rotation.rotate({0, 1, 0}));
}

Mat4 Mat4::lookAlong(const Vec3& eye, const Vec3& forward, const Vec3& up) {
    // The scene's cameras look along +z with +x on the right; OpenGL's eye space looks along -z,
    // so the forward axis is negated.
    const Vec3 f = normalized(forward);
    // With up = +y and f = +z this order gives +x. The up axis is then rebuilt from the two, so a
    // tilted hint still yields perpendicular axes.
    const Vec3 right = normalized(cross(up, f));
    const Vec3 trueUp = cross(f, right);
    const Vec3 rows[3] = {right, trueUp, f * -1};
    Mat4 r;
    for (int row = 0; row < 3; ++row) {
        r.at(row, 0) = rows[row].x;
        r.at(row, 1) = rows[row].y;
        r.at(row, 2) = rows[row].z;
        // Moves the eye to the origin, measured along the camera's own axes.
        r.at(row, 3) = -dot(rows[row], eye);
    }
    return r;
}

Mat4 Mat4::perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
    // Dividing by 360 rather than 180 halves the angle: 90 degrees gives tan 45 and f = 1.
    const float f = 1.0f / std::tan(fovDegrees * 3.14159265f / 360.0f);
    Mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    r.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    r.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
    // Puts -z, the distance ahead of the eye, into w, so the divide shrinks far things; the
    // identity's 1 in the corner has to go.
    r.at(3, 2) = -1;
    r.at(3, 3) = 0;
    return r;
}

Mat4 Mat4::orthographic(float halfWidth, float halfHeight, float nearClip, float farClip) {
    Mat4 r;
    r.at(0, 0) = 1 / halfWidth;
    r.at(1, 1) = 1 / halfHeight;
    // Together with the next line this maps z = -nearClip to -1 and z = -farClip to 1.
    r.at(2, 2) = -2 / (farClip - nearClip);
    r.at(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
    return r;
}

float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float length(const Vec3& v) {
    return std::sqrt(dot(v, v));
}

Vec3 normalized(const Vec3& v) {
    float l = length(v);
    return l > 0 ? v * (1 / l) : Vec3{};
}

Frustum Frustum::of(const Mat4& vp) {
    Frustum f;
    for (int i = 0; i < 3; ++i) {
        for (int side = 0; side < 2; ++side) {
            auto& plane = f.planes[static_cast<size_t>(i * 2 + side)];
            float sign = side == 0 ? 1.0f : -1.0f;
            for (int c = 0; c < 4; ++c) {
                // A visible point has -w <= x <= w, and likewise for y and z; side 0 is w + x >= 0
                // and side 1 is w - x >= 0.
                plane[static_cast<size_t>(c)] = vp.at(3, c) + sign * vp.at(i, c);
            }
            // With a unit normal the plane equation gives a true distance, which containsSphere
            // compares with the radius.
            float n = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
            if (n > 0) {
                for (float& v : plane) {
                    v /= n;
                }
            }
        }
    }
    return f;
}

bool Frustum::containsSphere(const Vec3& c, float radius) const {
    // Rejects a sphere only when it lies wholly behind one plane, so one just outside a corner may
    // still pass.
    return std::all_of(planes.begin(), planes.end(), [&](const auto& p) {
        return p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] >= -radius;
    });
}

}  // namespace rs
