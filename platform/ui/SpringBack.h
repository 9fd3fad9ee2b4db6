// Spring back: a slider that returns to the middle of its range when let go, easing there so its
// knob shows the return (a steering wheel let go comes back to straight ahead). The slider's wired
// calls follow the value on its way back, so what it steers comes back with it.
#pragma once

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;

class SpringBack : public Component {
public:
    static void describe(Describe<SpringBack>& d);

    // How quickly it returns, per second: after 1 / rate seconds about a third of the way is left.
    float rate = 10;

protected:
    void onPointerDown(const PointerEvent&) override { held_ = true; }
    void onPointerUp(const PointerEvent&) override { held_ = false; }
    void onDisable() override { held_ = false; }
    void update() override;

private:
    bool held_ = false;
};

}  // namespace rs
