// Autoplay: a bot that plays from wherever the save stands, only through what a player can do.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace rs {

class Game;

struct AutoplayOptions {
    // Missions to play before the bot stops.
    int missions = 1;
    // Varies how the bot drives (its cruising speed); the same seed plays the same run.
    std::uint64_t seed = 0;
};

// In the garage the bot picks the highest open mission and presses its button; in the city it
// follows the route guide to the mission's slot along the lane on the right, slowing for the
// corners, and stops in the slot until the park button shows. It prints one line per event.
// Exit codes: 0 the missions were played (in this build a mission ends at the park button), 1 the
// bot made no progress for 5 minutes of game time (the line says where and after what), or the
// game reached a scene it could not start.
int runAutoplay(Game& game, const AutoplayOptions& options, std::ostream& out);

}  // namespace rs
