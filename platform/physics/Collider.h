// Collider: the solid shape of its object. With a RigidBody on the same object it is that body's
// shape; on its own it is static scenery (ground, a road, a kerb, a building), which joins the
// scene's physics world where its object stands when shown and leaves it when hidden.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Types.h"
#include "platform/physics/CollisionShape.h"

namespace rs {

template <class T>
class Describe;
class PhysicsBody;

class Collider : public Component {
public:
    static void describe(Describe<Collider>& d);

    // "box", "plane", "cylinder" or "sphere"; ShapeSpec says what `size` means for each. An
    // unknown name is logged and read as a box.
    std::string shape = "box";
    Vec3 size{1, 1, 1};
    Vec3 center;
    // Of a moving body against what it touches; scenery has one friction for all of it.
    float friction = 0.8f;

    ShapeSpec resolvedShape() const;

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    bool isScenery() const;

    std::unique_ptr<PhysicsBody> scenery_;
};

}  // namespace rs
