// Shake: a short shudder of its object from side to side, for feedback on a tap that is refused
// (a locked mission). With MovingWidgets beside it the object's widgets shake along with it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;

class Shake : public Component {
public:
    static void describe(Describe<Shake>& d);

    // Canvas pixels to each side, and seconds.
    float distance = 6;
    float seconds = 0.35f;

    // Shakes the object if it is shown; a shake already under way starts over.
    void Play();

protected:
    void update() override;
    void onDisable() override;

private:
    void settle();

    Vec3 rest_;
    double start_ = -1;
};

}  // namespace rs
