// Conversions between the engine's vectors and rotations and Bullet's, for the physics services.
#pragma once

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "platform/core/Types.h"

namespace rs {

inline btVector3 toBullet(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBullet(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform toBullet(const Vec3& position, const Quat& rotation) {
    return btTransform(toBullet(rotation), toBullet(position));
}

inline Vec3 fromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat fromBullet(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace rs
