// Both scenes keep their shape on any screen and fit a finger: every widget holds on to the
// canvas through an anchor, and everything a player presses is at least 48 px each way on a
// 720-line screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/Controls.h"
#include "platform/ui/VectorWidget.h"
#include "platform/ui/Widgets.h"
#include "tests/app/CityScene.h"

namespace rs {
namespace {

constexpr float fingerPixels = 48;

void forEachObject(const SceneObject& o, const std::function<void(const SceneObject&)>& fn) {
    fn(o);
    for (const auto& child : o.children()) {
        forEachObject(*child, fn);
    }
}

bool anchored(const SceneObject& o) {
    for (const SceneObject* at = &o; at != nullptr; at = at->parent()) {
        if (at->getComponent<Anchor>() != nullptr) {
            return true;
        }
    }
    return false;
}

// A widget drawn on the canvas (a label in the world, with no rect, is not one).
bool onTheCanvas(const SceneObject& o) {
    for (const auto& c : o.components()) {
        const auto* text = dynamic_cast<const Text*>(c.get());
        if ((text != nullptr && (text->rect.w > 0 || text->rect.h > 0)) ||
            dynamic_cast<const Image*>(c.get()) != nullptr ||
            dynamic_cast<const Selectable*>(c.get()) != nullptr ||
            dynamic_cast<const VectorWidget*>(c.get()) != nullptr) {
            return true;
        }
    }
    return false;
}

// The rect a finger presses on an object that takes presses; none for a scroll bar, which is
// dragged along the menu it scrolls, and for anything without a rect.
const Rect* pressedRect(const SceneObject& o) {
    if (o.getComponent<Scrollbar>() != nullptr) {
        return nullptr;
    }
    for (const auto& c : o.components()) {
        if (!c->handlesPointer()) {
            continue;
        }
        if (const auto* control = o.getComponent<Selectable>()) {
            return &control->rect;
        }
        if (const auto* image = o.getComponent<Image>()) {
            return &image->rect;
        }
    }
    return nullptr;
}

void checkScene(const Scene& scene) {
    for (const auto& root : scene.roots()) {
        forEachObject(*root, [](const SceneObject& o) {
            if (onTheCanvas(o)) {
                EXPECT_TRUE(anchored(o)) << o.path() << " holds on to no anchor";
            }
            if (const Rect* r = pressedRect(o)) {
                EXPECT_GE(r->w, fingerPixels) << o.path();
                EXPECT_GE(r->h, fingerPixels) << o.path();
            }
        });
    }
}

TEST(Layout, EveryGarageWidgetIsAnchoredAndEveryTargetFitsAFinger) {
    Log log;
    GameOptions options;
    options.culture = "en-US";
    Game game(options, log, std::make_unique<MemoryPrefBackend>());
    game.runtime().setFramesWaitForLoads(true);
    std::string error;
    ASSERT_TRUE(game.start(error)) << error;
    checkScene(*game.runtime().activeScene());
}

TEST(Layout, EveryCityWidgetIsAnchoredAndEveryTargetFitsAFinger) {
    test::CityScene city;
    checkScene(*city.game.runtime().activeScene());
}

}  // namespace
}  // namespace rs
