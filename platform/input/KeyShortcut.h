// Key shortcut: keys that work the on-screen control of their object as a finger on it would,
// through the control's own wired calls: a pedal is held while the key is, a button clicks when
// the key comes up. A control a finger could not press now (hidden, unavailable, under a panel)
// ignores the key as it would ignore the finger, so the keyboard and a gamepad drive the game
// exactly as the screen does.
//
//   {"type": "KeyShortcut", "keys": ["Up", "W"]}
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;

class KeyShortcut : public Component {
public:
    static void describe(Describe<KeyShortcut>& d);

    // Names the controls layer knows (Controls::keyNames); any one of them presses the control,
    // which stays pressed until the last of them is let go.
    std::vector<std::string> keys;

protected:
    void update() override;
    void onDisable() override;

private:
    void letGo();

    // The key pointer pressing the control, or -1.
    int pointer_ = -1;
};

}  // namespace rs
