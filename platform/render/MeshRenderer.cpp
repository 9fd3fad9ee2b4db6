// Render components' scene bindings.
#include "platform/render/MeshRenderer.h"

#include "platform/core/Describe.h"
#include "platform/core/Scene.h"

namespace rs {

// Binds the fields scene data may set on renderers and cameras, with their ranges, and gives a
// renderer a private material once ownMaterial() asks for one.
void MeshRenderer::describe(Describe<MeshRenderer>& d) {
    d.bind("mesh", &MeshRenderer::mesh)
        .optional()
        .bind("size", &MeshRenderer::size)
        .optional()
        .range(0, 10000)
        .bind("material", &MeshRenderer::material)
        .optional()
        .bind("color", &MeshRenderer::color)
        .optional();
}

Material& MaterialInstances::copyOf(const Material* shared) {
    // A deque leaves earlier elements in place as it grows, so the pointers renderers hold to
    // their copies stay valid. A null shared material yields a default one.
    Material& made = made_.emplace_back(shared != nullptr ? *shared : Material{});
    made.name += " (instance)";
    return made;
}

Material& MeshRenderer::ownMaterial() {
    // A material assigned since the last call differs from own_ and is copied afresh; otherwise
    // the same copy comes back.
    if (own_ == nullptr || material != own_) {
        own_ = &scene().service<MaterialInstances>().copyOf(material);
        material = own_;
    }
    return *own_;
}

void Camera::describe(Describe<Camera>& d) {
    d.bind("fieldOfView", &Camera::fieldOfView)
        .optional()
        .range(1, 179)
        .bind("nearClip", &Camera::nearClip)
        .optional()
        .range(0.001, 1000)
        .bind("farClip", &Camera::farClip)
        .optional()
        .range(0.01, 100000)
        .rule("farClip", "must be beyond nearClip",
              [](const Camera& c) { return c.nearClip < c.farClip; })
        .bind("background", &Camera::background)
        .optional();
}

}  // namespace rs
