// Showroom camera: orbits the shown vehicle under a one-finger drag (or the secondary mouse
// button), zooms with the wheel, and eases toward goal angles and distance that buttons set.
#pragma once

#include "platform/core/Component.h"
#include "platform/input/InputState.h"

namespace rs {

template <class T>
class Describe;
class SceneObject;

class MenuCamera : public Component {
public:
    static void describe(Describe<MenuCamera>& d);

    void SetValues(float yaw, float pitch);
    void SetX(float value) { velX = value; }
    void SetY(float value) { velY = value; }
    void SetZoom(float value) { newDistance = value; }
    void Kilit(bool value) { CamKilit = value; }
    // Off while the pointer is over an interface panel, so a drag there never turns the camera.
    void MouseOverRectTransform(bool value) { canOrbit = value; }
    // Wrapped once into -360..360, then held within min..max.
    static float ClampAngle(float angle, float min, float max);

    // In declared order; the scene may set any of the tunables.
    SceneObject* target = nullptr;
    float zoomMultiplier = 8;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distanceMin = 0.5f;
    float distanceMax = 15;
    float newDistance = 0;
    bool orbit = false;
    bool allowTouchOrbit = false;
    Touch touch;
    bool canOrbit = false;
    bool CamKilit = true;
    float distance = 10;
    float x = 0;
    float y = 0;
    float velX = 0;
    float velY = 0;
    float Yoffset = 0;

protected:
    void start() override;
    void update() override;
    void lateUpdate() override;
};

}  // namespace rs
