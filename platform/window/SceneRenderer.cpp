// Scene drawing: one pass of shadow depth, then sky, opaque batches and see-through batches.
#include "platform/window/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"

namespace rs {

namespace {

// The mesh program in eight variants: with or without the shadow look-up (only levels with a
// shadow map pay for it), with or without a texture (most materials have none, and a filtered
// look-up of the plain white one costs as much as the rest of the lighting), and with fog per
// pixel or per vertex. Fog per vertex is the same picture wherever a copy is small, or lies
// wholly nearer than where the fog starts.
constexpr const char* meshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aOwn;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
#ifdef SHADOWS
uniform mat4 uLightViewProjection;
out vec4 vLight;
#endif
#ifdef FOG_PER_VERTEX
uniform float uFogStart;
uniform float uFogEnd;
out float vFog;
#endif
#ifdef TEXTURED
// Metres one repeat of the texture covers (0: the mesh's own coordinates), so windows and road
// dashes keep their size on a surface of any size: the sides of a box tile across and up, the
// face of a flat plane across it, and a box's top and bottom take the texture's first texel
// (a façade's roof).
uniform vec2 uTile;
uniform float uTileTop;
#endif
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The cofactors of the model's 3x3 part turn normals as its inverse transpose does, up to a
    // length the fragment stage normalises away, also under uneven scales.
    mat3 cofactors = mat3(cross(aModel1.xyz, aModel2.xyz), cross(aModel2.xyz, aModel0.xyz),
                          cross(aModel0.xyz, aModel1.xyz));
    vNormal = cofactors * aNormal;
    vColor = vec4(mix(aColor.rgb, aOwn.rgb, aOwn.a), aColor.a);
    vUv = aUv;
#ifdef TEXTURED
    if (uTile.x > 0.0) {
        vec3 size = vec3(length(aModel0.xyz), length(aModel1.xyz), length(aModel2.xyz));
        vec3 p = (aPosition + 0.5) * size;
        vec3 n = abs(aNormal);
        vec2 metres = n.x > 0.5 ? p.zy : (n.z > 0.5 ? p.xy : p.xz * uTileTop);
        vUv = metres / uTile;
    }
#endif
    vWorld = world.xyz;
#ifdef SHADOWS
    // Looking the shadow up a little off the surface keeps flat faces from shadowing themselves.
    vLight = uLightViewProjection * vec4(world.xyz + normalize(vNormal) * 0.04, 1.0);
#endif
#ifdef FOG_PER_VERTEX
    vFog = clamp((distance(world.xyz, uCameraPosition) - uFogStart) / (uFogEnd - uFogStart),
                 0.0, 1.0);
#endif
    gl_Position = uViewProjection * world;
}
)";

constexpr const char* meshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
#ifdef FOG_PER_VERTEX
in float vFog;
#else
uniform float uFogStart;
uniform float uFogEnd;
#endif
out vec4 fragColor;

#ifdef SHADOWS
in vec4 vLight;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;

float sunlight() {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    // One filtered look-up compares four texels at once: soft enough edges for one tap.
    float lit = texture(uShadowMap, p);
    // Shadows fade out towards the edge of the map instead of ending on a line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, lit, uShadowStrength * fade);
}
#else
float sunlight() {
    return 1.0;
}
#endif

void main() {
#ifdef TEXTURED
    vec4 base = texture(uTexture, vUv) * vColor;
#else
    vec4 base = vColor;
#endif
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    float light = diffuse > 0.0 ? sunlight() : 1.0;
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    vec3 toEye = normalize(uCameraPosition - vWorld);
    float gloss = diffuse > 0.0 ? pow(max(dot(n, normalize(uToLight + toEye)), 0.0), 40.0) : 0.0;
    vec3 color = base.rgb * (ambient + uLightColor * diffuse * light) +
                 uLightColor * gloss * 0.22 * light;
#ifdef FOG_PER_VERTEX
    float fog = vFog;
#else
    float fog = clamp((distance(vWorld, uCameraPosition) - uFogStart) / (uFogEnd - uFogStart),
                      0.0, 1.0);
#endif
    fragColor = vec4(mix(color, uFogColor, fog), base.a);
}
)";

// The attribute locations are those of meshVertex, 0 for the position and 4 to 7 for the model's
// columns, so the same vertex arrays serve the lit and the depth pass. A location moved in one
// shader has to move in the other.
constexpr const char* shadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) *
                  vec4(aPosition, 1.0);
}
)";

