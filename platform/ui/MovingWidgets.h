// Moving widgets: the widgets of an object and its children follow the object when it moves
// (an animator's track), where a widget laid out by the scene file otherwise stands still.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;

class MovingWidgets : public Component {
public:
    static void describe(Describe<MovingWidgets>& d);

protected:
    void awake() override;
    void lateUpdate() override;

private:
    // Where the object stood when its widgets were laid out, and their rects then.
    Vec3 laidOutAt_;
    std::vector<std::pair<Rect*, Rect>> laidOut_;
};

}  // namespace rs
