// Pointer presses on widgets: the topmost widget under a press belongs to the button that
// answers it (its own object or the nearest parent with one), and a release over that same
// button clicks it, as a phone's touch does.
#pragma once

#include <map>

#include "platform/window/PointerSink.h"
#include "platform/window/WidgetPainter.h"

namespace rs {

class Runtime;
class Scene;
class SceneObject;

class WidgetPointer : public PointerSink {
public:
    explicit WidgetPointer(Runtime& runtime) : runtime_(runtime) {}

    void pointerDown(int id, float x, float y) override;
    void pointerMove(int id, float x, float y, bool held) override;
    void pointerUp(int id, float x, float y) override;
    void scroll(float) override {}

    // The button under the mouse and the one a pointer holds, for drawing their states.
    PointerLook look();

    // The button a press at (x, y) would go to: none when the topmost widget there belongs to no
    // button, or to one that cannot be clicked now.
    Button* buttonAt(float x, float y) const;

private:
    void forgetAfterSceneChange();

    Runtime& runtime_;
    const Scene* scene_ = nullptr;
    std::map<int, Button*> held_;
    float mouseX_ = -1, mouseY_ = -1;
};

}  // namespace rs
