// Scene placements in glm, and view volume tests.
#include "platform/window/SceneMath.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace rs {

// Turns scene transforms and cameras into glm matrices and tests bounds against the volume a view
// shows. Frustum::of takes the product of a projection and a view and yields planes in world
// space, so bounds are tested there without being transformed. Projection, view and plane
// extraction share left-handed axes and clip depth from -1 to 1, and have to change together.
glm::mat4 modelMatrix(const Transform& t) {
    const glm::mat4 turned = glm::mat4_cast(toGlm(t.localRotation));
    glm::mat4 m = glm::translate(glm::mat4(1), toGlm(t.localPosition)) * turned;
    return glm::scale(m, toGlm(t.localScale));
}

glm::mat4 viewAlong(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& up) {
    return glm::lookAtLH(eye, eye + forward, up);
}

glm::mat4 cameraView(const glm::vec3& eye, const Quat& rotation) {
    const glm::quat q = toGlm(rotation);
    return viewAlong(eye, q * glm::vec3(0, 0, 1), q * glm::vec3(0, 1, 0));
}

glm::mat4 perspective(float fovDegrees, float aspect, float nearClip, float farClip) {
    return glm::perspectiveLH_NO(glm::radians(fovDegrees), aspect, nearClip, farClip);
}

float longestAxis(const glm::mat4& m) {
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

Frustum Frustum::of(const glm::mat4& vp) {
    Frustum f;
    const glm::mat4 rows = glm::transpose(vp);
    for (int i = 0; i < 3; ++i) {
        for (int side = 0; side < 2; ++side) {
            // A point is inside when -w <= x <= w, and likewise for y and z; row 3 plus or minus
            // row i turns each half of that into a plane.
            glm::vec4 plane = rows[3] + (side == 0 ? 1.0f : -1.0f) * rows[i];
            const float n = glm::length(glm::vec3(plane));
            // With a normal of length 1 the plane equation gives a true distance, which
            // containsSphere() compares with a radius.
            f.planes[static_cast<size_t>(i * 2 + side)] = n > 0 ? plane / n : plane;
        }
    }
    return f;
}

bool Frustum::containsSphere(const glm::vec3& c, float radius) const {
    return std::all_of(planes.begin(), planes.end(), [&](const glm::vec4& p) {
        return glm::dot(glm::vec3(p), c) + p.w >= -radius;
    });
}

bool Frustum::touchesBox(const glm::vec3& lowest, const glm::vec3& highest) const {
    return std::all_of(planes.begin(), planes.end(), [&](const glm::vec4& p) {
        // The box's corner furthest along the plane's normal.
        const glm::vec3 far{p.x >= 0 ? highest.x : lowest.x, p.y >= 0 ? highest.y : lowest.y,
                            p.z >= 0 ? highest.z : lowest.z};
        return glm::dot(glm::vec3(p), far) + p.w >= 0;
    });
}

}  // namespace rs
