// Pause button: marks the button the game pauses with, so that leaving the window (or Escape)
// pauses the game the same way, through the button's own wired calls.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/PauseTarget.h"

namespace rs {

template <class T>
class Describe;

class PauseButton : public Component, public PauseTarget {
public:
    static void describe(Describe<PauseButton>& d);

    // Clicks the Button beside it, as a player would: only while that button is shown and
    // interactable, so a game already paused (its pause button hidden) stays as it is.
    void pauseGame() override;
};

}  // namespace rs
