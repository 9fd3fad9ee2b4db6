// The renderer draws known scenes into an offscreen picture: meshes from the enabled camera, the
// far clipping distance, the sun's shadow, and widget fills at their layout.
#include "platform/window/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "GlContext.h"
#include "Picture.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/Backdrop.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Widgets.h"
#include "platform/window/RenderTarget.h"
#include "platform/window/WindowRenderer.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::GlContext::get().ready()) {
            GTEST_SKIP() << "no window for the renderer test: " << test::GlContext::get().why();
        }
    }

    Material& material(const char* name, Color color) {
        auto m = std::make_unique<Material>();
        m->name = name;
        m->color = color;
        return harness.engine.assets.add(std::move(m));
    }

    static SceneObject& camera(Scene& s, const char* name, Vec3 at, Vec3 euler, float farClip) {
        SceneObject& o = s.addObject(name);
        o.setLocalPosition(at);
        o.setLocalRotation(Quat::fromEulerDegrees(euler));
        auto& cam = o.addComponent<Camera>();
        cam.farClip = farClip;
        cam.background = {0, 0, 1, 1};
        return o;
    }

    static MeshRenderer& box(Scene& s, Vec3 at, Vec3 size, Material& m, const char* mesh = "box",
                             const char* name = "Box") {
        SceneObject& o = s.addObject(name);
        o.setLocalPosition(at);
        auto& r = o.addComponent<MeshRenderer>();
        r.mesh = mesh;
        r.size = size;
        r.material = &m;
        return r;
    }

    Picture drawScene(int size, int shadowMapSize, const RouteOverlay& route = {}) {
        TextureCache textures;
        SceneRenderer renderer(textures, harness.log);
        return drawFrames(renderer, 1, size, shadowMapSize, route);
    }

    // The last of `frames` frames one renderer draws of the scene as it stands.
    Picture drawFrames(SceneRenderer& renderer, int frames, int size, int shadowMapSize,
                       const RouteOverlay& route = {}) {
        RenderTarget target;
        EXPECT_TRUE(target.resize(size, size));
        EXPECT_TRUE(renderer.ok()) << renderer.error();
        for (int i = 0; i < frames; ++i) {
            target.bind();
            renderer.draw(harness.scene(), size, size, shadowMapSize, route);
        }
        return {size, size, target.readPixels()};
    }

    test::CoreHarness harness;
};

TEST_F(RendererTest, MeshShowsFromTheEnabledCameraWithTheSkyAroundIt) {
    Material& red = material("Red", {1, 0, 0, 1});
    harness.start([&](Scene& s) {
        // The first camera in scene order is off, and looks the other way.
        camera(s, "Away", {0, 1, -5}, {0, 180, 0}, 100).getComponent<Camera>()->setEnabled(false);
        camera(s, "Main", {0, 1, -5}, {0, 0, 0}, 100);
        box(s, {0, 1, 0}, {2, 2, 2}, red);
    });
    const Picture p = drawScene(64, 0);
    const Pixel centre = p.at(32, 32);
    EXPECT_GT(centre.r, 100);
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);
    const Pixel sky = p.at(2, 2);
    EXPECT_GT(sky.b, sky.r);
}

TEST_F(RendererTest, RendererColourTintsItsSharedMaterialForItAlone) {
    Material& white = material("White", {1, 1, 1, 1});
    harness.start([&](Scene& s) {
        camera(s, "Main", {0, 1, -6}, {0, 0, 0}, 100);
        box(s, {-1.2f, 1, 0}, {2, 2, 2}, white).color = {0, 1, 0, 1};
        box(s, {1.2f, 1, 0}, {2, 2, 2}, white);
    });
    const Picture p = drawScene(64, 0);
    const Pixel tinted = p.at(20, 32), plain = p.at(44, 32);
    EXPECT_LT(tinted.r, 40);
    EXPECT_GT(tinted.g, 100);
    EXPECT_GT(plain.r, 100);
    EXPECT_GT(plain.g, 100);
}

