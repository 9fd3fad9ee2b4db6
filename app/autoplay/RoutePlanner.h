// Route planner: the bot's own routes over the city's streets, for where the route guide does
// not lead (the fuel station) or leads a way the vehicle cannot take (back past a trailer behind
// it): routes that leave the way the vehicle faces and arrive the way the goal is to be met.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Types.h"

namespace rs {

class RoadNetwork;

class RoutePlanner {
public:
    // Node positions, and streets as lists of node numbers, every two neighbours joined.
    RoutePlanner(std::vector<Vec3> nodes, const std::vector<std::vector<int>>& streets);
    // The scene's road network, as the route guide plans over it.
    explicit RoutePlanner(RoadNetwork& network);

    // A route on the street centre lines from a vehicle at `from` facing `forward` to `goal`,
    // met driving along `arriveAlong`: it starts at the vehicle's point of the street it stands
    // on and never goes back along that street, nor turns back at a junction. Empty where the
    // streets join no such way.
    std::vector<Vec3> ahead(Vec3 from, Vec3 forward, Vec3 goal, Vec3 arriveAlong) const;

    // A street piece between two neighbouring nodes.
    struct Piece {
        int a, b;
    };
    std::optional<Piece> nearestPiece(Vec3 position) const;
    Vec3 node(int n) const { return nodes_[static_cast<std::size_t>(n)]; }
    // The point of a piece's centre line nearest to `position`.
    Vec3 onCentreLine(Piece piece, Vec3 position) const;
    // The point of the nearest street's centre line; `position` itself where there are none.
    Vec3 onCentreLine(Vec3 position) const;

private:
    std::vector<Vec3> nodes_;
    std::vector<Piece> pieces_;
};

}  // namespace rs
