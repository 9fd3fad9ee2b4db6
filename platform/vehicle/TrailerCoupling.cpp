// Trailer coupling: hitch on touch, release, the block after a release, and the host's button.
#include "platform/vehicle/TrailerCoupling.h"

#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Widgets.h"
#include "platform/vehicle/HitchJoint.h"
#include "platform/vehicle/PlayerCamera.h"
#include "platform/vehicle/TrailerHost.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {

// Hitches a trailer to the current vehicle when their hitch points meet, and lets it go on
// request. Each physics step measures the distance between the two points, and a step from apart
// to touching calls hitch(), which couples through a joint built on first use. Whether the trailer
// is towed is asked of that joint, while touching_ remembers the last contact so that one meeting
// gives one attempt. Enabling the component binds the host's release button, and the binding stays
// until the component is destroyed.
void TrailerCoupling::describe(Describe<TrailerCoupling>& d) {
    d.bind("hitchPoint", &TrailerCoupling::hitchPoint)
        .optional()
        .range(-100, 100)
        .bind("touchRadius", &TrailerCoupling::touchRadius)
        .optional()
        .range(0.01, 100)
        .bind("Connected", &TrailerCoupling::Connected)
        .optional()
        .op("Release", &TrailerCoupling::release);
}

// Defined here because the header only declares HitchJoint, and the unique_ptr needs the whole
// type to delete it.
TrailerCoupling::TrailerCoupling() = default;
TrailerCoupling::~TrailerCoupling() = default;

HitchJoint* TrailerCoupling::joint() {
    if (!joint_) {
        RigidBody* body = object().getComponent<RigidBody>();
        if (body == nullptr) {
            log().error("TrailerCoupling on '" + object().path() + "' has no RigidBody");
            return nullptr;
        }
        // hitchPoint is read only now, so a later change to it does not reach the joint. release()
        // keeps the joint object for the next hitch.
        joint_ =
            std::make_unique<HitchJoint>(scene().service<PhysicsWorld>(), body->body(), hitchPoint);
    }
    return joint_.get();
}

// Asks the joint and not vehicle_, which can still hold an old pointer after the joint has let go
// by itself.
bool TrailerCoupling::hitched() const {
    return joint_ && joint_->coupled();
}

void TrailerCoupling::onEnable() {
    host_ = scene().findObjectOfType<TrailerHost>();
    SceneObject* button = host_ == nullptr ? nullptr : host_->releaseButton();
    Button* clickable = button == nullptr ? nullptr : button->getComponent<Button>();
    if (clickable == nullptr) {
        return;
    }
    clickable->removeAllListeners();
    // Registered under this component, so unbindButton() can remove its own listener without
    // touching one that another coupling has added since.
    clickable->addListener(*this, [this] { release(); });
    boundButton_ = button;
}

void TrailerCoupling::start() {
    if (Connected == nullptr) {
        return;
    }
    if (auto* vehicle = Connected->getComponent<VehicleController>()) {
        hitch(*vehicle);
        // Set even when the hitch was refused, so the first physics step does not take the same
        // contact for a new touch.
        touching_ = true;
    }
}

void TrailerCoupling::hitch(VehicleController& vehicle) {
    if (host_ != nullptr) {
        if (SceneObject* button = host_->releaseButton()) {
            button->setActive(true);
        }
    }
    HitchJoint* j = joint();
    VehicleDynamics* dynamics = vehicle.dynamics();
    if (j != nullptr && dynamics != nullptr && j->couple(dynamics->chassis(), vehicle.hitchPoint)) {
        // Only a successful coupling changes the towing vehicle; a refused one leaves the earlier
        // pointer alone.
        vehicle_ = &vehicle;
    }
}

void TrailerCoupling::release() {
    if (!hitched()) {
        return;
    }
    joint_->release();
    vehicle_ = nullptr;
    if (host_ == nullptr || !host_->finishPanelShown()) {
        PlayerCamera::autoRefocus(*this);
    }
}

void TrailerCoupling::fixedUpdate() {
    // A towing vehicle that left the world took the joint with it: it has to touch again.
    if (hitched()) {
        // Held true during the tow, so a release does not hitch again on the spot. With a radius
        // of 0.6, a trailer left 0.5 m away still counts as touching; the points must part beyond
        // 0.6 m before a new approach hitches.
        touching_ = true;
        return;
    }
    VehicleController* vehicle = VehicleController::current();
    HitchJoint* j = joint();
    bool touching = vehicle != nullptr && j != nullptr &&
                    (vehicle->hitchPosition() - j->hitchPosition()).length() <= touchRadius;
    if (touching && !touching_) {
        hitch(*vehicle);
    }
    // Stored whatever hitch() achieved, so a refused attempt is not repeated on every step of the
    // same contact.
    touching_ = touching;
}

// Lets go without moving the camera. The button stays bound, but a press then finds nothing
// hitched and release() returns.
void TrailerCoupling::onDisable() {
    if (hitched()) {
        joint_->release();
    }
    vehicle_ = nullptr;
}

void TrailerCoupling::onDestroy() {
    unbindButton();
}

void TrailerCoupling::unbindButton() {
    if (boundButton_ == nullptr) {
        return;
    }
    if (auto* clickable = boundButton_->getComponent<Button>()) {
        clickable->removeListeners(*this);
    }
    boundButton_ = nullptr;
}

}  // namespace rs
