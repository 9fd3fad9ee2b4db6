// Tow truck: on a tow mission's truck, beside the animator of the tow; the end of the winching
// ends the task.
#pragma once

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;
class GameManager;
class GorevManager;

class TruckManager : public Component {
public:
    static void describe(Describe<TruckManager>& d);

    // The "AracCek" animation's end event.
    void AnimBitir();

    GameManager* gameManager = nullptr;
    GorevManager* gorevManager = nullptr;

protected:
    void onEnable() override;
    void start() override;
};

}  // namespace rs
