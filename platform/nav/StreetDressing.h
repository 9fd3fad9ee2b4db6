// Street dressing: paints the road network's streets and lines their pavements once, as the
// scene wakes, so the streets can be told apart: a dashed centre line and an edge line each side
// along every road, zebra crossings where a road meets a junction, and street lamps and trees,
// copies of the scene's own prototypes, at even steps along both pavements. No prop stands
// within `clearRadius` metres of anything under the objects in `KeepClear` (the missions' slots,
// cars and cameras, the fuel station), so a mission keeps its room.
//
// The markings are thin boxes of `Paint` on the road, each dash and each zebra stripe a box of
// its own, so all of them draw with the scenery's other plain boxes, one call a cell; the props
// are `pavementOffset` and `treeOffset` metres from the road's middle. A
// junction is a node where more or fewer than two roads meet, or two meet at an angle; a straight
// node between two roads (one beside a slot) is no junction.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;
class RoadNetwork;
class SceneObject;
struct Material;

class StreetDressing : public Component {
public:
    static void describe(Describe<StreetDressing>& d);

    // Optional: the scene's road network.
    RoadNetwork* Network = nullptr;
    Material* Paint = nullptr;
    // Hidden prototypes the props are copies of.
    SceneObject* Lamp = nullptr;
    SceneObject* Tree = nullptr;
    std::vector<SceneObject*> KeepClear;

    float roadWidth = 10;
    float junctionSize = 10;
    float lampSpacing = 36;
    float treeSpacing = 24;
    float pavementOffset = 6.8f;
    float treeOffset = 9.4f;
    float clearRadius = 16;

    // How many markings and props the dressing made: tests and the benchmark's notes read them.
    int markings() const { return markings_; }
    int props() const { return props_; }

protected:
    void awake() override;

private:
    struct Place {
        Vec3 at;
        float heading;
    };

    bool isJunction(int node) const;
    void paintRoad(Vec3 from, Vec3 to, bool fromJunction, bool toJunction);
    void zebra(Vec3 junction, Vec3 along);
    void plant(Vec3 from, Vec3 to, bool fromJunction, bool toJunction);
    // A mark `size` long (x) and wide (z) on the road.
    void mark(Vec3 centre, float heading, Vec3 size);
    void prop(const SceneObject& prototype, Place place);
    bool clear(Vec3 at) const;

    SceneObject* markingsRoot_ = nullptr;
    SceneObject* propsRoot_ = nullptr;
    std::vector<Vec3> keepClear_;
    int markings_ = 0;
    int props_ = 0;
};

}  // namespace rs
