// Swipe menu: a horizontally scrolled row of entries (the controller object's children) whose
// even entries grow as the scroll bar nears them; the odd ones between stay small and mirrored.
#pragma once

#include <vector>

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;
class SceneObject;

class swipeMenu : public Component {
public:
    static void describe(Describe<swipeMenu>& d);

    // Scrolls to entry `SecTog` and takes the sizes one step toward it. Nothing before the
    // menu's first frame (no positions yet) or for an index outside the entries.
    void ModiFocus(int SecTog);

    // The object carrying the menu's horizontal scroll bar.
    SceneObject* scrollbar = nullptr;
    float scroll_pos = 0;
    std::vector<float> pos;
    // The even entry centred last.
    int Sayac = 0;

protected:
    void update() override;
};

}  // namespace rs
