// Route indicator: the route guide's figures, written on the icon each frame they change.
#include "platform/nav/RouteIndicator.h"

#include <cmath>

#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/RouteGuide.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Widgets.h"

namespace rs {

// Each frame asks the guide who is led and how far is left, and turns that into label text and an
// arrow angle. start() looks up a guide if the scene bound none; without a guide, a shown
// traveller or a destination, update() takes the idle path. The two static helpers hold no state.
void RouteIndicator::describe(Describe<RouteIndicator>& d) {
    d.bind("Distance", &RouteIndicator::Distance)
        .bind("Arrow", &RouteIndicator::Arrow)
        .optional()
        .bind("Guide", &RouteIndicator::Guide)
        .optional();
}

std::string RouteIndicator::distanceText(float metres) {
    if (!std::isfinite(metres) || metres < 0) {
        metres = 0;
    }
    if (metres < 100) {
        return std::to_string(std::lround(metres)) + " m";
    }
    // The limit is 995 because from there rounding to tens would give "1000 m"; 995 becomes "1.0
    // km" instead, and 994 is still "990 m".
    if (metres < 995) {
        return std::to_string(std::lround(metres / 10) * 10) + " m";
    }
    const long tenths = std::lround(metres / 100);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " km";
}

float RouteIndicator::bearing(const SceneObject& traveller, const RouteGuide& guide) {
    const std::optional<Vec3> next = guide.nextWaypoint();
    if (!next) {
        return 0;
    }
    const Vec3 at = traveller.worldPosition();
    const Vec3 ahead = traveller.worldRotation().rotate({0, 0, 1});
    const float dx = next->x - at.x, dz = next->z - at.z;
    // The traveller's right is +x when it faces +z.
    const float along = dx * ahead.x + dz * ahead.z;
    // Facing +z with the waypoint 5 m towards +x, along is 0 and side is 5, which gives 90
    // degrees.
    const float side = dx * ahead.z - dz * ahead.x;
    if (along == 0 && side == 0) {
        return 0;
    }
    return std::atan2(side, along) * 180.0f / 3.14159265358979f;
}

void RouteIndicator::start() {
    if (Guide == nullptr) {
        Guide = scene().findObjectOfType<RouteGuide>();
    }
}

void RouteIndicator::update() {
    SceneObject* traveller = Guide == nullptr ? nullptr : Guide->traveller();
    const bool guiding = traveller != nullptr && Guide->guiding();
    std::string text = guiding ? distanceText(Guide->remainingMetres()) : std::string();
    // The label is written only when its text differs, so it is left alone while the rounded
    // figure stands still.
    if (Distance->text != text) {
        Distance->text = std::move(text);
    }
    if (Arrow != nullptr) {
        Arrow->setEnabled(guiding);
        if (guiding) {
            Arrow->rotation = bearing(*traveller, *Guide);
        }
    }
}

}  // namespace rs
