// Draws a scene's primitive meshes from its enabled camera: sky, sunlight with shadows, fog.
// What stands still is drawn from the static cells (StaticScenery), the rest copy by copy.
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
#include "platform/window/StaticScenery.h"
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
    // Copies of a mesh at most this large take their fog per vertex wherever they stand.
    static constexpr float smallRadius = 8;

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
    const StaticScenery& scenery() const { return scenery_; }

private:
    // Where an item stands, how far it reaches and its colour, from its model matrix.
    static void setPlacement(DrawItem& item, const glm::mat4& model, const Color& color);

    void collect(const SceneObject& object, const glm::mat4& parent);
    void addItem(PrimitiveShape shape, const glm::mat4& model, const Color& color);
    void drawSky(const Camera& camera, float aspect);
    void drawShadowMap(const glm::mat4& viewProjection, const glm::vec3& eye, float farClip,
                       int size);
    // Uses `program` with `texture` bound, and the texture's tiling for a copy of `shape`.
    void bindTexture(ShaderProgram& program, GLuint texture, PrimitiveShape shape);
    // The mesh program for shadows or none, a texture or none, and fog per vertex or per pixel.
    ShaderProgram& meshProgram(bool shadows, bool textured, bool fogPerVertex) {
        return *meshPrograms_[(shadows ? 4 : 0) + (textured ? 2 : 0) + (fogPerVertex ? 1 : 0)];
    }
    // Draws the static cells the view sees, nearest first, then the items that move, in runs
    // sharing a mesh, a texture and a fog with one call each.
    void drawOpaque(const Frustum& frustum, const glm::vec3& eye, float farClip, float fogStart,
                    bool shadows);
    // The shadow map's depth, or the lit picture, whose program each run chooses.
    enum class Pass { Depth, Lit };
    void drawBatches(const std::vector<const DrawItem*>& items, Pass pass, bool shadows,
                     float fogStart);
    bool ensureShadowMap(int size);

    TextureCache& textures_;
    Log& log_;
    std::string error_;
    std::array<std::unique_ptr<ShaderProgram>, 8> meshPrograms_;
    std::unique_ptr<ShaderProgram> shadowProgram_;
    std::unique_ptr<ShaderProgram> skyProgram_;
    ParticleRenderer particles_;
    RouteRibbon ribbon_;
    GLuint instanceBuffer_ = 0;
    GLuint emptyVertexArray_ = 0;
    std::array<std::unique_ptr<GpuMesh>, primitiveShapeCount> meshes_;
    StaticScenery scenery_;
    GLuint shadowFramebuffer_ = 0;
    GLuint shadowTexture_ = 0;
    int shadowSize_ = 0;
    glm::mat4 lightViewProjection_{1};

    std::vector<DrawItem> items_;
    std::vector<const DrawItem*> opaque_;
    std::vector<const DrawItem*> transparent_;
    std::vector<const DrawItem*> casters_;
    std::vector<std::pair<float, std::size_t>> cellsSeen_;
    std::vector<MeshInstance> batch_;
    std::set<std::string, std::less<>> unknownMeshes_;
    std::size_t drawnMeshes_ = 0;
    RenderStats stats_;
    CameraView view_;
};

}  // namespace rs
