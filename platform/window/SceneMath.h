// The renderer's matrices and vectors are glm's: these place the scene's transforms and cameras
// in them, and test what a view can see.
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneObject.h"
#include "platform/core/Types.h"

namespace rs {

inline glm::vec3 toGlm(const Vec3& v) {
    return {v.x, v.y, v.z};
}

inline glm::quat toGlm(const Quat& q) {
    return {q.w, q.x, q.y, q.z};
}

// Translation, rotation and scale, applied scale first, as a scene object places its children.
glm::mat4 modelMatrix(const Transform& t);

// A view from `eye` along `forward` with `up` as near its up as it can be. The scene's axes are
// left-handed (+z ahead, +x on the right), so the view and the projections are glm's
// left-handed ones.
glm::mat4 viewAlong(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& up);
// A scene camera's view: along its rotation's +z with its +y up.
glm::mat4 cameraView(const glm::vec3& eye, const Quat& rotation);
// Vertical field of view in degrees, depth -1..1 as OpenGL takes it.
glm::mat4 perspective(float fovDegrees, float aspect, float nearClip, float farClip);

// The length of the longest axis a model matrix scales to.
float longestAxis(const glm::mat4& model);

// The six planes (a, b, c, d with a normal pointing inwards) of what a view-projection shows.
struct Frustum {
    std::array<glm::vec4, 6> planes{};

    static Frustum of(const glm::mat4& viewProjection);
    bool containsSphere(const glm::vec3& centre, float radius) const;
    // False only when the box lies wholly outside one of the planes.
    bool touchesBox(const glm::vec3& lowest, const glm::vec3& highest) const;
};

}  // namespace rs
