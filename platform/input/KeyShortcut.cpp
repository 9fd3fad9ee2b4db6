// Key shortcut: presses on the first key down, lets go on the last key up.
#include "platform/input/KeyShortcut.h"

#include <algorithm>

#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/input/Controls.h"

namespace rs {

void KeyShortcut::describe(Describe<KeyShortcut>& d) {
    d.bind("keys", &KeyShortcut::keys)
        .rule("keys", "must name keys the controls know (A to Z, 0 to 9, Up, Escape, ...)",
              [](const KeyShortcut& k) {
                  return std::all_of(k.keys.begin(), k.keys.end(), [](const std::string& key) {
                      return Controls::isKeyName(key);
                  });
              });
}

void KeyShortcut::update() {
    Controls& controls = runtime().controls();
    if (pointer_ < 0) {
        const bool pressed = std::any_of(keys.begin(), keys.end(), [&](const std::string& key) {
            return controls.keyPressed(key);
        });
        int pointer = -1;
        if (pressed && controls.pressByKey(object(), pointer).answered()) {
            pointer_ = pointer;
        }
        return;
    }
    const bool held = std::any_of(keys.begin(), keys.end(),
                                  [&](const std::string& key) { return controls.keyHeld(key); });
    if (!held) {
        letGo();
    }
}

// A control hidden while its key is down lets go of it, as a finger's touch ends with its panel.
void KeyShortcut::onDisable() {
    letGo();
}

void KeyShortcut::letGo() {
    if (pointer_ >= 0) {
        runtime().controls().releaseByKey(pointer_);
        pointer_ = -1;
    }
}

}  // namespace rs
