// Draws the scene's particle effects as soft glowing discs that always face the camera, all in
// one call.
#pragma once

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Types.h"
#include "platform/window/Gl.h"
#include "platform/window/ShaderProgram.h"

namespace rs {

class ParticleEffect;

class ParticleRenderer {
public:
    ParticleRenderer();
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    bool ok() const { return program_.ok(); }
    const std::string& error() const { return program_.error(); }

    void clear() { points_.clear(); }
    void add(const ParticleEffect& effect);
    // Draws what was added since the last clear, blended over the picture, behind whatever
    // stands in front of the points.
    void draw(const glm::mat4& viewProjection, const Quat& cameraRotation, const glm::vec3& eye,
              const glm::vec3& fogColor, float fogStart, float fogEnd);
    size_t count() const { return points_.size(); }

private:
    struct Point {
        float centre[3];
        float size;
        float color[4];
    };

    ShaderProgram program_;
    GLuint vertexArray_ = 0;
    GLuint corners_ = 0;
    GLuint instances_ = 0;
    std::vector<Point> points_;
};

}  // namespace rs
