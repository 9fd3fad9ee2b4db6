// Render components' scene bindings.
#include "platform/render/MeshRenderer.h"

#include "platform/core/Describe.h"
#include "platform/core/Scene.h"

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

Material& MaterialInstances::copyOf(const Material* shared) {
    Material& made = made_.emplace_back(shared != nullptr ? *shared : Material{});
    made.name += " (instance)";
    return made;
}

Material& MeshRenderer::ownMaterial() {
    if (own_ == nullptr || material != own_) {
        own_ = &scene().service<MaterialInstances>().copyOf(material);
        material = own_;
    }
    return *own_;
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
