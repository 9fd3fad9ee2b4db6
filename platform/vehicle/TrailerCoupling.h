// Trailer coupling: on a trailer's object, next to its RigidBody. When the current vehicle's hitch
// point comes within touchRadius of the trailer's, the trailer hitches on with a ball joint;
// release() lets go, and for two seconds of game time after a release a new hitch is refused (so
// a trailer just dropped is not caught again at once). A hitch is tried as the hitch points meet,
// not while they stay together: a released trailer still at the hitch waits for the vehicle to
// pull away and come back.
//
// With a TrailerHost in the scene: on enable the host's release button is bound to this coupling
// (every listener added to it at run time goes; the scene's own stay), so the coupling enabled
// last is the one it releases; every hitch shows the button first, also one that is refused; a
// release never hides it; a release re-focuses the player camera (when its auto-focus is on)
// unless the host's finish panel is shown.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;
class HitchJoint;
class SceneObject;
class TrailerHost;
class VehicleController;

class TrailerCoupling : public Component {
public:
    static void describe(Describe<TrailerCoupling>& d);
    TrailerCoupling();
    ~TrailerCoupling() override;

    // Scene bindings.
    // The trailer's hitch point (the drawbar's eye) in its body frame.
    Vec3 hitchPoint{0, 0, 2.5f};
    float touchRadius = 0.6f;
    // A vehicle (with a VehicleController) the trailer is hitched to from its start. Optional.
    SceneObject* Connected = nullptr;

    // Hitches to `vehicle` at the hitch points where they stand: shows the release button, then
    // couples unless a coupling holds or the block after a release runs. The package calls it
    // on touch and at start.
    void hitch(VehicleController& vehicle);
    // Lets the vehicle go; the "Release" operation.
    void release();
    bool hitched() const;
    // The vehicle towing, or nothing.
    VehicleController* vehicle() const { return hitched() ? vehicle_ : nullptr; }

protected:
    void onEnable() override;
    void start() override;
    void fixedUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    HitchJoint* joint();
    void unbindButton();

    std::unique_ptr<HitchJoint> joint_;
    TrailerHost* host_ = nullptr;
    SceneObject* boundButton_ = nullptr;
    VehicleController* vehicle_ = nullptr;
    bool touching_ = false;
};

}  // namespace rs
