// Backdrop: a dim veil over the whole screen, drawn behind its object's own widgets, that takes
// every press reaching it. A panel that holds the game (the pause panel, a paused screen) sits on
// one, so nothing behind it can be pressed and the game behind reads as waiting.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;

class Backdrop : public Component {
public:
    static void describe(Describe<Backdrop>& d);

    PointerCover pointerCover() const override { return {nullptr, true}; }

    Color color{0, 0, 0, 0.55f};
};

}  // namespace rs
