// Draws a scene's primitive meshes from its enabled camera: sky, sunlight with shadows, fog.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/window/GpuMesh.h"
#include "platform/window/ParticleRenderer.h"
#include "platform/window/RenderStats.h"
#include "platform/window/RouteRibbon.h"
#include "platform/window/SceneMath.h"
#include "platform/window/ShaderProgram.h"
#include "platform/window/TextureCache.h"

namespace rs {

class Scene;
class SceneObject;
class Camera;
class Log;

// Where the last frame was seen from, for what is drawn over it at places in the world.
struct CameraView {
    bool valid = false;
    glm::mat4 viewProjection{1};
    glm::vec3 eye{0};
    float farClip = 0;
};

// The route guide's way through the city as the renderer draws it: the band along the road and
// the beacon over the destination.
struct RouteOverlay {
    std::vector<glm::vec3> path;
    std::optional<glm::vec3> destination;
};

class SceneRenderer {
public:
    SceneRenderer(TextureCache& textures, Log& log);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // False with the reason when a shader does not build on this driver.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Draws into the bound framebuffer of `width` x `height` from the first enabled camera on a
    // shown object (a plain backdrop without one). A shadow map of `shadowMapSize` texels a side
    // is drawn first; 0 draws no shadows. The route, if any, goes on top of the road.
    void draw(const Scene& scene, int width, int height, int shadowMapSize,
              const RouteOverlay& route);

    // What the last frame drew: meshes after culling, particles, and the draw calls and
    // triangles they took.
    std::size_t drawnMeshes() const { return drawnMeshes_; }
    std::size_t drawnParticles() const { return particles_.count(); }
    const CameraView& view() const { return view_; }
    const RenderStats& stats() const { return stats_; }

private:
    struct Item {
        PrimitiveShape shape = PrimitiveShape::Box;
        GLuint texture = 0;
        bool transparent = false;
        float distance = 0;
        glm::vec3 centre{0};
        float radius = 0;
        MeshInstance instance{};
    };

    // Where an item stands, how far it reaches and its colour, from its model matrix.
    static void setPlacement(Item& item, const glm::mat4& model, const Color& color);

    void collect(const SceneObject& object, const glm::mat4& parent);
    void addItem(PrimitiveShape shape, const glm::mat4& model, const Color& color);
    void drawSky(const Camera& camera, float aspect);
    void drawShadowMap(const glm::vec3& eye, const glm::vec3& forward, float farClip, int size);
    // Draws runs of items sharing a mesh and texture with one call each.
    void drawBatches(const std::vector<const Item*>& items);
    bool ensureShadowMap(int size);

    TextureCache& textures_;
    Log& log_;
    std::string error_;
    std::unique_ptr<ShaderProgram> meshProgram_;
    std::unique_ptr<ShaderProgram> shadowProgram_;
    std::unique_ptr<ShaderProgram> skyProgram_;
    ParticleRenderer particles_;
    RouteRibbon ribbon_;
    GLuint instanceBuffer_ = 0;
    GLuint emptyVertexArray_ = 0;
    std::array<std::unique_ptr<GpuMesh>, primitiveShapeCount> meshes_;
    GLuint shadowFramebuffer_ = 0;
    GLuint shadowTexture_ = 0;
    int shadowSize_ = 0;
    glm::mat4 lightViewProjection_{1};

    std::vector<Item> items_;
    std::vector<const Item*> opaque_;
    std::vector<const Item*> transparent_;
    std::vector<const Item*> casters_;
    std::vector<MeshInstance> batch_;
    std::set<std::string, std::less<>> unknownMeshes_;
    std::size_t drawnMeshes_ = 0;
    RenderStats stats_;
    CameraView view_;
};

}  // namespace rs
