// Primitive meshes: every triangle faces out, and each shape fills the unit size a MeshRenderer
// scales, with the wheel's axle along x.
#include "platform/window/PrimitiveMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace rs {
namespace {

// Builds shapes by name and checks their vertices and indices directly, without drawing them.
// Winding is judged twice: against the normals stored in the vertices, and against the direction
// from the origin. The second check catches a mesh whose winding and normals are both turned
// inside out, which the first would pass. Sizes are measured from the origin along each axis, so
// they are half sizes.
struct Extent {
    float x, y, z;
};

// An off-centre shape shows up as too large: one running from -0.4 to 0.6 gives 0.6. An empty mesh
// gives zeros.
Extent extentOf(const MeshData& mesh) {
    Extent e{0, 0, 0};
    for (const MeshVertex& v : mesh.vertices) {
        e.x = std::max(e.x, std::abs(v.position.x));
        e.y = std::max(e.y, std::abs(v.position.y));
        e.z = std::max(e.z, std::abs(v.position.z));
    }
    return e;
}

TEST(PrimitiveMesh, EveryTriangleFacesTheWayItsVerticesPoint) {
    for (const char* name : {"box", "cylinder", "sphere", "plane", "wheel"}) {
        SCOPED_TRACE(name);
        const auto shape = primitiveShape(name);
        ASSERT_TRUE(shape);
        const MeshData mesh = buildPrimitive(*shape);
        // Whole triples keep the reads at i + 1 and i + 2 in range, and the count above zero stops
        // an empty mesh from passing unchecked.
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        ASSERT_GT(mesh.indices.size(), 0u);
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const MeshVertex& a = mesh.vertices.at(mesh.indices[i]);
            const MeshVertex& b = mesh.vertices.at(mesh.indices[i + 1]);
            const MeshVertex& c = mesh.vertices.at(mesh.indices[i + 2]);
            // The cross product is as long as twice the triangle's area, so a triangle with no
            // area gives 0 and fails too.
            const glm::vec3 facing = glm::cross(b.position - a.position, c.position - a.position);
            const glm::vec3 pointing = a.normal + b.normal + c.normal;
            ASSERT_GT(glm::dot(facing, pointing), 0) << "triangle " << i / 3;
        }
    }
}

TEST(PrimitiveMesh, ConvexShapesFaceAwayFromTheirCentre) {
    for (const char* name : {"box", "cylinder", "sphere"}) {
        SCOPED_TRACE(name);
        const MeshData mesh = buildPrimitive(*primitiveShape(name));
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
            const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
            const glm::vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
            // The centroid serves as the outward direction only for a convex shape around the
            // origin; a flat plane through the origin would give 0 here.
            const glm::vec3 centroid = (a + b + c) * (1.0f / 3);
            ASSERT_GT(glm::dot(glm::cross(b - a, c - a), centroid), 0) << "triangle " << i / 3;
        }
    }
}

TEST(PrimitiveMesh, ShapesFillTheUnitSize) {
    struct Row {
        const char* name;
        Extent half;
    };
    const std::vector<Row> rows = {{"box", {0.5f, 0.5f, 0.5f}},
                                   {"cylinder", {0.5f, 0.5f, 0.5f}},
                                   {"sphere", {0.5f, 0.5f, 0.5f}},
                                   {"plane", {0.5f, 0, 0.5f}},
                                   {"wheel", {0.5f, 0.5f, 0.5f}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Round shapes reach their full size only where a segment's corner lies.
        const Extent e = extentOf(buildPrimitive(*primitiveShape(row.name)));
        // The tolerance lets the nearest corner lie about 8 degrees off the axis: 0.5 * cos(8°) is
        // 0.495.
        EXPECT_NEAR(e.x, row.half.x, 0.005f);
        EXPECT_NEAR(e.y, row.half.y, 0.005f);
        EXPECT_NEAR(e.z, row.half.z, 0.005f);
    }
    EXPECT_FALSE(primitiveShape("teapot"));
}

TEST(PrimitiveMesh, WheelIsRoundAcrossItsAxleAlongX) {
    const MeshData wheel = buildPrimitive(PrimitiveShape::Wheel);
    float widest = 0;
    for (const MeshVertex& v : wheel.vertices) {
        // A square corner at (0.5, 0.5) would pass the size test, but it lies 0.707 from the axle
        // and fails here.
        const float across = std::hypot(v.position.y, v.position.z);
        ASSERT_LE(across, 0.5f + 1e-4f);
        widest = std::max(widest, across);
    }
    EXPECT_NEAR(widest, 0.5f, 0.005f);
    // The rim and spokes carry their own metal colour, so a black tyre material still shows them.
    const auto metal = std::count_if(wheel.vertices.begin(), wheel.vertices.end(),
                                     [](const MeshVertex& v) { return v.own.a > 0.5f; });
    EXPECT_GT(metal, 0);
}

}  // namespace
}  // namespace rs
