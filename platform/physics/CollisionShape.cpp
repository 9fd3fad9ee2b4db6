// Collision shapes: builds the Bullet shape of a shape description.
#include "platform/physics/CollisionShape.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "platform/physics/BulletMath.h"

namespace rs {

namespace {

// A shape thinner than Bullet's collision margin behaves badly; a kerb or a road is never thinner.
constexpr float minExtent = 0.01f;

// Drops the sign and lifts thin sizes to the minimum: -2 gives 2, and 0 gives 0.01.
float extent(float v) {
    return std::max(std::abs(v), minExtent);
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeSpec& desc) {
    const Vec3& s = desc.size;
    switch (desc.kind) {
        case ShapeKind::Plane:
            // The plane constant alone places the plane along its normal; an endless plane looks
            // the same wherever center.x and center.z put it.
            return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), desc.center.y);
        case ShapeKind::Cylinder:
            // Bullet wants half extents, so a diameter of 2 and a height of 4 become (1, 2, 1).
            // The z size is not read.
            return std::make_unique<btCylinderShape>(
                btVector3(extent(s.x) / 2, extent(s.y) / 2, extent(s.x) / 2));
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(extent(s.x) / 2);
        case ShapeKind::Box:
            break;
    }
    return std::make_unique<btBoxShape>(
        btVector3(extent(s.x) / 2, extent(s.y) / 2, extent(s.z) / 2));
}

}  // namespace

std::optional<ShapeKind> shapeKindNamed(std::string_view name) {
    if (name == "box") {
        return ShapeKind::Box;
    }
    if (name == "plane") {
        return ShapeKind::Plane;
    }
    if (name == "cylinder") {
        return ShapeKind::Cylinder;
    }
    if (name == "sphere") {
        return ShapeKind::Sphere;
    }
    return std::nullopt;
}

CollisionShape::CollisionShape(const ShapeSpec& desc) : desc_(desc), shape_(makeShape(desc)) {
    // A plane carries its offset itself.
    if (desc.kind != ShapeKind::Plane && !(desc.center == Vec3{})) {
        // The compound points at the child without owning it, so shape_ must outlive offset_. It
        // does, because offset_ is declared later and is therefore destroyed first.
        offset_ = std::make_unique<btCompoundShape>(false, 1);
        offset_->addChildShape(btTransform(btQuaternion::getIdentity(), toBullet(desc.center)),
                               shape_.get());
    }
}

CollisionShape::~CollisionShape() = default;

btCollisionShape& CollisionShape::bullet() const {
    // Callers must take the shape from here; using shape_ directly would lose the offset.
    return offset_ ? static_cast<btCollisionShape&>(*offset_) : *shape_;
}

}  // namespace rs