// Empty because the shadow framebuffer has no colour attachment; the depth is written without the
// shader's help.
constexpr const char* shadowFragment = R"(
void main() {
}
)";

// The three corners (-1, -1), (3, -1) and (-1, 3) come from gl_VertexID alone and make one
// triangle that covers the whole screen, so no vertex buffer is needed.
constexpr const char* skyVertex = R"(
out vec2 vScreen;
void main() {
    vec2 corner = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vScreen = corner;
    // On the far plane, so only what no mesh covers is drawn.
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The ray through a pixel is rebuilt from the camera's axes, with uHalfExtent as half the view's
// width and height one unit ahead. The power 0.55 makes the sky leave the horizon colour quickly:
// at ray.y = 0.1 it is already 28% zenith. Below the horizon the ground colour is reached in full
// at ray.y = -0.2.
constexpr const char* skyFragment = R"(
in vec2 vScreen;
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uHalfExtent;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec3 ray = normalize(uForward + uRight * vScreen.x * uHalfExtent.x +
                         uUp * vScreen.y * uHalfExtent.y);
    vec3 color = ray.y >= 0.0 ? mix(uHorizon, uZenith, pow(ray.y, 0.55))
                              : mix(uHorizon, uGround, min(-ray.y * 5.0, 1.0));
    fragColor = vec4(color, 1.0);
}
)";

// The sun stands high on the left of the garage camera, so shadows fall where it sees them.
const glm::vec3 toSun = glm::normalize(glm::vec3{0.62f, 0.76f, -0.18f});
// Sun and ambient add up. A white surface facing straight up in full sun gets about 0.46 + 0.9 *
// 0.76 = 1.15 in red before gloss and fog, already past the 1 an 8-bit target can hold.
const glm::vec3 sunColor{0.9f, 0.86f, 0.78f};
const glm::vec3 skyAmbient{0.46f, 0.49f, 0.56f};
const glm::vec3 groundAmbient{0.24f, 0.22f, 0.2f};

glm::vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// The haze at the horizon, which fog also fades to: the camera's backdrop washed out.
glm::vec3 horizonOf(const Camera& camera) {
    return glm::mix(rgb(camera.background), glm::vec3{0.86f, 0.89f, 0.93f}, 0.42f);
}

// The beacon over a destination: a tall see-through column of light round a glowing orb.
const Color beaconColumn{1, 0.8f, 0.15f, 0.3f};
const Color beaconOrb{1, 0.72f, 0.08f, 1};

// How far ahead of the camera shadows reach with a map of this many texels a side.
float shadowRangeFor(int size) {
    // The map's texels are spread over a square fitted round this reach, so a longer reach at the
    // same size makes coarser shadows.
    return size >= 2048 ? 70.0f : 45.0f;
}

}  // namespace

// A shader that fails does not stop construction: the first message found is kept in error_ and
// later ones are dropped, so the earliest failure is the one reported. scenery_ is handed meshes_
// before the loop at the end of this body fills it, so the meshes cannot be used while scenery_ is
// being constructed.
SceneRenderer::SceneRenderer(TextureCache& textures, Log& log)
    : textures_(textures), log_(log), scenery_(meshes_) {
    // The index packs three switches: 4 for shadows, 2 for a texture, 1 for fog per vertex. Index
    // 5, for example, has shadows and fog per vertex but no texture. Code that picks a variant has
    // to use the same bits.
    for (size_t i = 0; i < meshPrograms_.size(); ++i) {
        const std::string defines = std::string((i & 4) != 0 ? "#define SHADOWS\n" : "") +
                                    ((i & 2) != 0 ? "#define TEXTURED\n" : "") +
                                    ((i & 1) != 0 ? "#define FOG_PER_VERTEX\n" : "");
        meshPrograms_[i] =
            std::make_unique<ShaderProgram>("mesh", meshVertex, meshFragment, defines.c_str());
    }
    shadowProgram_ = std::make_unique<ShaderProgram>("shadow", shadowVertex, shadowFragment);
    skyProgram_ = std::make_unique<ShaderProgram>("sky", skyVertex, skyFragment);
    for (const auto& program : meshPrograms_) {
        if (!program->ok() && error_.empty()) {
            error_ = program->error();
        }
    }
    for (const auto* program : {shadowProgram_.get(), skyProgram_.get()}) {
        if (!program->ok() && error_.empty()) {
            error_ = program->error();
        }
    }
    if (!particles_.ok() && error_.empty()) {
        error_ = particles_.error();
    }
    if (!ribbon_.ok() && error_.empty()) {
        error_ = ribbon_.error();
    }
    // The instance buffer has to exist before the loop below, because its name goes into each mesh
    // as it is made.
    glGenBuffers(1, &instanceBuffer_);
    glGenVertexArrays(1, &emptyVertexArray_);
    // The shape's value doubles as its index in meshes_, which drawBatches() relies on. The enum
    // therefore has to run from 0 without gaps, and primitiveShapeCount has to grow with it.
    for (int s = 0; s < primitiveShapeCount; ++s) {
        meshes_[static_cast<size_t>(s)] = std::make_unique<GpuMesh>(
            buildPrimitive(static_cast<PrimitiveShape>(s)), instanceBuffer_);
    }
}

