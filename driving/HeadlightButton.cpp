// Headlight button: gives the button its look at start; no step of the game switches the lights.
#include "driving/HeadlightButton.h"

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace rs {

void HeadlightButton::describe(Describe<HeadlightButton>&) {}

void HeadlightButton::start() {
    if (Image* image = object().getComponent<Image>()) {
        image->color = {0.6f, 0.6f, 0.6f, 1};
    }
}

}  // namespace rs
