// Pump player: holds the pump button until the car's tank is full.
#pragma once

#include "app/autoplay/TaskPlayer.h"

namespace rs {

class PumpPlayer : public TaskPlayer {
public:
    void play(Context& context) override;
    void stop(Controls& controls) override { pump_.set(controls, false); }

private:
    HeldControl pump_;
};

}  // namespace rs
