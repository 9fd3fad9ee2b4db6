// Minimap: the roads around the traveller, drawn in its rect and turned with it so that ahead is
// up: the road network, the route the guide leads along, the destination and the traveller
// itself at the centre. `radius` metres reach from the centre to the rect's nearer edge.
#pragma once

#include "platform/ui/VectorWidget.h"

namespace rs {

template <class T>
class Describe;
class RoadNetwork;
class RouteGuide;

class Minimap : public VectorWidget {
public:
    static void describe(Describe<Minimap>& d);

    // Optional: the scene's road network and route guide.
    RoadNetwork* Network = nullptr;
    RouteGuide* Guide = nullptr;
    float radius = 220;
    // How wide a road is drawn, in metres of the map.
    float roadWidth = 14;
    Color roadColor{0.55f, 0.58f, 0.64f, 1};
    Color routeColor{0.15f, 0.75f, 1, 1};
    Color destinationColor{1, 0.8f, 0.1f, 1};
    Color travellerColor{1, 1, 1, 1};

    void draw(ShapeList& out) const override;

    // Where a point of the world lies on the map, for a traveller at `at` heading along `ahead`.
    Point2 toMap(Vec3 point, Vec3 at, Vec3 ahead) const;

protected:
    void start() override;
};

}  // namespace rs
