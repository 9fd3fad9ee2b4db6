// Player camera: eases after the current vehicle and looks at it.
#include "platform/vehicle/PlayerCamera.h"

#include <cmath>

#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/vehicle/VehicleController.h"

namespace rs {

namespace {

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The rotation that turns the local forward (+z) to `forward`, keeping the local up near +y.
Quat lookRotation(Vec3 forward) {
    Vec3 z = forward * (1 / forward.length());
    Vec3 x = cross({0, 1, 0}, z);
    if (x.length() < 1e-5f) {
        x = {1, 0, 0};
    }
    x = x * (1 / x.length());
    Vec3 y = cross(z, x);
    // From the matrix whose columns are x, y, z.
    float trace = x.x + y.y + z.z;
    if (trace > 0) {
        float s = std::sqrt(trace + 1) * 2;
        return {s / 4, (y.z - z.y) / s, (z.x - x.z) / s, (x.y - y.x) / s};
    }
    if (x.x > y.y && x.x > z.z) {
        float s = std::sqrt(1 + x.x - y.y - z.z) * 2;
        return {(y.z - z.y) / s, s / 4, (y.x + x.y) / s, (z.x + x.z) / s};
    }
    if (y.y > z.z) {
        float s = std::sqrt(1 + y.y - x.x - z.z) * 2;
        return {(z.x - x.z) / s, (y.x + x.y) / s, s / 4, (z.y + y.z) / s};
    }
    float s = std::sqrt(1 + z.z - x.x - y.y) * 2;
    return {(x.y - y.x) / s, (z.x + x.z) / s, (z.y + y.z) / s, s / 4};
}

}  // namespace

void PlayerCamera::describe(Describe<PlayerCamera>& d) {
    d.bind("distance", &PlayerCamera::distance)
        .optional()
        .range(0.5, 1000)
        .bind("height", &PlayerCamera::height)
        .optional()
        .range(-100, 1000)
        .bind("lookHeight", &PlayerCamera::lookHeight)
        .optional()
        .range(-100, 100)
        .bind("followRate", &PlayerCamera::followRate)
        .optional()
        .range(0.01, 100)
        .bind("autoFocus", &PlayerCamera::autoFocus)
        .optional();
}

void PlayerCamera::autoRefocus(const Component& from) {
    PlayerCamera* camera = from.scene().findObjectOfType<PlayerCamera>();
    if (camera != nullptr && camera->autoFocus) {
        camera->refocus();
    }
}

void PlayerCamera::refocus() {
    const VehicleController* vehicle = VehicleController::current();
    if (vehicle == nullptr) {
        return;
    }
    place(behind(vehicle->object()), lookAt(vehicle->object()));
    followed_ = vehicle;
}

void PlayerCamera::lateUpdate() {
    const VehicleController* vehicle = VehicleController::current();
    if (vehicle == nullptr) {
        return;
    }
    if (vehicle != followed_ && (autoFocus || followed_ == nullptr)) {
        refocus();
        return;
    }
    followed_ = vehicle;
    float share = 1 - std::exp(-followRate * static_cast<float>(runtime().deltaTime()));
    Vec3 now = object().worldPosition();
    place(now + (behind(vehicle->object()) - now) * share, lookAt(vehicle->object()));
}

Vec3 PlayerCamera::behind(const SceneObject& car) const {
    Vec3 ahead = car.worldRotation().rotate({0, 0, 1});
    ahead.y = 0;
    // Pointing straight up or down, a vehicle has no "behind"; keep the world's.
    if (ahead.length() < 1e-3f) {
        ahead = {0, 0, 1};
    }
    return car.worldPosition() - ahead * (distance / ahead.length()) + Vec3{0, height, 0};
}

Vec3 PlayerCamera::lookAt(const SceneObject& car) const {
    return car.worldPosition() + Vec3{0, lookHeight, 0};
}

void PlayerCamera::place(Vec3 position, Vec3 target) {
    object().setWorldPosition(position);
    if ((target - position).length() > 1e-4f) {
        object().setWorldRotation(lookRotation(target - position));
    }
}

}  // namespace rs