TEST_F(RendererTest, TexturedMaterialShowsItsTextureBesideAPlainOne) {
    // A texture green on its left half and blue on its right, on a white material.
    std::vector<Color> pixels;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            pixels.push_back(x < 2 ? Color{0, 1, 0, 1} : Color{0, 0, 1, 1});
        }
    }
    const Texture texture("Halves", 4, 4, pixels);
    Material& textured = material("Textured", {1, 1, 1, 1});
    textured.mainTexture = &texture;
    Material& plain = material("Plain", {1, 0, 0, 1});
    harness.start([&](Scene& s) {
        camera(s, "Main", {0, 0, -6}, {0, 0, 0}, 100);
        box(s, {-1.3f, 0, 0}, {2.4f, 2.4f, 0.2f}, textured);
        box(s, {1.3f, 0, 0}, {2.4f, 2.4f, 0.2f}, plain);
    });
    for (int frames : {1, StaticScenery::settleFrames + 2}) {
        SCOPED_TRACE(frames);
        TextureCache textures;
        SceneRenderer renderer(textures, harness.log);
        const Picture p = drawFrames(renderer, frames, 64, 0);
        // One half of the face seen shows the texture's green, the other its blue (the box's
        // front face runs the texture's width from its bottom to its top).
        const Pixel a = p.at(20, 24), b = p.at(20, 40), red = p.at(45, 32);
        const Pixel& green = a.g > b.g ? a : b;
        const Pixel& blue = a.g > b.g ? b : a;
        EXPECT_GT(green.g, green.b + 60);
        EXPECT_GT(blue.b, blue.g + 60);
        EXPECT_GT(red.r, red.g + 60);
        EXPECT_GT(red.r, red.b + 60);
    }
}

TEST_F(RendererTest, NothingShowsBeyondTheFarClippingDistance) {
    Material& red = material("Red", {1, 0, 0, 1});
    std::vector<Pixel> centres;
    for (float boxAt : {15.0f, 45.0f}) {
        harness.start([&](Scene& s) {
            camera(s, "Main", {0, 1, -5}, {0, 0, 0}, 30);
            box(s, {0, 1, boxAt}, {4, 4, 4}, red);
        });
        centres.push_back(drawScene(64, 0).at(32, 32));
    }
    EXPECT_GT(centres[0].r, centres[0].b);
    EXPECT_GT(centres[1].b, centres[1].r);
}

TEST_F(RendererTest, SunShadowFallsOnTheGroundBesideABox) {
    Material& grey = material("Grey", {0.8f, 0.8f, 0.8f, 1});
    harness.start([&](Scene& s) {
        // Looking straight down: +x is right on the picture, +z up.
        camera(s, "Above", {0, 10, 0}, {90, 0, 0}, 100);
        box(s, {0, 0, 0}, {40, 1, 40}, grey, "plane");
        box(s, {0, 1, 0}, {1, 2, 1}, grey);
    });
    const Picture lit = drawScene(64, 0);
    const Picture shaded = drawScene(64, 1024);
    // The sun stands over +x, so the box's shadow lies on the ground to its left (-x).
    const int shadowX = 23, sunnyX = 41, row = 32;
    EXPECT_LT(shaded.at(shadowX, row).brightness(), lit.at(shadowX, row).brightness() * 0.8);
    EXPECT_NEAR(shaded.at(sunnyX, row).brightness(), lit.at(sunnyX, row).brightness(), 6);
}

