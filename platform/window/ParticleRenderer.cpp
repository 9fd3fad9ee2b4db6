// Particle drawing: camera-facing quads instanced from one buffer of points, added light.
#include "platform/window/ParticleRenderer.h"

#include <cstddef>

#include "platform/render/ParticleEffect.h"
#include "platform/window/SceneMath.h"

namespace rs {

namespace {

// Collects particles as points with a size and a faded colour, then draws them all with one
// instanced call. add() appends to a list in memory; draw() uploads the whole list and leaves it
// in place, so clear() has to come before the next frame's points or they pile up. The vertex
// shader spreads the corners of a shared square around each centre along the camera's right and up
// axes, and the fragment shader turns the square into a round glow.
constexpr const char* pointVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aCentre;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uCameraPosition;
out vec2 vCorner;
out vec4 vColor;
out float vDistance;
void main() {
    vec3 world = aCentre.xyz + (uRight * aCorner.x + uUp * aCorner.y) * (aCentre.w * 0.5);
    vCorner = aCorner;
    vColor = aColor;
    vDistance = distance(world, uCameraPosition);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Corners run from -1 to 1, so r reaches 1 at the middle of an edge and the glow is zero from
// there out, which hides the square's corners. Fog lowers the alpha as well as tinting the colour,
// because blending adds light and a fully fogged point would otherwise brighten the fog.
constexpr const char* pointFragment = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDistance;
uniform vec3 uFogColor;
uniform float uFogStart;
uniform float uFogEnd;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float glow = 1.0 - smoothstep(0.15, 1.0, r);
    float fog = clamp((vDistance - uFogStart) / (uFogEnd - uFogStart), 0.0, 1.0);
    // A white-hot core fading to the point's colour at its rim.
    vec3 color = mix(vColor.rgb, vec3(1.0), (1.0 - r) * 0.6);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a * glow * (1.0 - fog));
}
)";

}  // namespace

ParticleRenderer::ParticleRenderer() : program_("particle", pointVertex, pointFragment) {
    // Two triangles of three corners each, since the draw uses no index buffer.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &corners_);
    glGenBuffers(1, &instances_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Point));
    // Reads four floats from `centre` on, so `size` arrives as aCentre.w; this relies on the two
    // fields being neighbours in Point.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          gl::attributeOffset(offsetof(Point, centre)));
    // Centre and colour advance once per point, while the six corners are run through again for
    // each.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          gl::attributeOffset(offsetof(Point, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
}

ParticleRenderer::~ParticleRenderer() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteBuffers(1, &corners_);
    glDeleteBuffers(1, &instances_);
}

void ParticleRenderer::add(const ParticleEffect& effect) {
    for (const ParticleEffect::Particle& p : effect.particles()) {
        const float life = effect.lifeShare(p);
        // Points swell in over their first tenth and fade out over their last half.
        const float fadeIn = life < 0.1f ? life / 0.1f : 1.0f;
        const float fadeOut = life > 0.5f ? (1 - life) / 0.5f : 1.0f;
        // At a life of 0.05 fadeIn is 0.5, giving 0.8 of the effect's size and half its alpha; at
        // 0.75 the size is full and fadeOut halves the alpha.
        points_.push_back(
            {{p.position.x, p.position.y, p.position.z},
             effect.size * (0.6f + 0.4f * fadeIn),
             {effect.color.r, effect.color.g, effect.color.b, effect.color.a * fadeIn * fadeOut}});
    }
}

void ParticleRenderer::draw(const glm::mat4& viewProjection, const Quat& cameraRotation,
                            const glm::vec3& eye, const glm::vec3& fogColor, float fogStart,
                            float fogEnd) {
    if (points_.empty() || !program_.ok()) {
        return;
    }
    program_.use();
    program_.set("uViewProjection", viewProjection);
    // The camera's own x and y axes turned into the world, so the quads lie parallel to the
    // picture.
    program_.set("uRight", toGlm(cameraRotation) * glm::vec3(1, 0, 0));
    program_.set("uUp", toGlm(cameraRotation) * glm::vec3(0, 1, 0));
    program_.set("uCameraPosition", eye);
    program_.set("uFogColor", fogColor);
    program_.set("uFogStart", fogStart);
    program_.set("uFogEnd", fogEnd);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Allocates the storage anew on each draw, so the buffer fits any number of points.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(points_.size() * sizeof(Point)),
                 points_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written: solid things hide points, but points do not hide each
    // other. As their light is simply added, they need no sorting.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glBindVertexArray(vertexArray_);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(points_.size()));
    glBindVertexArray(0);
    // The depth mask also governs glClear, so leaving it off would keep the next depth clear from
    // working.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace rs
