// Minimap: the road graph, the route and the destination, around and turned with the traveller.
#include "platform/nav/Minimap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/nav/RouteGuide.h"

namespace rs {

namespace {

// Draws a map centred on the guide's traveller and turned so that the traveller's heading points
// up. On each draw the traveller's position and flattened heading are taken afresh, and toMap uses
// them to place roads, route and destination on the canvas. Shapes are added from the bottom up:
// roads, then route, then destination, then the arrowhead. Without a traveller or a road network
// nothing is drawn.
Vec3 flatAhead(const SceneObject& traveller) {
    Vec3 ahead = traveller.worldRotation().rotate({0, 0, 1});
    ahead.y = 0;
    const float length = ahead.length();
    // Looking almost straight up or down leaves no usable heading, so +z stands in and the
    // division by a tiny length is avoided.
    return length < 1e-3f ? Vec3{0, 0, 1} : ahead * (1 / length);
}

}  // namespace

void Minimap::describe(Describe<Minimap>& d) {
    d.bind("rect", &Minimap::rect)
        .range(-100000, 100000)
        .bind("Network", &Minimap::Network)
        .optional()
        .bind("Guide", &Minimap::Guide)
        .optional()
        .bind("radius", &Minimap::radius)
        .optional()
        .range(10, 100000)
        .bind("roadWidth", &Minimap::roadWidth)
        .optional()
        .range(0.1, 1000)
        .bind("roadColor", &Minimap::roadColor)
        .optional()
        .bind("routeColor", &Minimap::routeColor)
        .optional()
        .bind("destinationColor", &Minimap::destinationColor)
        .optional()
        .bind("travellerColor", &Minimap::travellerColor)
        .optional();
}

// References already set are kept; if a search finds nothing, the field stays null and draw copes
// with that.
void Minimap::start() {
    if (Network == nullptr) {
        Network = scene().findObjectOfType<RoadNetwork>();
    }
    if (Guide == nullptr) {
        Guide = scene().findObjectOfType<RouteGuide>();
    }
}

Point2 Minimap::toMap(Vec3 point, Vec3 at, Vec3 ahead) const {
    // The shorter side spans twice the radius: a 200 by 200 map with radius 100 gives 1 pixel per
    // metre. Heading along +z, a point 10 off in x and 30 in z has side 10 and along 30, so it
    // lands 10 right of the centre and 30 above it, as canvas y grows downwards.
    const float pixelsPerMetre = std::min(rect.w, rect.h) / 2 / radius;
    const float dx = point.x - at.x, dz = point.z - at.z;
    const float along = dx * ahead.x + dz * ahead.z;
    const float side = dx * ahead.z - dz * ahead.x;
    return {rect.x + rect.w / 2 + side * pixelsPerMetre,
            rect.y + rect.h / 2 - along * pixelsPerMetre};
}

void Minimap::draw(ShapeList& out) const {
    SceneObject* traveller = Guide == nullptr ? nullptr : Guide->traveller();
    if (traveller == nullptr || Network == nullptr) {
        return;
    }
    const Vec3 at = traveller->worldPosition();
    const Vec3 ahead = flatAhead(*traveller);
    const float pixelsPerMetre = std::min(rect.w, rect.h) / 2 / radius;
    // Roads further than this from the traveller at both ends lie off the map.
    const float reach = radius * 1.5f;
    const RoadGraph& graph = Network->graph();
    for (int n = 0; n < graph.nodeCount(); ++n) {
        const Vec3 a = graph.node(n);
        graph.forEachNeighbour(n, [&](int m) {
            const Vec3 b = graph.node(m);
            // A road listed from both of its ends is drawn once, from the lower-numbered node.
            if (m < n) {
                return;
            }
            const float ax = a.x - at.x, az = a.z - at.z, bx = b.x - at.x, bz = b.z - at.z;
            // The road's own length is added so that a long road crossing the map with both ends
            // outside is kept. With radius 100, a road 40 long is skipped only if its nearer end
            // is over 190 away.
            if (std::min(std::hypot(ax, az), std::hypot(bx, bz)) >
                reach + std::hypot(bx - ax, bz - az)) {
                return;
            }
            out.line(roadColor, roadWidth * pixelsPerMetre);
            out.point(toMap(a, at, ahead));
            out.point(toMap(b, at, ahead));
        });
    }
    if (Guide->guiding() && !Guide->route().empty()) {
        const std::vector<Vec3>& route = Guide->route();
        out.line(routeColor, std::max(3.0f, roadWidth * 0.45f * pixelsPerMetre));
        out.point(toMap(at, at, ahead));
        // An index past the end is held at the last waypoint, so the line still reaches the
        // destination. The check for an empty route above keeps size() - 1 from wrapping round.
        for (size_t i = std::min(Guide->nextWaypointIndex(), route.size() - 1); i < route.size();
             ++i) {
            out.point(toMap(route[i], at, ahead));
        }
        out.disc(toMap(route.back(), at, ahead), std::max(5.0f, std::min(rect.w, rect.h) * 0.05f),
                 destinationColor);
    }
    // The traveller: an arrowhead at the centre, pointing up.
    const float s = std::max(6.0f, std::min(rect.w, rect.h) * 0.06f);
    const float cx = rect.x + rect.w / 2, cy = rect.y + rect.h / 2;
    // The arrowhead is notched at the back, so it is filled as two triangles that share the line
    // from tip to notch.
    out.fill(travellerColor);
    out.point({cx, cy - s});
    out.point({cx + s * 0.75f, cy + s * 0.8f});
    out.point({cx, cy + s * 0.35f});
    out.fill(travellerColor);
    out.point({cx, cy - s});
    out.point({cx, cy + s * 0.35f});
    out.point({cx - s * 0.75f, cy + s * 0.8f});
}

}  // namespace rs
