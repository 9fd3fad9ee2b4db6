// Player camera: eases after the current vehicle and looks at it.
#include "platform/vehicle/PlayerCamera.h"

#include <algorithm>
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

// How long a jolt shakes, and how far the strongest moves the camera.
constexpr double shakeSeconds = 0.45;
constexpr float shakeMetres = 0.32f;

// The high chase view's distance and height, as multiples of the chase view's.
constexpr float highDistance = 1.6f;
constexpr float highHeight = 2.6f;
// Metres above the vehicle the top-down view looks down from.
constexpr float topDownHeight = 38;

Vec3 aheadOf(const SceneObject& car) {
    Vec3 ahead = car.worldRotation().rotate({0, 0, 1});
    ahead.y = 0;
    // Pointing straight up or down, a vehicle has no "ahead"; keep the world's.
    if (ahead.length() < 1e-3f) {
        return {0, 0, 1};
    }
    return ahead * (1 / ahead.length());
}

// The rotation that turns the local forward (+z) to `forward`, keeping the local up near `up`.
Quat lookRotation(Vec3 forward, Vec3 up) {
    Vec3 z = forward * (1 / forward.length());
    Vec3 x = cross(up, z);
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
    steady_ = behind(vehicle->object());
    place(steady_, lookAt(vehicle->object()), vehicle->object());
    followed_ = vehicle;
}

void PlayerCamera::shake(float strength) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    if (strength >= shakeOffset() / shakeMetres) {
        shakeStrength_ = strength;
        shakeStart_ = runtime().time();
    }
}

float PlayerCamera::shakeOffset() const {
    if (shakeStart_ < 0) {
        return 0;
    }
    const double left = 1 - (runtime().time() - shakeStart_) / shakeSeconds;
    return left <= 0 ? 0 : shakeMetres * shakeStrength_ * static_cast<float>(left * left);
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
    if (followed_ != vehicle) {
        steady_ = object().worldPosition();
    }
    followed_ = vehicle;
    float share = 1 - std::exp(-followRate * static_cast<float>(runtime().deltaTime()));
    steady_ = steady_ + (behind(vehicle->object()) - steady_) * share;
    place(steady_, lookAt(vehicle->object()), vehicle->object());
}

Vec3 PlayerCamera::behind(const SceneObject& car) const {
    const Vec3 ahead = aheadOf(car);
    switch (view_) {
        case View::HighChase:
            return car.worldPosition() - ahead * (distance * highDistance) +
                   Vec3{0, height * highHeight, 0};
        case View::TopDown:
            // A hair behind, so the view keeps its up along the vehicle's nose.
            return car.worldPosition() - ahead * 0.01f + Vec3{0, topDownHeight, 0};
        case View::Chase:
            break;
    }
    return car.worldPosition() - ahead * distance + Vec3{0, height, 0};
}

Vec3 PlayerCamera::lookAt(const SceneObject& car) const {
    return car.worldPosition() + Vec3{0, view_ == View::TopDown ? 0 : lookHeight, 0};
}

void PlayerCamera::place(Vec3 position, Vec3 target, const SceneObject& car) {
    // The jolt sways the camera side to side and bobs it, fast at first, dying away.
    const float offset = shakeOffset();
    if (offset > 0) {
        const auto t = static_cast<float>(runtime().time() - shakeStart_);
        position =
            position + Vec3{std::sin(t * 71.0f) * offset, std::sin(t * 53.0f + 1.3f) * offset,
                            std::sin(t * 61.0f + 2.1f) * offset * 0.5f};
    }
    object().setWorldPosition(position);
    const Vec3 look = target - position;
    if (look.length() <= 1e-4f) {
        return;
    }
    // Looking down, the vehicle's nose is the view's up; otherwise the sky is.
    const bool down = std::abs(look.y) > 0.98f * look.length();
    object().setWorldRotation(lookRotation(look, down ? aheadOf(car) : Vec3{0, 1, 0}));
}

}  // namespace rs
