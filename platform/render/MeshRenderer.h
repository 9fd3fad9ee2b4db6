// Scene-facing render components: primitive meshes with a material, and cameras.
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/render/Assets.h"

namespace rs {

template <class T>
class Describe;

// A primitive shape ("box", "sphere", "cylinder", "plane") drawn with a shared material.
class MeshRenderer : public Component {
public:
    static void describe(Describe<MeshRenderer>& d);

    std::string mesh = "box";
    Vec3 size{1, 1, 1};
    Material* material = nullptr;
    // Multiplies the material's colour for this renderer alone: a marking that changes colour
    // leaves every other user of its material as it is.
    Color color{1, 1, 1, 1};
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
