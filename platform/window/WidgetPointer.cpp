// Pointer presses on widgets, hit-tested in the order the widgets are drawn.
#include "platform/window/WidgetPointer.h"

#include "platform/core/Runtime.h"
#include "platform/ui/Widgets.h"

namespace rs {

namespace {

// Finds which button a pointer press belongs to and clicks it on release. A depth-first walk of
// the active scene keeps the last widget hit, then buttonAt climbs from its object to the nearest
// enabled Button. A press stores that button under its pointer id, and the release must resolve to
// the same one. The stored pointers belong to one scene, so press, release and look first drop
// them if the active scene has changed.
bool inside(const Rect& r, float x, float y) {
    return r.w > 0 && r.h > 0 && x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// The last shown object in drawing order with a widget under the point: the one on top.
void topmostAt(const SceneObject& object, float x, float y, const SceneObject*& top) {
    // Returning before the children are visited takes the whole subtree out of hit-testing.
    if (!object.activeSelf()) {
        return;
    }
    for (const auto& component : object.components()) {
        if (!component->enabled()) {
            continue;
        }
        const Rect* rect = nullptr;
        if (const auto* image = dynamic_cast<const Image*>(component.get())) {
            rect = &image->rect;
        } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
            rect = &text->rect;
        } else if (const auto* button = dynamic_cast<const Button*>(component.get())) {
            rect = &button->rect;
        }
        if (rect != nullptr && inside(*rect, x, y)) {
            // Later hits overwrite earlier ones, so a child beats its parent and a later sibling
            // an earlier one.
            top = &object;
        }
    }
    for (const auto& child : object.children()) {
        topmostAt(*child, x, y, top);
    }
}

}  // namespace

Button* WidgetPointer::buttonAt(float x, float y) const {
    const Scene* scene = runtime_.activeScene();
    if (scene == nullptr) {
        return nullptr;
    }
    const SceneObject* top = nullptr;
    for (const auto& root : scene->roots()) {
        topmostAt(*root, x, y, top);
    }
    for (const SceneObject* o = top; o != nullptr; o = o->parent()) {
        if (auto* button = o->getComponent<Button>(); button != nullptr && button->enabled()) {
            // A disabled button is climbed past, but an enabled one that cannot be clicked ends
            // the search, so the press never reaches a button further up.
            return button->canBeClicked() ? button : nullptr;
        }
    }
    return nullptr;
}

void WidgetPointer::forgetAfterSceneChange() {
    if (runtime_.activeScene() != scene_) {
        held_.clear();
        scene_ = runtime_.activeScene();
    }
}

void WidgetPointer::pointerDown(int id, float x, float y) {
    forgetAfterSceneChange();
    held_[id] = buttonAt(x, y);
    if (id == 0) {
        mouseX_ = x;
        mouseY_ = y;
    }
}

void WidgetPointer::pointerMove(int id, float x, float y, bool) {
    if (id == 0) {
        mouseX_ = x;
        mouseY_ = y;
    }
}

void WidgetPointer::pointerUp(int id, float x, float y) {
    forgetAfterSceneChange();
    auto it = held_.find(id);
    if (it == held_.end()) {
        return;
    }
    Button* pressed = it->second;
    // Erased before click() runs, so the press is already over when the button acts.
    held_.erase(it);
    if (pressed != nullptr && buttonAt(x, y) == pressed) {
        pressed->click();
    }
}

PointerLook WidgetPointer::look() {
    forgetAfterSceneChange();
    PointerLook look;
    look.hovered = buttonAt(mouseX_, mouseY_);
    for (const auto& [id, button] : held_) {
        if (button != nullptr) {
            // The map runs in id order: with ids 0 and 2 both holding buttons, 2's is reported.
            look.pressed = button;
        }
    }
    return look;
}

}  // namespace rs
