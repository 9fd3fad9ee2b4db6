// Showroom camera: the orbit trigger every frame, the eased move after the frame's updates.
#include "garage/MenuCamera.h"

#include <algorithm>

#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Controls.h"

namespace rs {

namespace {
// The drag speed factors were tuned for 50 steps a second.
constexpr float dragStep = 0.02f;
}  // namespace

// Only target lacks the optional mark; the tunables fall back on the defaults in the class. The
// two rules matter to lateUpdate, because std::clamp is undefined when its lower bound is above
// its upper one.
void MenuCamera::describe(Describe<MenuCamera>& d) {
    d.bind("target", &MenuCamera::target)
        .bind("zoomMultiplier", &MenuCamera::zoomMultiplier)
        .optional()
        .range(0, 100)
        .bind("xSpeed", &MenuCamera::xSpeed)
        .optional()
        .range(0, 10000)
        .bind("ySpeed", &MenuCamera::ySpeed)
        .optional()
        .range(0, 10000)
        .bind("yMinLimit", &MenuCamera::yMinLimit)
        .optional()
        .range(-90, 90)
        .bind("yMaxLimit", &MenuCamera::yMaxLimit)
        .optional()
        .range(-90, 90)
        .bind("distanceMin", &MenuCamera::distanceMin)
        .optional()
        .range(0.01, 1000)
        .bind("distanceMax", &MenuCamera::distanceMax)
        .optional()
        .range(0.01, 1000)
        .bind("distance", &MenuCamera::distance)
        .optional()
        .range(0, 1000)
        .bind("Yoffset", &MenuCamera::Yoffset)
        .optional()
        .range(-100, 100)
        .rule("yMaxLimit", "must not be below yMinLimit",
              [](const MenuCamera& c) { return c.yMinLimit <= c.yMaxLimit; })
        .rule("distanceMax", "must not be below distanceMin",
              [](const MenuCamera& c) { return c.distanceMin <= c.distanceMax; })
        .op("SetX", &MenuCamera::SetX)
        .op("SetY", &MenuCamera::SetY)
        .op("SetZoom", &MenuCamera::SetZoom)
        .op("Kilit", &MenuCamera::Kilit)
        .op("MouseOverRectTransform", &MenuCamera::MouseOverRectTransform);
}

// Sets only the goals; lateUpdate brings x and y to them over the following frames.
void MenuCamera::SetValues(float yaw, float pitch) {
    velX = yaw;
    velY = pitch;
}

// One turn at most is taken off or added: with limits -20 and 80, 370 becomes 10, while 725
// becomes 365 and is held at 80.
float MenuCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) {
        angle += 360;
    }
    if (angle > 360) {
        angle -= 360;
    }
    return std::clamp(angle, min, max);
}

// Entering the garage the camera swings from yaw 0, pitch 0, distance 10 to 115, 10 and 6.
void MenuCamera::start() {
    newDistance = 6;
    allowTouchOrbit = true;
    canOrbit = true;
    velX = 115;
    velY = 10;
}

void MenuCamera::update() {
    const Controls& controls = runtime().controls();
    // Exactly one finger orbits, so a second finger down stops the turning. lateUpdate acts on the
    // result in the same frame.
    orbit = allowTouchOrbit ? controls.touchCount() == 1 : controls.buttonHeld("Fire2");
}

void MenuCamera::lateUpdate() {
    if (target == nullptr) {
        return;
    }
    const Controls& controls = runtime().controls();
    if (canOrbit && orbit) {
        if (allowTouchOrbit) {
            // A touch drag needs CamKilit to be true; Kilit(false) stops it. The list is checked
            // for being empty before its first touch is read.
            if (CamKilit && !controls.touches().empty() &&
                controls.touches()[0].phase == TouchPhase::Moved) {
                touch = controls.touches()[0];
                // With xSpeed 120, a dx of 10 moves the yaw goal by 10 × 120 × 0.02 = 24 degrees.
                velX += touch.dx * xSpeed * dragStep;
                velY -= touch.dy * ySpeed * dragStep;
            }
        } else {
            velX += controls.axis("Mouse X") * xSpeed * dragStep;
            velY -= controls.axis("Mouse Y") * ySpeed * dragStep;
        }
    }
    // The share of the remaining gap covered this frame. At 1/60 s a yaw of 0 with goal 115 moves
    // about 1.9 degrees; the cap at 1 keeps a long frame from overshooting the goal.
    const float t = std::clamp(static_cast<float>(runtime().deltaTime()), 0.0f, 1.0f);
    y += (velY - y) * t;
    x += (velX - x) * t;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    // The goal is held too, or a drag beyond the limit would pile up and have to be dragged back
    // before the pitch moved again. Yaw has no limits.
    velY = ClampAngle(velY, yMinLimit, yMaxLimit);
    const Quat rotation = Quat::fromEulerDegrees({y, x, 0});
    // SetZoom stores its value unchecked, so the goal is brought into range here, before the
    // distance eases toward it.
    newDistance = std::clamp(newDistance, distanceMin, distanceMax);
    newDistance -= controls.axis("Mouse ScrollWheel") * zoomMultiplier;
    distance += (newDistance - distance) * t;
    object().setWorldRotation(rotation);
    // Backs away from the raised target along the view direction: at yaw 0, pitch 0 and distance
    // 10 the offset is (0, 0, -10).
    object().setWorldPosition(target->worldPosition() + Vec3{0, Yoffset, 0} +
                              rotation.rotate({0, 0, -distance}));
}

}  // namespace rs
