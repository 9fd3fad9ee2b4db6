// Collision shapes as data: what a collider, a rigid body or a trigger volume is made of.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/core/Types.h"

class btCollisionShape;
class btCompoundShape;

namespace rs {

enum class ShapeKind { Box, Plane, Cylinder, Sphere };

// Sizes are metres in the object's own frame; the object's scale is not applied.
struct ShapeSpec {
    ShapeKind kind = ShapeKind::Box;
    // Box: full extents. Cylinder: x is the diameter, y the height, standing on the up axis.
    // Sphere: x is the diameter. Plane: unused; the plane is the object's x-z plane through
    // `center`, facing the object's up axis, and it is endless.
    Vec3 size{1, 1, 1};
    // Where the shape sits relative to the object's origin. A rigid body's origin is its centre
    // of mass, so a body whose box sits above its origin is hard to tip over.
    Vec3 center;
};

// The kind a scene file names: "box", "plane", "cylinder" or "sphere"; nothing for other names.
std::optional<ShapeKind> shapeKindNamed(std::string_view name);

// Owns the Bullet shape of a description; an offset centre becomes a compound of one child.
class CollisionShape {
public:
    explicit CollisionShape(const ShapeSpec& desc);
    ~CollisionShape();
    CollisionShape(const CollisionShape&) = delete;
    CollisionShape& operator=(const CollisionShape&) = delete;

    const ShapeSpec& desc() const { return desc_; }
    btCollisionShape& bullet() const;

private:
    ShapeSpec desc_;
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCompoundShape> offset_;
};

}  // namespace rs