SceneRenderer::~SceneRenderer() {
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteVertexArrays(1, &emptyVertexArray_);
    // The shadow buffers are made on demand by ensureShadowMap(), so a renderer that drew no
    // shadows has none to delete.
    if (shadowFramebuffer_ != 0) {
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowTexture_);
    }
}

// Derives from the model matrix and colour what the later steps sort, cull and draw by. Shape and
// texture are left for the caller to set.
void SceneRenderer::setPlacement(DrawItem& item, const glm::mat4& model, const Color& color) {
    // The limit lies a little under 1 because the alpha can be a product of two colours, and
    // rounding should not push a solid copy into the blended pass.
    item.transparent = color.a < 0.999f;
    item.centre = glm::vec3(model[3]);
    // Half the diagonal of a unit cube is 0.866, so 0.87 times the longest axis encloses the shape
    // however it is turned. The sphere is generous for uneven sizes: a box of 2 by 1 by 4 gets
    // 3.48, though its corners lie 2.29 from the centre.
    item.radius = 0.87f * longestAxis(model);
    // The unit mesh's box turned and scaled: its reach along each world axis.
    item.extent = 0.5f * (glm::abs(glm::vec3(model[0])) + glm::abs(glm::vec3(model[1])) +
                          glm::abs(glm::vec3(model[2])));
    // glm stores a matrix column by column, and the shaders read it back as the four columns
    // aModel0 to aModel3.
    std::copy_n(glm::value_ptr(model), 16, item.instance.model);
    item.instance.color[0] = color.r;
    item.instance.color[1] = color.g;
    item.instance.color[2] = color.b;
    item.instance.color[3] = color.a;
}

// Queues a shape that stands for no scene object, such as the beacon, with the same plain texture
// a mesh without a material gets. The reference into items_ is good just until the next item is
// added.
void SceneRenderer::addItem(PrimitiveShape shape, const glm::mat4& model, const Color& color) {
    DrawItem& item = items_.emplace_back();
    item.shape = shape;
    item.texture = textures_.of(nullptr);
    setPlacement(item, model, color);
}

// Walks the tree depth first, handing each object's world matrix down to its children. An inactive
// object returns before its children are reached, so it hides its whole branch, while a disabled
// component hides just itself. Mesh renderers become draw items and particle effects go to
// particles_; other components are passed over.
void SceneRenderer::collect(const SceneObject& object, const glm::mat4& parent) {
    if (!object.activeSelf()) {
        return;
    }
    const glm::mat4 world = parent * modelMatrix(object.transform());
    for (const auto& component : object.components()) {
        if (!component->enabled()) {
            continue;
        }
        const auto* mesh = dynamic_cast<const MeshRenderer*>(component.get());
        if (mesh == nullptr) {
            if (const auto* effect = dynamic_cast<const ParticleEffect*>(component.get())) {
                particles_.add(*effect);
            }
            continue;
        }
        std::optional<PrimitiveShape> shape = primitiveShape(mesh->mesh);
        if (!shape) {
            // insert() reports true the first time a name is seen, so a misspelt mesh is logged
            // once and not again in later frames or for other objects.
            if (unknownMeshes_.insert(mesh->mesh).second) {
                log_.error(object.path() + ": no primitive mesh named '" + mesh->mesh +
                           "'; it is not drawn");
            }
            continue;
        }
        const Color base = mesh->material != nullptr ? mesh->material->color : Color{};
        DrawItem& item = items_.emplace_back();
        item.source = mesh;
        item.shape = *shape;
        item.texture =
            textures_.of(mesh->material != nullptr ? mesh->material->mainTexture : nullptr);
        // The mesh's size is applied to a copy of the world matrix, so it stretches this shape
        // without scaling the object's children. Colours multiply channel by channel: a material
        // alpha of 0.5 under a renderer alpha of 0.5 gives 0.25 and sends the item to the
        // see-through pass.
        setPlacement(item, glm::scale(world, toGlm(mesh->size)),
                     {base.r * mesh->color.r, base.g * mesh->color.g, base.b * mesh->color.b,
                      base.a * mesh->color.a});
    }
    for (const auto& child : object.children()) {
        collect(*child, world);
    }
}

