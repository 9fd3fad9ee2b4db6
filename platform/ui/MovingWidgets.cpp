// Moving widgets: each frame, after the animators, the widgets' rects are shifted by how far
// the object has moved on the canvas since they were laid out.
#include "platform/ui/MovingWidgets.h"

#include <functional>

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/VectorWidget.h"
#include "platform/ui/Widgets.h"

namespace rs {

void MovingWidgets::describe(Describe<MovingWidgets>&) {}

void MovingWidgets::awake() {
    laidOutAt_ = object().worldPosition();
    std::function<void(SceneObject&)> collect = [&](SceneObject& o) {
        for (const auto& c : o.components()) {
            Rect* rect = nullptr;
            if (auto* text = dynamic_cast<Text*>(c.get())) {
                rect = &text->rect;
            } else if (auto* image = dynamic_cast<Image*>(c.get())) {
                rect = &image->rect;
            } else if (auto* control = dynamic_cast<Selectable*>(c.get())) {
                rect = &control->rect;
            } else if (auto* drawing = dynamic_cast<VectorWidget*>(c.get())) {
                rect = &drawing->rect;
            }
            if (rect != nullptr) {
                laidOut_.emplace_back(rect, *rect);
            }
        }
        for (const auto& child : o.children()) {
            collect(*child);
        }
    };
    collect(object());
}

void MovingWidgets::lateUpdate() {
    Vec3 moved = object().worldPosition() - laidOutAt_;
    for (auto& [rect, at] : laidOut_) {
        rect->x = at.x + moved.x;
        rect->y = at.y + moved.y;
    }
}

}  // namespace rs
