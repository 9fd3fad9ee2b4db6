// The route guide's line on the road: a flat band a little above the ground along the route's
// points, with chevrons pointing the way, drawn in the scene's fog.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/window/Gl.h"
#include "platform/window/ShaderProgram.h"

namespace rs {

class RouteRibbon {
public:
    static constexpr float width = 1.6f;
    // How far above the points the band floats, so the road under it never shows through.
    static constexpr float lift = 0.12f;

    RouteRibbon();
    ~RouteRibbon();
    RouteRibbon(const RouteRibbon&) = delete;
    RouteRibbon& operator=(const RouteRibbon&) = delete;

    bool ok() const { return program_.ok(); }
    const std::string& error() const { return program_.error(); }

    // Draws the band through `path` (at least two points), depth-tested against the scene.
    void draw(const std::vector<glm::vec3>& path, const glm::mat4& viewProjection,
              const glm::vec3& eye, const glm::vec3& fogColor, float fogStart, float fogEnd);

private:
    struct Vertex {
        float position[3];
        // Metres along the route, and -1 .. 1 across the band.
        float along;
        float across;
    };

    ShaderProgram program_;
    GLuint vertexArray_ = 0;
    GLuint vertices_ = 0;
    std::vector<Vertex> band_;
};

}  // namespace rs
