// The primitive shapes a MeshRenderer names, as vertex and index lists of unit size.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Types.h"

namespace rs {

enum class PrimitiveShape { Box, Cylinder, Sphere, Plane, Wheel, Bay };
inline constexpr int primitiveShapeCount = 6;

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    float u = 0, v = 0;
    // A colour of the vertex's own, mixed over the material's by its alpha: a wheel's rim and
    // spokes stay metal whatever the tyre's material is.
    Color own{0, 0, 0, 0};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    // Counter-clockwise seen from outside.
    std::vector<std::uint16_t> indices;
};

// "box", "cylinder", "sphere", "plane", "wheel" or "bay"; nothing for any other name.
std::optional<PrimitiveShape> primitiveShape(std::string_view name);

// Unit sizes, centred on the origin, which a MeshRenderer's size then scales: a 1 m cube; a
// cylinder 1 m across and 1 m tall along y; a sphere 1 m across; a 1 m square plane in x-z
// facing up; a wheel 1 m across and 1 m wide turning about x (tyre, sidewalls, rim and spokes); a
// parking bay painted on a 1 m square in x-z, facing up: its outline and an arrow pointing to +z.
MeshData buildPrimitive(PrimitiveShape shape);

}  // namespace rs