TEST_F(RendererTest, ParticlesGlowWhereTheirEffectEmitsAndNotOnceHidden) {
    harness.start([&](Scene& s) {
        camera(s, "Main", {0, 1, -5}, {0, 0, 0}, 100);
        SceneObject& marker = s.addObject("Marker");
        marker.setLocalPosition({0, 0.6f, 0});
        auto& effect = marker.addComponent<ParticleEffect>();
        effect.radius = 0;
        effect.speed = 0.2f;
        effect.size = 0.8f;
        effect.color = {1, 0.8f, 0, 1};
    });
    harness.steps(30);
    auto reddest = [](const Picture& p) {
        int most = 0;
        for (int y = 28; y < 44; ++y) {
            for (int x = 24; x < 40; ++x) {
                most = std::max(most, p.at(x, y).r);
            }
        }
        return most;
    };
    EXPECT_GT(reddest(drawScene(64, 0)), 180);
    harness.scene().find("Marker")->setActive(false);
    // The haze at the horizon alone is about a third red.
    EXPECT_LT(reddest(drawScene(64, 0)), 120);
}

TEST_F(RendererTest, LabelInTheWorldShowsOnItsFaceOnly) {
    for (float turn : {0.0f, 180.0f}) {
        SCOPED_TRACE(turn);
        test::CoreHarness h;
        h.start([&](Scene& s) {
            camera(s, "Main", {0, 1, -4}, {0, 0, 0}, 100).getComponent<Camera>()->background = {
                0, 0, 0, 1};
            SceneObject& plate = s.addObject("Plate");
            plate.setLocalPosition({0, 1, 0});
            plate.setLocalRotation(Quat::fromEulerDegrees({0, turn, 0}));
            auto& label = plate.addComponent<Text>();
            label.text = "HH";
            label.fontSize = 60;
            label.color = {1, 1, 1, 1};
        });
        WindowRenderer renderer(h.log, h.engine.quality, defaultFontFile());
        ASSERT_TRUE(renderer.drawOffscreen(128, 72));
        renderer.runFrame(h.scene());
        const Picture p(128, 72, renderer.readPicture());
        int white = 0;
        for (int y = 26; y < 46; ++y) {
            for (int x = 44; x < 84; ++x) {
                white += p.at(x, y).brightness() > 600 ? 1 : 0;
            }
        }
        if (turn == 0) {
            EXPECT_GT(white, 15);
        } else {
            EXPECT_EQ(white, 0);
        }
    }
}

TEST_F(RendererTest, SceneryThatStandsStillIsDrawnFromItsCellsAsBefore) {
    Material& grey = material("Grey", {0.7f, 0.7f, 0.7f, 1});
    Material& brick = material("Brick", {0.9f, 0.1f, 0.1f, 1});
    harness.start([&](Scene& s) {
        // Over a street of blocks on both sides, in several cells, with the sun's shadows.
        camera(s, "Driver", {0, 8, -20}, {15, 0, 0}, 300);
        box(s, {0, 0, 100}, {400, 1, 400}, grey, "plane");
        box(s, {-20, 6, 0}, {12, 12, 20}, grey, "box", "Block");
        for (int i = 1; i < 8; ++i) {
            const float z = static_cast<float>(i) * 30;
            box(s, {-20, 6, z}, {12, 12, 20}, grey);
            box(s, {20, 6, z}, {12, 12, 20}, grey);
        }
        // A wall across the street whose middle lies far off to the right, out of the view.
        box(s, {145, 3, 40}, {300, 6, 2}, brick);
    });
    TextureCache textures;
    SceneRenderer renderer(textures, harness.log);
    const Picture copyByCopy = drawFrames(renderer, 1, 64, 1024);
    EXPECT_EQ(renderer.scenery().cells().size(), 0u);
    const Picture fromCells = drawFrames(renderer, StaticScenery::settleFrames + 5, 64, 1024);
    EXPECT_GT(renderer.scenery().cells().size(), 2u);
    EXPECT_EQ(renderer.scenery().rebuilds(), 1u);
    EXPECT_LE(fromCells.largestDifference(copyByCopy), 2);
    int red = 0;
    for (int x = 28; x < 46; ++x) {
        const Pixel p = fromCells.at(x, 21);
        red += p.r > 80 && p.r > 3 * p.g ? 1 : 0;
    }
    EXPECT_GT(red, 5);

    // A block that moves leaves its cell and shows where it went.
    harness.scene().find("Block")->setLocalPosition({0, 8, 10});
    const Picture moved = drawFrames(renderer, 1, 64, 1024);
    EXPECT_GT(moved.largestDifference(fromCells), 40);
}

