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
    // Missions to complete before the bot stops. All 25 is the whole game: every second
    // mission's advert bonus, the follow-up after mission 24, then back in the garage the
    // cheapest vehicle it can buy with paint, an exhaust and a plate, and one more mission.
    int missions = 1;
    // Varies how the bot drives (its cruising speed); the same seed plays the same run.
    std::uint64_t seed = 0;
};

// In the garage the bot picks the highest open mission and presses its button. In the city it
// follows the route guide to the mission's slot in the lane on the right, turning round where
// the route starts behind it and refuelling at the fuel station when the gauge runs low; parks,
// presses the park button, does the task on its panel (or hitches the trailer and delivers it),
// waits for the fee's count-up, watches the advert for the bonus on every second mission (and
// for a refill when the tank runs dry) and continues with the next mission in the same scene. It
// prints one line per event, one per completed mission and a summary at the end that counts the
// advert rewards; the whole game's summary adds up the money the screens showed and checks it
// against the store.
// Exit codes: 0 the missions were completed, 1 the bot made no progress for 5 minutes of game
// time (the line says where and after what), the game reached a scene it could not start, or
// the whole game's money disagrees with the store.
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
