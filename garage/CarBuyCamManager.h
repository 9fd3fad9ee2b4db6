// Purchase-camera relay: the scene's actions at the start of the vehicle-purchase animation
// (its panel shown) and at its end.
#pragma once

#include "platform/core/ActionList.h"
#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;

class CarBuyCamManager : public Component {
public:
    static void describe(Describe<CarBuyCamManager>& d);

    // Called by the purchase animation at its end.
    void AnimSonu();

    ActionList AnimBasla;
    ActionList AnimBitir;

protected:
    void onEnable() override;
};

}  // namespace rs