TEST_F(RendererTest, FogIsTheSameOnSmallAndLargeMeshesAtTheSameDistance) {
    Material& white = material("White", {1, 1, 1, 1});
    harness.start([&](Scene& s) {
        // Two walls facing the camera three quarters of the way to the far clip, where the fog
        // is about half thick: a small one (fog per vertex) and a wide one (fog per pixel).
        camera(s, "Main", {0, 0, 0}, {0, 0, 0}, 100);
        box(s, {-8, 0, 76}, {7, 7, 2}, white, "box", "Small");
        box(s, {34, 0, 76}, {60, 7, 2}, white);
    });
    const Picture p = drawScene(64, 0);
    // As far to either side of the middle, so as far from the camera.
    const Pixel small = p.at(26, 32), wide = p.at(37, 32), haze = p.at(2, 32);
    EXPECT_NEAR(small.r, wide.r, 3);
    EXPECT_NEAR(small.g, wide.g, 3);
    EXPECT_NEAR(small.b, wide.b, 3);
    // Between the wall's own colour, where it stands before the fog, and the haze.
    harness.scene().find("Small")->setLocalPosition({-2.1f, 0, 20});
    const Pixel clear = drawScene(64, 0).at(26, 32);
    EXPECT_GT(std::abs(clear.r - small.r), 15);
    EXPECT_GT(std::abs(haze.r - small.r), 15);
}

TEST_F(RendererTest, RouteLiesOnTheRoadAndABeaconStandsOverItsEnd) {
    Material& road = material("Road", {0.2f, 0.2f, 0.2f, 1});
    harness.start([&](Scene& s) {
        // From above the road's start, looking along it (+z) and down.
        camera(s, "Driver", {0, 6, -6}, {30, 0, 0}, 200);
        box(s, {0, 0, 20}, {12, 1, 60}, road, "plane");
    });
    RouteOverlay route;
    route.path = {{0, 0, -2}, {0, 0, 10}, {0, 0, 30}};
    route.destination = glm::vec3{0, 0, 30};
    const Picture plain = drawScene(64, 0);
    const Picture guided = drawScene(64, 0, route);
    // The band down the middle of the road, blue on the grey.
    const Pixel band = guided.at(32, 52);
    EXPECT_GT(band.b, band.r + 80);
    EXPECT_NEAR(plain.at(32, 52).b, plain.at(32, 52).r, 10);
    // The beacon's orb, yellow, where the band ends.
    int yellow = 0;
    for (int y = 0; y < 40; ++y) {
        const Pixel p = guided.at(32, y);
        yellow += p.r > 180 && p.g > 120 && p.b < 90 ? 1 : 0;
    }
    EXPECT_GT(yellow, 0);
}

TEST_F(RendererTest, ImageFillsShowTheFilledShareOfTheirRectangle) {
    struct Row {
        const char* method;
        float fill;
        int filledX, filledY, emptyX, emptyY;
    };
    // A 128 x 72 picture of the whole canvas: the image covers all of it.
    const std::vector<Row> rows = {{"horizontal", 0.5f, 16, 36, 112, 36},
                                   {"vertical", 0.5f, 64, 60, 64, 12},
                                   {"radial", 0.25f, 100, 12, 28, 60}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.method);
        test::CoreHarness h;
        h.start([&](Scene& s) {
            auto& image = s.addObject("Bar").addComponent<Image>();
            image.rect = {0, 0, 1280, 720};
            image.color = {0, 1, 0, 1};
            image.fillMethod = row.method;
            image.setFillAmount(row.fill);
        });
        WindowRenderer renderer(h.log, h.engine.quality, defaultFontFile());
        ASSERT_TRUE(renderer.ok()) << renderer.error();
        ASSERT_TRUE(renderer.drawOffscreen(128, 72));
        renderer.runFrame(h.scene());
        const Picture p(128, 72, renderer.readPicture());
        EXPECT_GT(p.at(row.filledX, row.filledY).g, 200);
        EXPECT_LT(p.at(row.emptyX, row.emptyY).g, 60);
    }
}

