// Street dressing: markings and props laid along the road graph's edges.
#include "platform/nav/StreetDressing.h"

#include <cmath>
#include <functional>

#include "platform/core/Describe.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/RoadNetwork.h"
#include "platform/render/MeshRenderer.h"

namespace rs {

namespace {

// Walks the road graph once on waking and turns every road long enough to have a direction into
// painted boxes and copies of the lamp and tree prototypes. Each road's ends are first classed as
// junction or not, which decides how much of the road is left free there and whether a crossing is
// painted. All of the geometry is worked out on the ground plane from a unit vector along the road
// and one across it. The spots to keep free and the two parent objects must be in place before the
// first road is laid.
constexpr float pi = 3.14159265358979f;
// A thin box from the road's top (at 0.01 m) to below a parking bay's marking (at 0.02 m): a box
// draws with the city's other plain boxes, one call a cell for all of them.
constexpr float paintBottom = 0.01f;
// The paint's top comes to 0.018 m, just under the 0.02 m marking, so the two do not share a
// height.
constexpr float paintThickness = 0.008f;
// The paint: a line's width, the edge line's distance in from the road's edge, a centre dash and
// the gap after it, and a zebra's length along the road, its gap from the junction, and its
// stripes across the road.
constexpr float lineWidth = 0.15f;
constexpr float edgeInset = 0.45f;
constexpr float dashLength = 3;
constexpr float dashGap = 6;
constexpr float zebraLength = 3;
constexpr float zebraGap = 1;
constexpr float stripeWidth = 0.5f;
constexpr float stripeGap = 0.6f;

Vec3 flat(Vec3 v) {
    return {v.x, 0, v.z};
}

// Degrees about y that turn +x onto the direction.
float headingOf(Vec3 direction) {
    // The sign of z is turned because a positive turn about y takes +x towards -z: the direction
    // (0, 0, -1) gives 90 degrees.
    return std::atan2(-direction.z, direction.x) * 180 / pi;
}

}  // namespace

void StreetDressing::describe(Describe<StreetDressing>& d) {
    d.bind("Network", &StreetDressing::Network)
        .optional()
        .bind("Paint", &StreetDressing::Paint)
        .bind("Lamp", &StreetDressing::Lamp)
        .bind("Tree", &StreetDressing::Tree)
        .bind("KeepClear", &StreetDressing::KeepClear)
        .optional()
        .bind("roadWidth", &StreetDressing::roadWidth)
        .optional()
        .range(1, 100)
        .bind("junctionSize", &StreetDressing::junctionSize)
        .optional()
        .range(0, 100)
        .bind("lampSpacing", &StreetDressing::lampSpacing)
        .optional()
        .range(2, 1000)
        .bind("treeSpacing", &StreetDressing::treeSpacing)
        .optional()
        .range(2, 1000)
        .bind("pavementOffset", &StreetDressing::pavementOffset)
        .optional()
        .range(0, 100)
        .bind("treeOffset", &StreetDressing::treeOffset)
        .optional()
        .range(0, 100)
        .bind("clearRadius", &StreetDressing::clearRadius)
        .optional()
        .range(0, 1000);
}

void StreetDressing::awake() {
    if (Network == nullptr) {
        Network = scene().findObjectOfType<RoadNetwork>();
    }
    if (Network == nullptr) {
        return;
    }
    // Takes in the object and all its descendants, so a parent that groups many things keeps each
    // of them clear. Positions are read once, here; later moves are not seen.
    std::function<void(const SceneObject&)> gather = [&](const SceneObject& o) {
        keepClear_.push_back(o.worldPosition());
        for (const auto& child : o.children()) {
            gather(*child);
        }
    };
    for (const SceneObject* o : KeepClear) {
        gather(*o);
    }
    markingsRoot_ = &object().addChild("Markings");
    propsRoot_ = &object().addChild("Props");
    // graph() builds the network on demand, so it does not matter which of the two components
    // wakes first.
    const RoadGraph& graph = Network->graph();
    for (int n = 0; n < graph.nodeCount(); ++n) {
        graph.forEachNeighbour(n, [&](int m) {
            // Each road is stored at both of its nodes; the road between 2 and 5 is laid from node
            // 2 and skipped from node 5.
            if (m < n) {
                return;
            }
            const Vec3 a = flat(graph.node(n)), b = flat(graph.node(m));
            // paintRoad(), plant() and zebra() divide by this length, so a road without one has to
            // stop here.
            if ((b - a).length() < 1e-3f) {
                return;
            }
            paintRoad(a, b, isJunction(n), isJunction(m));
            plant(a, b, isJunction(n), isJunction(m));
            if (isJunction(n)) {
                // The direction points away from the junction, which puts the crossing on this
                // road; the other end passes the reverse.
                zebra(a, b - a);
            }
            if (isJunction(m)) {
                zebra(b, a - b);
            }
        });
    }
}

// Anything but two roads counts as a junction, a dead end included. For two, the unit directions
// are compared: opposite ones give -1, a right-angled bend gives 0 and counts as a junction, and
// the limit of -0.98 lets a road bend by about 11 degrees and still run on.
bool StreetDressing::isJunction(int node) const {
    const RoadGraph& graph = Network->graph();
    int roads = 0;
    Vec3 first, second;
    graph.forEachNeighbour(node, [&](int other) {
        Vec3 away = flat(graph.node(other) - graph.node(node));
        (roads == 0 ? first : second) = away * (1 / std::max(away.length(), 1e-3f));
        ++roads;
    });
    // Two roads carrying on in a straight line meet at no junction.
    return roads != 2 || first.x * second.x + first.z * second.z > -0.98f;
}

void StreetDressing::paintRoad(Vec3 from, Vec3 to, bool fromJunction, bool toJunction) {
    const Vec3 along = (to - from) * (1 / (to - from).length());
    // Room for the crossing with a gap on either side: a junctionSize of 14 gives 7 + 1 + 3 + 1 =
    // 12 m.
    const float clearing = junctionSize / 2 + zebraGap + zebraLength + zebraGap;
    const Vec3 start = from + along * (fromJunction ? clearing : 0);
    const Vec3 end = to - along * (toJunction ? clearing : 0);
    const float length = (end - start).length();
    // On a short road the two clearings can overlap, leaving end behind start. The length is
    // positive even then, so the direction is tested instead.
    if ((end - start).x * along.x + (end - start).z * along.z <= 0) {
        return;
    }
    const Vec3 middle = (start + end) * 0.5f;
    const Vec3 side{along.z, 0, -along.x};
    const float heading = headingOf(along);
    // The dashes centred along the stretch, so both ends of it look alike.
    const int dashes = static_cast<int>((length + dashGap) / (dashLength + dashGap));
    const float first =
        (length - (static_cast<float>(dashes) * (dashLength + dashGap) - dashGap)) / 2;
    for (int i = 0; i < dashes; ++i) {
        const float at = first + static_cast<float>(i) * (dashLength + dashGap) + dashLength / 2;
        mark(start + along * at, heading, {dashLength, 1, lineWidth});
    }
    const float edge = roadWidth / 2 - edgeInset;
    mark(middle + side * edge, heading, {length, 1, lineWidth});
    mark(middle - side * edge, heading, {length, 1, lineWidth});
}

void StreetDressing::zebra(Vec3 junction, Vec3 along) {
    const Vec3 unit = along * (1 / along.length());
    const Vec3 side{unit.z, 0, -unit.x};
    const Vec3 centre = junction + unit * (junctionSize / 2 + zebraGap + zebraLength / 2);
    const float width = roadWidth - 2 * edgeInset;
    // As with the dashes, the last stripe has no gap after it. A roadWidth of 10 leaves 9.1 m,
    // which takes 8 stripes spanning 8.2 m, the first centred 3.85 m to one side of the middle.
    const int stripes = static_cast<int>((width + stripeGap) / (stripeWidth + stripeGap));
    const float span = static_cast<float>(stripes) * (stripeWidth + stripeGap) - stripeGap;
    for (int i = 0; i < stripes; ++i) {
        const float across =
            -span / 2 + stripeWidth / 2 + static_cast<float>(i) * (stripeWidth + stripeGap);
        mark(centre + side * across, headingOf(unit), {zebraLength, 1, stripeWidth});
    }
}

void StreetDressing::plant(Vec3 from, Vec3 to, bool fromJunction, bool toJunction) {
    const float length = (to - from).length();
    const Vec3 along = (to - from) * (1 / length);
    const Vec3 side{along.z, 0, -along.x};
    const float clearing = junctionSize / 2 + pavementOffset;
    const float first = fromJunction ? clearing : 0;
    const float last = length - (toJunction ? clearing : 0);
    // The sign of offset picks the side of the road; stagger is a fraction of spacing.
    struct Row {
        const SceneObject* prototype;
        float spacing, offset, stagger;
    };
    // Lamps and trees each side, the far side's half a step on, so they alternate.
    const Row rows[] = {{Lamp, lampSpacing, pavementOffset, 0},
                        {Lamp, lampSpacing, -pavementOffset, 0.5f},
                        {Tree, treeSpacing, treeOffset, 0.25f},
                        {Tree, treeSpacing, -treeOffset, 0.75f}};
    for (const Row& row : rows) {
        // At a spacing of 20 from 0, one side's lamps stand at 10, 30, 50 and the other's at 20,
        // 40. The spacing must be above zero for the loop to end, which the ranges in describe()
        // provide for.
        for (float t = first + row.spacing * (0.5f + row.stagger); t < last; t += row.spacing) {
            const Vec3 at = from + along * t + side * row.offset;
            // A spot that is not clear is dropped, not shifted, so the rest of the row keeps its
            // rhythm.
            if (clear(at)) {
                // Facing the road: a lamp's arm reaches out over it.
                prop(*row.prototype, {at, headingOf(side * (row.offset > 0 ? -1.0f : 1.0f))});
            }
        }
    }
}

// Only x and z of size are used, as length and width; the thickness is the same for all paint. The
// centre comes from world coordinates but is set as a local position, so the component's object is
// taken to stand unturned at the origin.
void StreetDressing::mark(Vec3 centre, float heading, Vec3 size) {
    SceneObject& o = markingsRoot_->addChild("Marking" + std::to_string(markings_++));
    o.setLocalPosition({centre.x, paintBottom + paintThickness / 2, centre.z});
    o.setLocalRotation(Quat::fromEulerDegrees({0, heading, 0}));
    MeshRenderer& paint = o.addComponent<MeshRenderer>();
    paint.mesh = "box";
    paint.size = {size.x, paintThickness, size.z};
    paint.material = Paint;
}

void StreetDressing::prop(const SceneObject& prototype, Place place) {
    SceneObject& copy = scene().instantiate(prototype, *propsRoot_);
    copy.setLocalPosition({place.at.x, 0, place.at.z});
    copy.setLocalRotation(Quat::fromEulerDegrees({0, place.heading, 0}));
    // Shown explicitly, so that a prototype kept hidden in the scene still gives visible copies.
    copy.setActive(true);
    ++props_;
}

// A spot exactly clearRadius away is accepted, and a radius of 0 turns the check off.
bool StreetDressing::clear(Vec3 at) const {
    for (const Vec3& keep : keepClear_) {
        if (std::hypot(keep.x - at.x, keep.z - at.z) < clearRadius) {
            return false;
        }
    }
    return true;
}

}  // namespace rs
