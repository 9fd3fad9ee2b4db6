// The route band: one quad a segment, chevrons from the distance along it.
#include "platform/window/RouteRibbon.h"

#include <cstddef>

namespace rs {

namespace {

// Builds a flat band of triangles along a path on the CPU, uploads it afresh in each draw that has
// something to show, and blends it over the scene. The constructor ties the three vertex fields to
// locations 0 to 2 of this shader, so the struct, the attribute set-up and these inputs have to
// change together. The distance along the path travels through the vertices to the fragment
// shader, which makes the pattern from it without a texture.
constexpr const char* ribbonVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in float aAlong;
layout(location = 2) in float aAcross;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out float vAlong;
out float vAcross;
out float vDistance;
void main() {
    vAlong = aAlong;
    vAcross = aAcross;
    vDistance = distance(aPosition, uCameraPosition);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The term with vAcross bends the stripes into chevrons. On the centre line the light half runs
// from 1.5 to 3 m, and at the band's edge from 0.3 to 1.8 m, so the middle leads by 1.2 m.
constexpr const char* ribbonFragment = R"(
in float vAlong;
in float vAcross;
in float vDistance;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragColor;
void main() {
    // Chevrons every three metres, their points ahead.
    float chevron = step(0.5, fract((vAlong + abs(vAcross) * 1.2) / 3.0));
    float edge = smoothstep(0.8, 1.0, abs(vAcross));
    vec3 color = mix(vec3(0.1, 0.62, 1.0), vec3(0.55, 0.88, 1.0), chevron * (1.0 - edge));
    color = mix(color, vec3(1.0), edge * 0.6);
    float fog = clamp((vDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, fog), 0.9);
}
)";

}  // namespace

RouteRibbon::RouteRibbon() : program_("route", ribbonVertex, ribbonFragment) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &vertices_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          gl::attributeOffset(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, stride,
                          gl::attributeOffset(offsetof(Vertex, along)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          gl::attributeOffset(offsetof(Vertex, across)));
    glBindVertexArray(0);
}

RouteRibbon::~RouteRibbon() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &vertices_);
}

void RouteRibbon::draw(const std::vector<glm::vec3>& path, const glm::mat4& viewProjection,
                       const glm::vec3& eye, const glm::vec3& fogColor, float fogStart,
                       float fogEnd) {
    band_.clear();
    float along = 0;
    // Writing the test as i + 1 keeps an empty path from wrapping the unsigned size below zero.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const glm::vec3 a = path[i], b = path[i + 1];
        const glm::vec3 flat{b.x - a.x, 0, b.z - a.z};
        const float run = glm::length(flat);
        // A segment with almost no horizontal length has no direction to take a side from, and
        // dividing by run would blow up.
        if (run < 1e-3f) {
            continue;
        }
        // Perpendicular to the segment in x-z and half the band wide: a 10 m run along +z gives
        // (-0.8, 0, 0), so s = -1 lies on the +x side.
        const glm::vec3 side = glm::vec3{-flat.z, 0, flat.x} * (width / 2 / run);
        auto corner = [&](const glm::vec3& p, float s, float at) {
            const glm::vec3 q = p + side * s + glm::vec3{0, lift, 0};
            band_.push_back({{q.x, q.y, q.z}, at, s});
        };
        corner(a, -1, along);
        corner(a, 1, along);
        corner(b, 1, along + run);
        corner(a, -1, along);
        corner(b, 1, along + run);
        corner(b, -1, along + run);
        // Carrying the distance over lets the chevrons run on across a joint. It counts horizontal
        // metres, so a climb adds nothing.
        along += run;
    }
    if (band_.empty() || !program_.ok()) {
        return;
    }
    program_.use();
    program_.set("uViewProjection", viewProjection);
    program_.set("uCameraPosition", eye);
    program_.set("uFogColor", fogColor);
    program_.set("uFogStart", fogStart);
    program_.set("uFogEnd", fogEnd);
    glBindBuffer(GL_ARRAY_BUFFER, vertices_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(band_.size() * sizeof(Vertex)),
                 band_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(band_.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

}  // namespace rs
