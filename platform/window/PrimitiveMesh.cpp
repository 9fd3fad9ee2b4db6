// Primitive shapes: generated once when the renderer starts.
#include "platform/window/PrimitiveMesh.h"

#include <cmath>
#include <functional>

#include <glm/glm.hpp>

namespace rs {

namespace {

// Builds each shape as vertices and 16-bit triangle indices, centred on the origin and fitting a
// box one unit wide. buildPrimitive picks the shape's function, which adds to the mesh through a
// MeshWriter: vertex() returns the index of what it added, and triangle() and quad() join such
// indices and settle the winding. Vertices are repeated where a normal, texture coordinate or own
// colour has to change sharply. An own colour of alpha 0 is the default; the wheel's metal and
// dark parts carry alpha 1.
constexpr float pi = 3.14159265358979f;

// Appends to a mesh it does not own, which has to outlive it. It keeps no other state, so two
// writers can serve the same mesh.
class MeshWriter {
public:
    explicit MeshWriter(MeshData& mesh) : mesh_(mesh) {}

    std::uint16_t vertex(glm::vec3 p, glm::vec3 n, float u, float v, Color own = {0, 0, 0, 0}) {
        mesh_.vertices.push_back({p, n, u, v, own});
        // Indices hold 16 bits, so a mesh can number at most 65536 vertices before they wrap; the
        // wheel, the largest here, has 1260.
        return static_cast<std::uint16_t>(mesh_.vertices.size() - 1);
    }

    // Winds the triangle so that it faces `outward`, whatever order the caller listed it in.
    void triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c, glm::vec3 outward) {
        const glm::vec3& pa = mesh_.vertices[a].position;
        glm::vec3 facing =
            glm::cross(mesh_.vertices[b].position - pa, mesh_.vertices[c].position - pa);
        // The cross product points to the side from which a, b, c run anticlockwise. Only its sign
        // against `outward` counts, so that direction may be rough and of any length.
        if (glm::dot(facing, outward) < 0) {
            std::swap(b, c);
        }
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    void quad(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
              glm::vec3 outward) {
        // The corners have to go round the edge in order, in either sense, because the quad is
        // split along the line from a to c.
        triangle(a, b, c, outward);
        triangle(a, c, d, outward);
    }

private:
    MeshData& mesh_;
};

// Angle 0 lies on +x and a quarter turn on +z.
glm::vec3 ring(float radius, float angle, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

void box(MeshWriter& w) {
    const glm::vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Any axis not parallel to the normal will do; the y faces take x, as y would make the
        // cross product zero.
        glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3{1, 0, 0} : glm::vec3{0, 1, 0};
        glm::vec3 v = glm::cross(n, u);
        glm::vec3 c = n * 0.5f;
        auto corner = [&](float su, float sv, float tu, float tv) {
            return w.vertex(c + u * (0.5f * su) + v * (0.5f * sv), n, tu, tv);
        };
        // Four new vertices per face, 24 in all, keep the normals flat and the edges hard. C++ may
        // evaluate these arguments in any order, which does no harm because each call returns its
        // own index.
        w.quad(corner(-1, -1, 0, 0), corner(1, -1, 1, 0), corner(1, 1, 1, 1), corner(-1, 1, 0, 1),
               n);
    }
}

void plane(MeshWriter& w) {
    const glm::vec3 up{0, 1, 0};
    // One-sided: the single quad at y = 0 faces up and has no underside.
    w.quad(w.vertex({-0.5f, 0, -0.5f}, up, 0, 0), w.vertex({0.5f, 0, -0.5f}, up, 1, 0),
           w.vertex({0.5f, 0, 0.5f}, up, 1, 1), w.vertex({-0.5f, 0, 0.5f}, up, 0, 1), up);
}

// The side wall of a tube about y between two heights, optionally narrowing (a bevel); an inward
// wall is seen from the axis, as the inside of a wheel's rim is.
void tubeSide(MeshWriter& w, int segments, float r0, float y0, float r1, float y1, Color own = {},
              bool inward = false) {
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * pi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        // The normal is perpendicular to the wall's slant: a straight wall has slope 0 and a level
        // normal, while the wheel's first bevel, widening from 0.45 to 0.5 over a height of 0.14,
        // has slope -0.05 and leans down. y1 has to be above y0, or the normals would point at the
        // axis.
        float slope = r0 - r1;
        float height = y1 - y0;
        auto normalAt = [&](float a) {
            glm::vec3 out =
                glm::normalize(glm::vec3{std::cos(a) * height, slope, std::sin(a) * height});
            return inward ? -out : out;
        };
        float u0 = static_cast<float>(i) / static_cast<float>(segments);
        // The last segment ends at u = 1 on vertices of its own instead of returning to 0, so a
        // texture does not run backwards across the seam.
        float u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        auto b0 = w.vertex(ring(r0, a0, y0), normalAt(a0), u0, 0, own);
        auto b1 = w.vertex(ring(r0, a1, y0), normalAt(a1), u1, 0, own);
        auto t1 = w.vertex(ring(r1, a1, y1), normalAt(a1), u1, 1, own);
        auto t0 = w.vertex(ring(r1, a0, y1), normalAt(a0), u0, 1, own);
        float mid = (a0 + a1) * 0.5f;
        // The normal halfway along the segment decides the winding, so an inward wall has its
        // triangles turned as well as its normals.
        w.quad(b0, b1, t1, t0, normalAt(mid));
    }
}

// A flat ring (or a disc when `inner` is 0) across y at height `y`, facing up or down.
void annulus(MeshWriter& w, int segments, float inner, float outer, float y, float facing,
             const std::function<Color(int)>& ownOf) {
    // `facing` is used as the normal itself, so it has to be 1 or -1.
    const glm::vec3 n{0, facing, 0};
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * pi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * pi * static_cast<float>(i + 1) / static_cast<float>(segments);
        // Asked once per segment; neighbours share no vertices, so their colours meet at a sharp
        // line.
        Color own = ownOf(i);
        auto uv = [](float r, float a) {
            // Maps the disc onto the texture from above: radius 0.5 spans the full 0 to 1.
            return std::pair{0.5f + r * std::cos(a), 0.5f + r * std::sin(a)};
        };
        auto [ou0, ov0] = uv(outer, a0);
        auto [ou1, ov1] = uv(outer, a1);
        auto o0 = w.vertex(ring(outer, a0, y), n, ou0, ov0, own);
        auto o1 = w.vertex(ring(outer, a1, y), n, ou1, ov1, own);
        // At the centre a quad would collapse to a triangle. Each segment adds its own centre
        // vertex so that it can carry the segment's colour.
        if (inner <= 0) {
            auto c = w.vertex({0, y, 0}, n, 0.5f, 0.5f, own);
            w.triangle(c, o0, o1, n);
            continue;
        }
        auto [iu0, iv0] = uv(inner, a0);
        auto [iu1, iv1] = uv(inner, a1);
        auto i0 = w.vertex(ring(inner, a0, y), n, iu0, iv0, own);
        auto i1 = w.vertex(ring(inner, a1, y), n, iu1, iv1, own);
        w.quad(i0, o0, o1, i1, n);
    }
}

