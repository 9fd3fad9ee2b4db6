// Scene-facing render components: primitive meshes with a material, and cameras.
#pragma once

#include <deque>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/render/Assets.h"

namespace rs {

template <class T>
class Describe;

// The scene's material instances: renderers' own copies of shared materials, alive as long as
// the scene, so a copy of a renderer that points at one never outlives it.
class MaterialInstances {
public:
    explicit MaterialInstances(Scene&) {}
    Material& copyOf(const Material* shared);

private:
    std::deque<Material> made_;
};

// A primitive shape ("box", "sphere", "cylinder", "plane") drawn with a shared material.
class MeshRenderer : public Component {
public:
    static void describe(Describe<MeshRenderer>& d);

    // This renderer's own material: made from the shared one on first use, so changing it
    // changes this renderer alone.
    Material& ownMaterial();

    std::string mesh = "box";
    Vec3 size{1, 1, 1};
    Material* material = nullptr;
    // Multiplies the material's colour for this renderer alone: a marking that changes colour
    // leaves every other user of its material as it is.
    Color color{1, 1, 1, 1};

private:
    Material* own_ = nullptr;
};

class Camera : public Component {
public:
    static void describe(Describe<Camera>& d);

    float fieldOfView = 60;
    float nearClip = 0.3f;
    float farClip = 1000;
    Color background{0.1f, 0.1f, 0.12f, 1};
};

}  // namespace rs