// Runs one frame in an order its steps depend on: collect the items, let scenery_ take the settled
// ones, cull and sort the rest, then draw shadow depth, opaque meshes, sky, route band,
// see-through copies and particles. The picture goes to whichever framebuffer the caller has
// bound.
void SceneRenderer::draw(const Scene& scene, int width, int height, int shadowMapSize,
                         const RouteOverlay& route) {
    drawnMeshes_ = 0;
    stats_ = {};
    view_ = {};
    width = std::max(width, 1);
    height = std::max(height, 1);
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask, so depth writing has to be on before the depth buffer is
    // cleared.
    glDepthMask(GL_TRUE);
    const Camera* camera = scene.findObjectOfType<Camera>();
    // A scene without a camera gets a plain dark picture, and view_ keeps its reset value.
    if (camera == nullptr) {
        glClearColor(0.05f, 0.05f, 0.07f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const SceneObject& eyeObject = camera->object();
    const glm::vec3 eye = toGlm(eyeObject.worldPosition());
    const Quat eyeRotation = eyeObject.worldRotation();
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // The projection divides by the distance between the clip planes and needs a near plane in
    // front of the eye. A camera with both set to 0 ends up with 0.01 and 0.11.
    const float nearClip = std::max(camera->nearClip, 0.01f);
    const float farClip = std::max(camera->farClip, nearClip + 0.1f);
    const glm::mat4 viewProjection =
        perspective(camera->fieldOfView, aspect, nearClip, farClip) * cameraView(eye, eyeRotation);
    const Frustum frustum = Frustum::of(viewProjection);
    view_ = {true, viewProjection, eye, farClip};

    items_.clear();
    particles_.clear();
    for (const auto& root : scene.roots()) {
        collect(*root, glm::mat4(1));
    }
    if (route.destination) {
        // The unit cylinder is centred on its origin, so 30 m of height raised by 15 m stands with
        // its foot on the destination. The column's alpha of 0.3 puts it in the see-through pass,
        // while the orb is opaque.
        const glm::vec3 at = *route.destination;
        addItem(PrimitiveShape::Cylinder,
                glm::scale(glm::translate(glm::mat4(1), at + glm::vec3{0, 15, 0}), {3, 30, 3}),
                beaconColumn);
        addItem(PrimitiveShape::Sphere,
                glm::scale(glm::translate(glm::mat4(1), at + glm::vec3{0, 3.5f, 0}),
                           {1.4f, 1.4f, 1.4f}),
                beaconOrb);
    }
    // beginFrame(), one settles() call per item and endFrame() belong together in this order, and
    // the cells are read for drawing after the last of them.
    scenery_.beginFrame(scene);
    // Both lists hold pointers into items_, so nothing may be added to items_ from here until the
    // frame is drawn.
    opaque_.clear();
    transparent_.clear();
    for (DrawItem& item : items_) {
        item.distance = glm::length(item.centre - eye);
        // An item that settles is drawn from the cells of scenery_ instead, so it must not enter
        // the lists as well. The question comes before the view test, so copies outside the view
        // are offered too.
        if (scenery_.settles(item)) {
            continue;
        }
        // The second test goes by straight distance, not depth. Towards the picture's corners the
        // far plane lies further away than farClip, and there fog has already swallowed the item.
        if (!frustum.containsSphere(item.centre, item.radius) ||
            item.distance - item.radius > farClip) {
            continue;
        }
        (item.transparent ? transparent_ : opaque_).push_back(&item);
    }
    scenery_.endFrame();
    // Fog thickens over the far half of the view, so nothing pops out at the clipping distance.
    const float fogStart = farClip * 0.5f;
    // With a farClip of 200 the fog starts at 100 and is complete at 194, just before meshes are
    // cut off.
    const float fogEnd = farClip * 0.97f;
    // drawBatches() repeats this test to choose the program, so the two have to stay the same or
    // the sorted order no longer matches its batches. With fog from 100, a copy of radius 5 at
    // distance 90 reaches to 95 and has no fog at all, so working it out per vertex loses nothing.
    auto fogPerVertex = [fogStart](const DrawItem* item) {
        return item->radius <= smallRadius || item->distance + item->radius < fogStart;
    };
    // Nearest first within each batch, so hidden fragments fail the depth test before they
    // are shaded.
    std::sort(opaque_.begin(), opaque_.end(), [&](const DrawItem* a, const DrawItem* b) {
        // Fog kind, shape and texture decide before distance because drawBatches() joins
        // neighbours that agree on all three.
        if (fogPerVertex(a) != fogPerVertex(b)) {
            return fogPerVertex(a);
        }
        if (a->shape != b->shape) {
            return a->shape < b->shape;
        }
        return a->texture != b->texture ? a->texture < b->texture : a->distance < b->distance;
    });
    // Blending needs the farthest copy first. Shape and texture play no part in this order, so
    // see-through copies may fall into many small batches.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->distance > b->distance; });

    // The caller may be drawing into an offscreen target, so its name is read before the shadow
    // pass binds a framebuffer of its own, and bound again after that pass.
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    const bool shadows = shadowMapSize > 0 && ensureShadowMap(shadowMapSize);
    if (shadows) {
        drawShadowMap(viewProjection, eye, farClip, shadowMapSize);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(0, 0, width, height);
    }

    // Colour needs no clearing, since the sky later fills the pixels no opaque mesh covered. The
    // clear acts on the bound framebuffer and so has to follow the shadow pass.
    glClear(GL_DEPTH_BUFFER_BIT);
    const glm::vec3 fogColor = horizonOf(*camera);
    // These are the four variants that share this frame's shadow setting, with 2 for a texture and
    // 1 for fog per vertex. Uniform values stay with their program, so bindTexture() can switch
    // between the variants later without setting all this again.
    for (int variant = 0; variant < 4; ++variant) {
        ShaderProgram& program = meshProgram(shadows, (variant & 2) != 0, (variant & 1) != 0);
        program.use();
        program.set("uViewProjection", viewProjection);
        program.set("uToLight", toSun);
        program.set("uLightColor", sunColor);
        program.set("uSkyAmbient", skyAmbient);
        program.set("uGroundAmbient", groundAmbient);
        program.set("uCameraPosition", eye);
        program.set("uFogColor", fogColor);
        program.set("uFogStart", fogStart);
        program.set("uFogEnd", fogEnd);
        // Unit 0 holds the material's texture and unit 1 the shadow map, matching the
        // glActiveTexture calls below.
        program.set("uTexture", 0);
        if (shadows) {
            program.set("uLightViewProjection", lightViewProjection_);
            program.set("uShadowStrength", 0.78f);
            program.set("uShadowMap", 1);
        }
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadows ? shadowTexture_ : 0);
    // Unit 0 has to be active again, because bindTexture() binds to whichever unit is current.
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view turns the scene's left-handed axes into OpenGL's right-handed ones, which mirrors
    // the winding of every triangle.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    drawOpaque(frustum, eye, farClip, fogStart, shadows);
    // The sky after the opaque meshes: the software rasteriser then shades only the pixels
    // left uncovered, which is most of the cost of a frame in a city.
    drawSky(*camera, aspect);
    // The band is slightly see-through, so it comes after the opaque meshes and the sky it blends
    // with. A path of n points has at most n - 1 segments of two triangles.
    if (route.path.size() >= 2) {
        ribbon_.draw(route.path, viewProjection, eye, fogColor, fogStart, fogEnd);
        stats_.add(2 * (route.path.size() - 1));
        // The band's draw leaves culling off, and the see-through meshes that follow need it.
        glEnable(GL_CULL_FACE);
    }
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through copies are still hidden by solid ones but write no depth themselves, so one of
    // them cannot block another drawn after it.
    glDepthMask(GL_FALSE);
    drawBatches(transparent_, Pass::Lit, shadows, fogStart);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    particles_.draw(viewProjection, eyeRotation, eye, fogColor, fogStart, fogEnd);
    if (particles_.count() > 0) {
        stats_.add(2 * particles_.count());
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glBindVertexArray(0);
    // drawOpaque() has already added the copies in the cells it drew, so this adds just the ones
    // drawn from the two lists.
    drawnMeshes_ += opaque_.size() + transparent_.size();
}

// Draws the opaque copies from two sources: the sorted items of this frame, and the batches
// scenery_ keeps per cell, which already have their instances in vertex arrays of their own.
void SceneRenderer::drawOpaque(const Frustum& frustum, const glm::vec3& eye, float farClip,
                               float fogStart, bool shadows) {
    // The moving copies first: the vehicle fills the middle of the picture, nearest of all.
    drawBatches(opaque_, Pass::Lit, shadows, fogStart);
    cellsSeen_.clear();
    const std::vector<StaticScenery::Cell>& cells = scenery_.cells();
    // Room for every cell, so turning towards more of them allocates nothing.
    cellsSeen_.reserve(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        const StaticScenery::Cell& cell = cells[i];
        // Clamping the eye to the box gives the box's nearest point. With a cell from x = 10 to 50
        // and the eye level with it at x = 0, that is 10 m away; an eye inside the cell gives 0.
        const glm::vec3 nearest = glm::clamp(eye, cell.lowest, cell.highest);
        const float distance = glm::length(nearest - eye);
        if (distance <= farClip && frustum.touchesBox(cell.lowest, cell.highest)) {
            cellsSeen_.emplace_back(distance, i);
        }
    }
    // Pairs compare by distance first, so near cells are drawn first and hide what lies behind
    // them; the index merely settles ties.
    std::sort(cellsSeen_.begin(), cellsSeen_.end());
    const GLuint plain = textures_.of(nullptr);
    // The ground and other flat planes after everything standing on them, so the rasteriser
    // shades only the ground that shows between the blocks.
    for (bool planes : {false, true}) {
        for (const auto& [distance, index] : cellsSeen_) {
            const StaticScenery::Cell& cell = cells[index];
            // On each axis the further of the two faces counts, which together give the box's
            // farthest corner. If even that lies before the fog, no copy in the cell needs fog per
            // pixel.
            const glm::vec3 farthest =
                glm::max(glm::abs(cell.lowest - eye), glm::abs(cell.highest - eye));
            const bool beforeFog = glm::length(farthest) < fogStart;
            for (size_t b = cell.firstBatch; b < cell.firstBatch + cell.batchCount; ++b) {
                const StaticScenery::Batch& batch = scenery_.batches()[b];
                if ((batch.shape == PrimitiveShape::Plane) != planes) {
                    continue;
                }
                // A batch shares one program, so the choice has to suit its largest copy: fog per
                // vertex is taken when the whole cell lies before the fog or when even that copy
                // is small.
                bindTexture(meshProgram(shadows, batch.texture != plain,
                                        beforeFog || batch.largestRadius <= smallRadius),
                            batch.texture, batch.shape);
                const GpuMesh& mesh = scenery_.mesh(batch.shape);
                mesh.draw(batch.vertexArray, batch.count);
                stats_.add(mesh.triangles() * batch.count);
            }
            // The list is walked twice, so a cell's copies are counted in the first walk alone.
            drawnMeshes_ += planes ? 0 : cell.copies;
        }
    }
}

void SceneRenderer::drawSky(const Camera& camera, float aspect) {
    const Quat rotation = camera.object().worldRotation();
    // Degrees times pi / 360 is half the angle in radians. A 60 degree view gives tan 30 = 0.577
    // for the half height, and 1.026 for the half width at 16:9.
    const float tanHalf = std::tan(camera.fieldOfView * 3.14159265f / 360.0f);
    const glm::vec3 horizon = horizonOf(camera);
    const glm::quat turn = toGlm(rotation);
    skyProgram_->use();
    skyProgram_->set("uForward", turn * glm::vec3(0, 0, 1));
    skyProgram_->set("uRight", turn * glm::vec3(1, 0, 0));
    skyProgram_->set("uUp", turn * glm::vec3(0, 1, 0));
    skyProgram_->set("uHalfExtent", glm::vec3{tanHalf * aspect, tanHalf, 0});
    skyProgram_->set("uZenith", rgb(camera.background));
    skyProgram_->set("uHorizon", horizon);
    skyProgram_->set("uGround", horizon * 0.55f);
    glEnable(GL_DEPTH_TEST);
    // The sky lies at depth 1 exactly, the value the buffer was cleared to, so a strict less-than
    // test would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // The triangle winds counter-clockwise on screen, while draw() has made clockwise the front,
    // so culling would remove the sky.
    glDisable(GL_CULL_FACE);
    // A core profile needs a vertex array bound even for a draw that reads no attributes.
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    stats_.add(1);
}

// Keeps the shadow map while the size stays the same, and otherwise replaces its depth texture and
// framebuffer. A false result tells draw() to go without shadows for the frame.
bool SceneRenderer::ensureShadowMap(int size) {
    if (shadowFramebuffer_ != 0 && shadowSize_ == size) {
        return true;
    }
    if (shadowFramebuffer_ != 0) {
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowTexture_);
        shadowFramebuffer_ = shadowTexture_ = 0;
    }
    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A sampler2DShadow needs this mode: the look-up returns whether the given depth is at or
    // before the stored one, and linear filtering then blends those answers instead of the depths.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum none = GL_NONE;
    // With no colour attachment, draw and read buffers are set to none; some OpenGL versions
    // otherwise count such a framebuffer as incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) {
        log_.error("the shadow map framebuffer is incomplete on this driver; drawing no shadows");
        glDeleteFramebuffers(1, &shadowFramebuffer_);
        glDeleteTextures(1, &shadowTexture_);
        shadowFramebuffer_ = shadowTexture_ = 0;
        return false;
    }
    shadowSize_ = size;
    return true;
}

// Fits a parallel view along the sunlight to the near part of the camera's view, then draws the
// casters' depth with it. The matrix stays in lightViewProjection_, from which draw() sets the lit
// programs, so this has to run before those uniforms are set.
void SceneRenderer::drawShadowMap(const glm::mat4& viewProjection, const glm::vec3& eye,
                                  float farClip, int size) {
    // The map covers what the view sees from its near plane out to the shadows' reach: the
    // corners of that slice of the view, seen from the sun.
    const float range = std::min(shadowRangeFor(size), farClip);
    // The up vector must not run along the view direction. The present sun has a y of about 0.76,
    // so the y axis serves; a sun nearly overhead would need z.
    const glm::vec3 up = std::abs(toSun.y) > 0.99f ? glm::vec3{0, 0, 1} : glm::vec3{0, 1, 0};
    const glm::mat4 turn = viewAlong({0, 0, 0}, -toSun, up);
    const glm::mat4 unproject = glm::inverse(viewProjection);
    glm::vec3 lowest(INFINITY), highest(-INFINITY);
    for (int corner = 0; corner < 4; ++corner) {
        const float x = (corner & 1) != 0 ? 1.0f : -1.0f;
        const float y = (corner & 2) != 0 ? 1.0f : -1.0f;
        // Clip space corners become world points once divided by w. With farClip at 280 and a
        // range of 70, the reach below stops a quarter of the way from the eye to the far corner.
        const glm::vec4 nearPoint = unproject * glm::vec4(x, y, -1, 1);
        const glm::vec4 farPoint = unproject * glm::vec4(x, y, 1, 1);
        const glm::vec3 n = glm::vec3(nearPoint) / nearPoint.w;
        const glm::vec3 f = glm::vec3(farPoint) / farPoint.w;
        // Along the corner's ray, as far as the reach.
        const glm::vec3 reach = eye + (f - eye) * (range / farClip);
        for (const glm::vec3& p : {n, reach}) {
            const glm::vec3 seen = glm::vec3(turn * glm::vec4(p, 1));
            lowest = glm::min(lowest, seen);
            highest = glm::max(highest, seen);
        }
    }
    // A square whose side changes in steps of 4 m and that moves in whole texels, so shadow
    // edges do not crawl as the camera moves and turns.
    const float side = std::ceil(std::max(highest.x - lowest.x, highest.y - lowest.y) / 4) * 4;
    // An extent of 61.3 m is rounded up to a side of 64 m, which on a map of 2048 makes a texel of
    // 0.03125 m.
    const float texel = side / static_cast<float>(size);
    const glm::vec2 middle = (glm::vec2(lowest) + glm::vec2(highest)) * 0.5f;
    // A middle at 10.01 lies 320.32 texels from the origin and snaps to 320, or 10.0. This keeps
    // shadows still because turn is a fixed rotation about the world's origin; one centred on the
    // eye would move the texel grid with the camera.
    const glm::vec2 snapped = glm::round(middle / texel) * texel;
    // Casters between the sun and the slice throw their shadows into it.
    const float towardsSun = 150;
    // The light looks along its +z, so what stands nearer the sun has a smaller z, and the 150 m
    // are taken off the near side.
    lightViewProjection_ =
        glm::orthoLH_NO(snapped.x - side / 2, snapped.x + side / 2, snapped.y - side / 2,
                        snapped.y + side / 2, lowest.z - towardsSun, highest.z + 1) *
        turn;
    const Frustum frustum = Frustum::of(lightViewProjection_);

    casters_.clear();
    // Among the moving copies, see-through ones cast no shadow, since the casters are picked from
    // opaque_.
    for (const DrawItem* item : opaque_) {
        if (item->shape != PrimitiveShape::Plane && item->shape != PrimitiveShape::Bay &&
            frustum.containsSphere(item->centre, item->radius)) {
            casters_.push_back(item);
        }
    }
    // The order affects just how many draw calls are made: drawBatches() starts a new batch
    // wherever neighbours differ, so no order draws the wrong mesh.
    std::sort(casters_.begin(), casters_.end(),
              [](const DrawItem* a, const DrawItem* b) { return a->shape < b->shape; });

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the sun, more on slanted faces, so that a lit
    // surface does not shade itself. It works together with the 0.04 m offset in meshVertex, and
    // too much of either detaches shadows from their casters.
    glPolygonOffset(1.5f, 2.0f);
    glDisable(GL_CULL_FACE);
    shadowProgram_->use();
    shadowProgram_->set("uLightViewProjection", lightViewProjection_);
    // The depth pass does not switch programs inside drawBatches(), so the shadow program put in
    // use above stays active for these items and for the cells below.
    drawBatches(casters_, Pass::Depth, false, 0);
    for (const StaticScenery::Cell& cell : scenery_.cells()) {
        if (!frustum.touchesBox(cell.lowest, cell.highest)) {
            continue;
        }
        for (size_t b = cell.firstBatch; b < cell.firstBatch + cell.batchCount; ++b) {
            const StaticScenery::Batch& batch = scenery_.batches()[b];
            if (batch.shape != PrimitiveShape::Plane) {
                const GpuMesh& mesh = scenery_.mesh(batch.shape);
                mesh.draw(batch.vertexArray, batch.count);
                stats_.add(mesh.triangles() * batch.count);
            }
        }
    }
    // Left on, the offset would shift the depths of the lit pass as well.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Joins each run of neighbours with the same shape, texture and fog kind into one instanced draw.
// It does not reorder items, so the see-through list stays back to front: box, box, sphere, box
// with the same texture and fog kind makes three draws, not two.
void SceneRenderer::drawBatches(const std::vector<const DrawItem*>& items, Pass pass, bool shadows,
                                float fogStart) {
    auto fogPerVertex = [fogStart](const DrawItem& item) {
        return item.radius <= smallRadius || item.distance + item.radius < fogStart;
    };
    size_t start = 0;
    while (start < items.size()) {
        const DrawItem& first = *items[start];
        size_t end = start + 1;
        while (end < items.size() && items[end]->shape == first.shape &&
               items[end]->texture == first.texture &&
               fogPerVertex(*items[end]) == fogPerVertex(first)) {
            ++end;
        }
        batch_.clear();
        for (size_t i = start; i < end; ++i) {
            batch_.push_back(items[i]->instance);
        }
        // Just the lit pass chooses a program here; the depth pass keeps the one its caller has in
        // use.
        if (pass == Pass::Lit) {
            bindTexture(
                meshProgram(shadows, first.texture != textures_.of(nullptr), fogPerVertex(first)),
                first.texture, first.shape);
        } else {
            glBindTexture(GL_TEXTURE_2D, first.texture);
        }
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        // New storage for each run lets the driver keep the old data for draws still reading it,
        // instead of waiting for them to finish.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(MeshInstance)),
                     batch_.data(), GL_STREAM_DRAW);
        const GpuMesh& mesh = *meshes_[static_cast<size_t>(first.shape)];
        mesh.draw(batch_.size());
        stats_.add(mesh.triangles() * batch_.size());
        start = end;
    }
}

// Puts the program in use before setting uniforms on it. Callers choose the untextured variant by
// the same comparison with the plain texture, and that variant has no tile uniforms to set.
void SceneRenderer::bindTexture(ShaderProgram& program, GLuint texture, PrimitiveShape shape) {
    program.use();
    glBindTexture(GL_TEXTURE_2D, texture);
    if (texture != textures_.of(nullptr)) {
        program.set("uTile", textures_.tileOf(texture));
        // The factor multiplies the x-z coordinates in the vertex shader: 1 tiles a plane or bay
        // across its face, while 0 pins the top and bottom of other shapes to the texture's first
        // texel.
        program.set("uTileTop",
                    shape == PrimitiveShape::Plane || shape == PrimitiveShape::Bay ? 1.0f : 0.0f);
    }
}

}  // namespace rs
