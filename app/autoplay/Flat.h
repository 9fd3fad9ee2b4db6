// Flat: the ground-plane vector helpers and units the bot's driving plans share (x and z, y
// ignored).
#pragma once

#include <cmath>

#include "platform/core/Types.h"

namespace rs::flat {

constexpr float kmhPerMs = 3.6f;
constexpr float degrees = 3.14159265f / 180.0f;

struct Flat {
    float x = 0, z = 0;
};

inline Flat of(Vec3 v) {
    return {v.x, v.z};
}
inline float length(Flat a) {
    return std::hypot(a.x, a.z);
}
inline Flat unit(Flat a) {
    float l = length(a);
    return l > 0 ? Flat{a.x / l, a.z / l} : Flat{0, 0};
}
inline float dot(Flat a, Flat b) {
    return a.x * b.x + a.z * b.z;
}
inline Flat scaled(Flat a, float s) {
    return {a.x * s, a.z * s};
}
inline Flat plus(Flat a, Flat b) {
    return {a.x + b.x, a.z + b.z};
}
// Facing +z, the right-hand side is +x.
inline Flat rightOf(Flat d) {
    return {d.z, -d.x};
}
inline Flat between(Vec3 from, Vec3 to) {
    return {to.x - from.x, to.z - from.z};
}
inline Vec3 shifted(Vec3 p, Flat by) {
    return {p.x + by.x, p.y, p.z + by.z};
}
// The way an object turned by `rotation` faces.
inline Vec3 facing(Quat rotation) {
    return rotation.rotate({0, 0, 1});
}
// The angle from `from` to `to` in radians, positive turning right.
inline float signedAngle(Flat from, Flat to) {
    return std::atan2(dot(rightOf(from), to), dot(from, to));
}

}  // namespace rs::flat
