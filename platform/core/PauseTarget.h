// Something in a scene that pauses the game as its own pause button does; the window calls it,
// found by type, when it loses focus or the player presses Escape.
#pragma once

namespace rs {

class PauseTarget {
public:
    virtual ~PauseTarget() = default;
    virtual void pauseGame() = 0;
};

}  // namespace rs
