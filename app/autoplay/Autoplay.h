// Autoplay: a bot that plays whole missions from wherever the save stands, only through what a
// player can do.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>

namespace rs {

class Game;

struct AutoplayOptions {
    // Missions to complete before the bot stops.
    int missions = 1;
    // Varies how the bot drives (its cruising speed); the same seed plays the same run.
    std::uint64_t seed = 0;
};

// In the garage the bot picks the highest open mission and presses its button. In the city it
// follows the route guide to the mission's slot in the lane on the right, turning round where
// the route starts behind it and refuelling at the fuel station when the gauge runs low; parks,
// presses the park button, does the task on its panel (or hitches the trailer and delivers it),
// waits for the fee's count-up and continues with the next mission in the same scene. It prints
// one line per event, one per completed mission and a summary at the end.
// Exit codes: 0 the missions were completed, 1 the bot made no progress for 5 minutes of game
// time (the line says where and after what), or the game reached a scene it could not start.
int runAutoplay(Game& game, const AutoplayOptions& options, std::ostream& out);

// The same bot a frame at a time, for whoever steps the game itself (a benchmark timing the
// game's frames apart from the bot's own work).
class Autoplay {
public:
    Autoplay(Game& game, const AutoplayOptions& options, std::ostream& out);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    // After each frame of 1/60 s: the bot looks at the game and works the controls for the next
    // frame. The run's exit code once it is over.
    std::optional<int> afterFrame();
    // In the city past the black cover, driving or parking: the frames the bot plays on the road.
    bool onTheRoad() const;

private:
    class Bot;
    std::unique_ptr<Bot> bot_;
};

}  // namespace rs