void cylinder(MeshWriter& w) {
    constexpr int segments = 24;
    // The wall and the caps have separate vertices, so the rim between them is shaded as a hard
    // edge.
    tubeSide(w, segments, 0.5f, -0.5f, 0.5f, 0.5f);
    auto plain = [](int) { return Color{0, 0, 0, 0}; };
    annulus(w, segments, 0, 0.5f, 0.5f, 1, plain);
    annulus(w, segments, 0, 0.5f, -0.5f, -1, plain);
}

void sphere(MeshWriter& w) {
    constexpr int stacks = 12;
    constexpr int slices = 20;
    std::vector<std::uint16_t> grid;
    for (int i = 0; i <= stacks; ++i) {
        float lat = -pi / 2 + pi * static_cast<float>(i) / stacks;
        // Runs one past the last slice: column 20 repeats the positions of column 0 with u = 1,
        // for a clean seam. That makes 13 rows of 21, or 273 vertices.
        for (int j = 0; j <= slices; ++j) {
            float lon = 2 * pi * static_cast<float>(j) / slices;
            glm::vec3 n{std::cos(lat) * std::cos(lon), std::sin(lat),
                        std::cos(lat) * std::sin(lon)};
            // On a sphere about the origin the normal is the direction to the point, so the
            // position is half of it.
            grid.push_back(w.vertex(n * 0.5f, n, static_cast<float>(j) / slices,
                                    static_cast<float>(i) / stacks));
        }
    }
    auto at = [&](int i, int j) { return grid[static_cast<size_t>(i * (slices + 1) + j)]; };
    for (int i = 0; i < stacks; ++i) {
        for (int j = 0; j < slices; ++j) {
            // The direction through the middle of the cell serves as outward for both of its
            // triangles.
            float lat = -pi / 2 + pi * (static_cast<float>(i) + 0.5f) / stacks;
            float lon = 2 * pi * (static_cast<float>(j) + 0.5f) / slices;
            glm::vec3 out{std::cos(lat) * std::cos(lon), std::sin(lat),
                          std::cos(lat) * std::sin(lon)};
            // The pole rows have one degenerate corner each; dropping it leaves one triangle.
            if (i > 0) {
                w.triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1), out);
            }
            if (i < stacks - 1) {
                w.triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1), out);
            }
        }
    }
}

