// Icon: a small picture drawn from lines and shapes inside its rect, turned by `rotation`
// degrees clockwise: a padlock, or an arrow pointing up (a direction, once turned).
//
//   {"type": "Icon", "shape": "padlock", "rect": [80, 5, 24, 24], "color": [1, 0.8, 0.15, 1]}
#pragma once

#include <string>

#include "platform/ui/VectorWidget.h"

namespace rs {

template <class T>
class Describe;

class Icon : public VectorWidget {
public:
    static void describe(Describe<Icon>& d);

    // "padlock" or "arrow".
    std::string shape = "arrow";
    Color color{1, 1, 1, 1};
    float rotation = 0;

    void draw(ShapeList& out) const override;
};

}  // namespace rs
