// Player camera: on the driving camera's object, it follows the package's current vehicle,
// easing after it, in one of three views: the chase view behind and above it, a high chase view
// further back and higher, and a top-down view looking straight down with the vehicle's nose at
// the top of the screen. refocus() puts it straight back where it belongs; with autoFocus on the
// package does that itself when the current vehicle changes and when a trailer is released.
// shake() jolts the view for a moment, as a knock against a wall does.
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

    enum class View { Chase, HighChase, TopDown };
    static constexpr int viewCount = 3;
    View view() const { return view_; }
    // The camera eases to the new view.
    void setView(View view) { view_ = view; }

    // A jolt of `strength` 0..1 that dies away within half a second; a stronger one replaces a
    // weaker one still shaking.
    void shake(float strength);
    // How far the jolt moves the camera now, in metres.
    float shakeOffset() const;

    // Straight where it belongs behind (or above) the current vehicle, now.
    void refocus();
    // The active player camera of the scene, if its auto-focus is on, re-focuses.
    static void autoRefocus(const Component& from);

protected:
    void lateUpdate() override;

private:
    // Where the camera belongs for `car` in the current view, and what it looks at.
    Vec3 behind(const SceneObject& car) const;
    Vec3 lookAt(const SceneObject& car) const;
    // Stands at `position` (shaken) and looks at `target`.
    void place(Vec3 position, Vec3 target, const SceneObject& car);

    const VehicleController* followed_ = nullptr;
    View view_ = View::Chase;
    // Where the eased camera stands before any shake.
    Vec3 steady_;
    float shakeStrength_ = 0;
    double shakeStart_ = -1;
};

}  // namespace rs