// The widgets of a scene built by `build`, drawn into a `width` x `height` picture.
Picture drawWidgets(int width, int height, const std::function<void(Scene&)>& build) {
    test::CoreHarness h;
    h.start(build);
    h.engine.controls.setScreen(static_cast<float>(width), static_cast<float>(height));
    WindowRenderer renderer(h.log, h.engine.quality, defaultFontFile());
    EXPECT_TRUE(renderer.ok()) << renderer.error();
    EXPECT_TRUE(renderer.drawOffscreen(width, height));
    renderer.runFrame(h.scene());
    return {width, height, renderer.readPicture()};
}

// The extent of the green pixels in a row and a column through (x, y).
struct Extent {
    int wide, high;
};
Extent greenAround(const Picture& p, int x, int y) {
    auto green = [&](int px, int py) { return p.at(px, py).g > 200 && p.at(px, py).r < 60; };
    Extent e{0, 0};
    for (int px = 0; px < p.width(); ++px) {
        e.wide += green(px, y) ? 1 : 0;
    }
    for (int py = 0; py < p.height(); ++py) {
        e.high += green(x, py) ? 1 : 0;
    }
    return e;
}

// One scale for both axes: an 80 x 80 button is as wide as it is high on a 4:3, a 16:9 and a
// 21:9 screen, 80 times the screen's scale across, and stays in the middle where it is anchored.
TEST_F(RendererTest, ASquareButtonStaysSquareOnEveryScreen) {
    struct Screen {
        int width, height;
        float scale;
    };
    for (const Screen& screen :
         {Screen{800, 600, 0.625f}, Screen{1920, 1080, 1.5f}, Screen{2520, 1080, 1.5f}}) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        const Picture p = drawWidgets(screen.width, screen.height, [](Scene& s) {
            SceneObject& o = s.addObject("Square");
            o.addComponent<Anchor>().to = "center";
            o.addComponent<Button>().rect = {600, 320, 80, 80};
            Image& image = o.addComponent<Image>();
            image.rect = {600, 320, 80, 80};
            image.color = {0, 1, 0, 1};
        });
        const Extent e = greenAround(p, screen.width / 2, screen.height / 2);
        EXPECT_NEAR(e.wide, 80 * screen.scale, 3);
        EXPECT_NEAR(e.high, 80 * screen.scale, 3);
        EXPECT_NEAR(e.wide, e.high, 2);
    }
}

// At 21:9 a backdrop veils the sides beyond the reference canvas too, and a widget anchored to
// the bottom right stands at the screen's corner.
TEST_F(RendererTest, ABackdropVeilsTheWholeScreenAndAnAnchoredWidgetKeepsItsCorner) {
    const Picture p = drawWidgets(336, 144, [](Scene& s) {
        SceneObject& panel = s.addObject("Panel");
        panel.addComponent<Backdrop>().color = {1, 0, 0, 1};
        SceneObject& corner = s.addObject("Corner");
        corner.addComponent<Anchor>().to = "bottomRight";
        Image& image = corner.addComponent<Image>();
        image.rect = {1180, 620, 100, 100};
        image.color = {0, 1, 0, 1};
    });
    EXPECT_GT(p.at(1, 1).r, 200);
    EXPECT_GT(p.at(2, 72).r, 200);
    EXPECT_GT(p.at(333, 72).r, 200);
    EXPECT_GT(p.at(330, 138).g, 200);
    EXPECT_GT(p.at(80, 72).r, 200);
}

