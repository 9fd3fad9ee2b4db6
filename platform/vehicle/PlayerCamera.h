// Player camera: on the driving camera's object, it follows the package's current vehicle from
// behind and above, easing after it. refocus() puts it straight back behind the vehicle; with
// autoFocus on the package does that itself when the current vehicle changes and when a trailer
// is released.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;
class SceneObject;
class VehicleController;

class PlayerCamera : public Component {
public:
    static void describe(Describe<PlayerCamera>& d);

    // Scene bindings, all optional: metres behind and above the vehicle, the height above it the
    // camera looks at, how quickly it catches up (per second), and the auto-focus option.
    float distance = 7;
    float height = 2.8f;
    float lookHeight = 1.2f;
    float followRate = 4;
    bool autoFocus = true;

    // Straight behind the current vehicle, now.
    void refocus();
    // The active player camera of the scene, if its auto-focus is on, re-focuses.
    static void autoRefocus(const Component& from);

protected:
    void lateUpdate() override;

private:
    // Where the camera belongs behind `car`, and what it looks at.
    Vec3 behind(const SceneObject& car) const;
    Vec3 lookAt(const SceneObject& car) const;
    void place(Vec3 position, Vec3 target);

    const VehicleController* followed_ = nullptr;
};

}  // namespace rs
