// Battery player: connects the blue cable, then the red one; the task ends by itself.
#pragma once

#include "app/autoplay/TaskPlayer.h"

namespace rs {

class BatteryPlayer : public TaskPlayer {
public:
    void play(Context& context) override;

private:
    int connected_ = 0;
};

}  // namespace rs