// The HUD's drawn icons: an arrow turned a quarter clockwise points right, and a padlock fills
// its rect's lower part with its body.
TEST_F(RendererTest, IconsDrawTheirShapesTurnedAsTheySay) {
    const Picture p = drawWidgets(128, 72, [](Scene& s) {
        Icon& arrow = s.addObject("Arrow").addComponent<Icon>();
        arrow.rect = {0, 0, 640, 720};
        arrow.color = {0, 1, 0, 1};
        arrow.rotation = 90;
        Icon& lock = s.addObject("Lock").addComponent<Icon>();
        lock.shape = "padlock";
        lock.rect = {640, 0, 640, 720};
        lock.color = {0, 1, 0, 1};
    });
    // The tip at the right, the shaft at the left, nothing above the shaft.
    EXPECT_GT(p.at(58, 36).g, 200);
    EXPECT_GT(p.at(12, 36).g, 200);
    EXPECT_LT(p.at(8, 12).g, 60);
    EXPECT_LT(p.at(58, 12).g, 60);
    // The lock's body low down, the shackle's hole above it.
    EXPECT_GT(p.at(80, 60).g, 200);
    EXPECT_LT(p.at(96, 20).g, 60);
}

// A tiled texture keeps its size in metres: a dashed line of 1 m dashes and 1 m gaps shows the
// same dashes on a 10 m and a 20 m plane. Seen from 20 m up through 60 degrees, a metre is 5.5
// pixels of 128.
TEST_F(RendererTest, RoadPaintKeepsItsSizeInMetresOnRoadsOfAnyLength) {
    auto dashes =
        std::make_unique<Texture>("Dashes", 2, 1, std::vector<Color>{{1, 1, 1, 1}, {0, 0, 0, 1}});
    dashes->tileWidth = 2;
    dashes->tileHeight = 1;
    Texture& tex = harness.engine.assets.add(std::move(dashes));
    Material& paint = material("Paint", {1, 1, 1, 1});
    paint.mainTexture = &tex;
    for (float length : {10.0f, 20.0f}) {
        SCOPED_TRACE(length);
        harness.start([&](Scene& s) {
            camera(s, "Above", {0, 20, 0}, {90, 0, 0}, 100).getComponent<Camera>()->background = {
                0, 0, 0, 1};
            SceneObject& line = s.addObject("Line");
            line.setLocalPosition({length / 2 - 5, 0, 0});
            auto& r = line.addComponent<MeshRenderer>();
            r.mesh = "plane";
            r.size = {length, 1, 1};
            r.material = &paint;
        });
        const Picture p = drawScene(128, 0);
        // Where each dash starts, between the line's first one and the picture's edge: a dash
        // and its gap make 2 m, 11 pixels, on either plane.
        std::vector<int> starts;
        bool before = true;
        for (int x = 40; x < 124; ++x) {
            const bool bright = p.at(x, 64).brightness() > 300;
            if (bright && !before) {
                starts.push_back(x);
            }
            before = bright;
        }
        ASSERT_GE(starts.size(), 4u);
        for (size_t i = 1; i < starts.size(); ++i) {
            EXPECT_NEAR(starts[i] - starts[i - 1], 11, 1.5) << "dash " << i;
        }
    }
}

// The parking bay is painted as lines and an arrow, with bare road between them: seen from 10 m
// up, a 6 x 8 m bay's side line lies 30 to 34 pixels from the left, its arrow in the middle.
TEST_F(RendererTest, TheParkingBayIsLinesAndAnArrowOverBareRoad) {
    Material& green = material("Bay", {0, 1, 0, 1});
    harness.start([&](Scene& s) {
        camera(s, "Above", {0, 10, 0}, {90, 0, 0}, 100).getComponent<Camera>()->background = {0, 0,
                                                                                              0, 1};
        box(s, {0, 0, 0}, {6, 1, 8}, green, "bay");
    });
    const Picture p = drawScene(128, 0);
    EXPECT_GT(p.at(32, 64).g, 150);
    EXPECT_LT(p.at(44, 64).g, 80);
    EXPECT_GT(p.at(64, 64).g, 150);
    EXPECT_LT(p.at(84, 64).g, 80);
    EXPECT_GT(p.at(96, 64).g, 150);
}

}  // namespace
}  // namespace rs
