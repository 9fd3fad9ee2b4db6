// Tow player: hooks the car, then holds the winch until the car is on the truck.
#pragma once

#include <string>

#include "app/autoplay/TaskPlayer.h"

namespace rs {

class TowPlayer : public TaskPlayer {
public:
    void play(Context& context) override;
    void stop(Controls& controls) override { winch_.set(controls, false); }

private:
    bool hooked_ = false;
    HeldControl winch_;
};

}  // namespace rs