// Built about y like the other round shapes, then turned so the axle runs along x.
void wheel(MeshData& mesh) {
    MeshWriter w(mesh);
    // Divides evenly by the ten sectors `spokes` alternates between: segments 0 to 2 are metal, 3
    // to 5 dark and so on, each sector 36 degrees wide.
    constexpr int segments = 30;
    constexpr float tread = 0.5f, shoulder = 0.45f, rim = 0.31f;
    const Color metal{0.78f, 0.79f, 0.82f, 1};
    const Color dark{0.32f, 0.33f, 0.36f, 1};
    // These three walls run from -0.5 to 0.5 without a gap: a bevel widening to the tread, the
    // tread, and a bevel narrowing again.
    tubeSide(w, segments, shoulder, -0.5f, tread, -0.36f);
    tubeSide(w, segments, tread, -0.36f, tread, 0.36f);
    tubeSide(w, segments, tread, 0.36f, shoulder, 0.5f);
    auto plain = [](int) { return Color{0, 0, 0, 0}; };
    // Five spokes: every other sixth of the disc is metal, the gaps between them dark.
    auto spokes = [&](int i) { return (i * 10 / segments) % 2 == 0 ? metal : dark; };
    auto rimRing = [&](int) { return metal; };
    // `side` gives both the height's sign and the way the face looks, so one body builds both
    // ends.
    for (float side : {1.0f, -1.0f}) {
        annulus(w, segments, rim, shoulder, 0.5f * side, side, plain);
        annulus(w, segments, rim * 0.82f, rim, 0.46f * side, side, rimRing);
        annulus(w, segments, 0, rim * 0.82f, 0.46f * side, side, spokes);
    }
    // Closes the step of 0.04 between the tyre's side at 0.5 and the sunken rim at 0.46. Both
    // calls list the lower height first, as tubeSide needs.
    tubeSide(w, segments, rim, 0.46f, rim, 0.5f, metal, true);
    tubeSide(w, segments, rim, -0.5f, rim, -0.46f, metal, true);
    for (MeshVertex& v : mesh.vertices) {
        // A quarter turn about z, not a plain swap of x and y: a swap would mirror the wheel and
        // turn its triangles inside out. It runs over the whole mesh, so the mesh has to hold
        // nothing but the wheel.
        v.position = {v.position.y, -v.position.x, v.position.z};
        v.normal = {v.normal.y, -v.normal.x, v.normal.z};
    }
}

// Flat strips and an arrow on the ground. The sides are thinner in the square than the ends
// because a bay is long: scaled to a 3 x 8 m slot, every line is about 15 cm wide.
void bay(MeshWriter& w) {
    const glm::vec3 up{0, 1, 0};
    auto patch = [&](float x0, float z0, float x1, float z1) {
        w.quad(w.vertex({x0, 0, z0}, up, 0, 0), w.vertex({x1, 0, z0}, up, 1, 0),
               w.vertex({x1, 0, z1}, up, 1, 1), w.vertex({x0, 0, z1}, up, 0, 1), up);
    };
    const float side = 0.05f, end = 0.02f;
    patch(-0.5f, -0.5f, -0.5f + side, 0.5f);
    patch(0.5f - side, -0.5f, 0.5f, 0.5f);
    // The end strips start where the side strips stop, so no two patches overlap in the same plane
    // and flicker.
    patch(-0.5f + side, -0.5f, 0.5f - side, -0.5f + end);
    patch(-0.5f + side, 0.5f - end, 0.5f - side, 0.5f);
    // The arrow's shaft, 0.06 wide, ends at z = 0.08, where the head begins; the tip at 0.28
    // points along +z.
    patch(-0.03f, -0.18f, 0.03f, 0.08f);
    w.triangle(w.vertex({-0.16f, 0, 0.08f}, up, 0, 0), w.vertex({0.16f, 0, 0.08f}, up, 1, 0),
               w.vertex({0, 0, 0.28f}, up, 0.5f, 1), up);
}

}  // namespace

// Names match exactly, case included; any other name gives nullopt and leaves the choice to the
// caller.
std::optional<PrimitiveShape> primitiveShape(std::string_view name) {
    if (name == "box") {
        return PrimitiveShape::Box;
    }
    if (name == "cylinder") {
        return PrimitiveShape::Cylinder;
    }
    if (name == "sphere") {
        return PrimitiveShape::Sphere;
    }
    if (name == "plane") {
        return PrimitiveShape::Plane;
    }
    if (name == "wheel") {
        return PrimitiveShape::Wheel;
    }
    if (name == "bay") {
        return PrimitiveShape::Bay;
    }
    return std::nullopt;
}

MeshData buildPrimitive(PrimitiveShape shape) {
    MeshData mesh;
    MeshWriter w(mesh);
    switch (shape) {
        case PrimitiveShape::Box:
            box(w);
            break;
        case PrimitiveShape::Cylinder:
            cylinder(w);
            break;
        case PrimitiveShape::Sphere:
            sphere(w);
            break;
        case PrimitiveShape::Plane:
            plane(w);
            break;
        case PrimitiveShape::Wheel:
            // Takes the mesh rather than the writer, because it turns the finished vertices at the
            // end.
            wheel(mesh);
            break;
        case PrimitiveShape::Bay:
            bay(w);
            break;
    }
    return mesh;
}

}  // namespace rs
