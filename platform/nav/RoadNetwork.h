// Road network: the city's road graph for route guidance. Its nodes are the object's children,
// in order (node i is child i, where that child stands in the world), so junctions and corners
// can be laid out with template repeats; `Roads` lists streets, each by the numbers of the nodes
// along it, and every two neighbours on a street are joined by a two-way road:
//
//   {"name": "Roads", "children": [ ...junctions... ],
//    "components": [{"type": "RoadNetwork", "Roads": [[0, 1, 2, 3], [0, 4, 8], [3, 7]]}]}
//
// The graph is built when the object wakes; a street naming a node that is not there is logged
// and that road left out.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/nav/RoadGraph.h"

namespace rs {

template <class T>
class Describe;

class RoadNetwork : public Component {
public:
    static void describe(Describe<RoadNetwork>& d);

    std::vector<std::vector<int>> Roads;

    const RoadGraph& graph();

protected:
    void awake() override;

private:
    void build();

    RoadGraph graph_;
    bool built_ = false;
};

}  // namespace rs
