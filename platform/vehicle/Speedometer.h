// Speedometer: the current vehicle's speed and gear on the driving screen. `Digits` shows the
// speed in whole km/h, `Gear` the gear: P with the engine off, R in reverse, the gear's number in
// the semi-automatic box, and in the automatic one N while it stands without throttle, D else.
// `Dial`, a round gauge, fills with the speed's share of `dialKmh`.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;
class Text;
class Image;
class VehicleController;

class Speedometer : public Component {
public:
    static void describe(Describe<Speedometer>& d);

    Text* Digits = nullptr;
    Text* Gear = nullptr;
    Image* Dial = nullptr;
    float dialKmh = 180;

    static std::string gearLetter(VehicleController& vehicle);

protected:
    void update() override;

private:
    int shownKmh_ = -1;
};

}  // namespace rs
