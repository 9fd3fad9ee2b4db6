// Collider: shape bindings, and the static body of a collider that stands alone.
#include "platform/physics/Collider.h"

#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace rs {

// Gives an object that has no RigidBody a static body built from the described shape, size, centre
// and friction. Waking only checks the shape name and logs an unknown one. The first enable builds
// the body, a later one moves the kept body to the object's present pose, and either way it then
// joins the scene's PhysicsWorld. Disabling takes it out of that world but keeps it for the next
// enable.
void Collider::describe(Describe<Collider>& d) {
    d.bind("shape", &Collider::shape)
        .optional()
        .bind("size", &Collider::size)
        .optional()
        .range(0.001, 10000)
        .bind("center", &Collider::center)
        .optional()
        .range(-100000, 100000)
        .bind("friction", &Collider::friction)
        .optional()
        .range(0, 10);
}

ShapeSpec Collider::resolvedShape() const {
    return {shapeKindNamed(shape).value_or(ShapeKind::Box), size, center};
}

void Collider::awake() {
    if (!shapeKindNamed(shape)) {
        log().error("Collider on '" + object().path() + "': no shape '" + shape +
                    "'; a box is used");
    }
}

bool Collider::isScenery() const {
    return object().getComponent<RigidBody>() == nullptr;
}

void Collider::onEnable() {
    if (!isScenery()) {
        return;
    }
    Vec3 position = object().worldPosition();
    Quat rotation = object().worldRotation();
    // Shape, size, centre and friction are read only on the first enable; changing those fields
    // afterwards does not alter the body already built.
    if (!scenery_) {
        BodySpec body{resolvedShape(), BodyMotion::Static, 0, friction};
        scenery_ = std::make_unique<PhysicsBody>(body, position, rotation);
        scenery_->setOwner(&object());
    } else {
        scenery_->moveTo(position, rotation);
    }
    scene().service<PhysicsWorld>().addBody(*scenery_);
}

void Collider::onDisable() {
    if (scenery_ && scenery_->world() != nullptr) {
        scenery_->world()->removeBody(*scenery_);
    }
}

}  // namespace rs
