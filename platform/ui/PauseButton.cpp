// Pause button: the pause of a lost focus goes through the button.
#include "platform/ui/PauseButton.h"

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace rs {

void PauseButton::describe(Describe<PauseButton>&) {}

void PauseButton::pauseGame() {
    if (auto* button = object().getComponent<Button>()) {
        button->click();
    }
}

}  // namespace rs
