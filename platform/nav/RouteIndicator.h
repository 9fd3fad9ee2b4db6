// Route indicator: where the route guide leads, on the destination icon: the distance left along
// the route in `Distance` ("420 m", "1.2 km"), and `Arrow` turned towards the next waypoint as the
// traveller sees it (pointing up: straight ahead). While nothing is guided to, the label is empty
// and the arrow hidden.
#pragma once

#include <string>

#include "platform/core/Component.h"

namespace rs {

template <class T>
class Describe;
class Text;
class Icon;
class RouteGuide;
class SceneObject;

class RouteIndicator : public Component {
public:
    static void describe(Describe<RouteIndicator>& d);

    Text* Distance = nullptr;
    Icon* Arrow = nullptr;
    // Optional: the scene's route guide.
    RouteGuide* Guide = nullptr;

    // Whole metres below 100, tens of metres below a kilometre, then kilometres to a tenth.
    static std::string distanceText(float metres);
    // Degrees clockwise from `traveller`'s heading to the guide's next waypoint; 0 without one.
    static float bearing(const SceneObject& traveller, const RouteGuide& guide);

protected:
    void start() override;
    void update() override;
};

}  // namespace rs
