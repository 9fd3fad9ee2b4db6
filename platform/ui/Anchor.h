// Anchor: where the widgets of an object and of everything below it (up to an Anchor of their
// own) hold on to the canvas when the screen is wider or taller than 16:9. Without one a widget
// keeps its place from the canvas's top-left corner.
//
//   {"type": "Anchor", "to": "bottomRight"}
#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/CanvasLayout.h"

namespace rs {

template <class T>
class Describe;
class SceneObject;

class Anchor : public Component {
public:
    static void describe(Describe<Anchor>& d);

    // One of the names anchorNamed() knows.
    std::string to = "topLeft";

    AnchorPoint point() const { return anchorNamed(to).value_or(AnchorPoint::TopLeft); }
    // The anchor the widgets of `object` follow: its own, else its nearest parent's.
    static AnchorPoint of(const SceneObject& object);
    // Its own, if it has one; `inherited` otherwise.
    static AnchorPoint own(const SceneObject& object, AnchorPoint inherited);
};

}  // namespace rs
