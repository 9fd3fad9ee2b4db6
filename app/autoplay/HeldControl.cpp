// Held control: pressed and let go by path, or by key where the path does not answer.
#include "app/autoplay/HeldControl.h"

#include "platform/input/Controls.h"

namespace rs {

void HeldControl::set(Controls& controls, bool down) {
    if (down && by_ == By::Nothing) {
        if (!path_.empty() && controls.hold(path_).answered()) {
            by_ = By::Path;
        } else if (!key_.empty()) {
            controls.key(key_, true);
            by_ = By::Key;
        }
    } else if (!down && by_ == By::Path) {
        controls.release(path_);
        by_ = By::Nothing;
    } else if (!down && by_ == By::Key) {
        controls.key(key_, false);
        by_ = By::Nothing;
    }
}

void HeldControl::pulse(Controls& controls, float share) {
    owed_ += share;
    bool down = owed_ >= 1;
    if (down) {
        owed_ -= 1;
    }
    set(controls, down);
}

}  // namespace rs
