// Render components' scene bindings.
#include "platform/render/MeshRenderer.h"

#include "platform/core/Describe.h"

namespace rs {

void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.bind("mesh", &MeshRenderer::mesh)
        .optional()
        .bind("size", &MeshRenderer::size)
        .optional()
        .bind("material", &MeshRenderer::material)
        .optional()
        .bind("color", &MeshRenderer::color)
        .optional();
}

void Camera::describe(Describe<Camera>& d) {
    d.bind("fieldOfView", &Camera::fieldOfView)
        .optional()
        .bind("nearClip", &Camera::nearClip)
        .optional()
        .bind("farClip", &Camera::farClip)
        .optional()
        .bind("background", &Camera::background)
        .optional();
}

}  // namespace rs
