// Road network: the graph from the node children and the streets.
#include "platform/nav/RoadNetwork.h"

#include <string>

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"

namespace rs {

void RoadNetwork::describe(Describe<RoadNetwork>& d) {
    // Node numbers; one past the nodes there are is logged when the graph is built.
    d.bind("Roads", &RoadNetwork::Roads).range(0, 100000);
}

const RoadGraph& RoadNetwork::graph() {
    build();
    return graph_;
}

void RoadNetwork::awake() {
    build();
}

void RoadNetwork::build() {
    if (built_) {
        return;
    }
    built_ = true;
    for (const auto& child : object().children()) {
        graph_.addNode(child->worldPosition());
    }
    for (size_t street = 0; street < Roads.size(); ++street) {
        const std::vector<int>& nodes = Roads[street];
        for (size_t i = 1; i < nodes.size(); ++i) {
            if (!graph_.addRoad(nodes[i - 1], nodes[i])) {
                log().error("RoadNetwork on '" + object().path() + "': street " +
                            std::to_string(street) + " joins nodes " +
                            std::to_string(nodes[i - 1]) + " and " + std::to_string(nodes[i]) +
                            " of " + std::to_string(graph_.nodeCount()) +
                            "; that road is left out");
            }
        }
    }
}

}  // namespace rs
