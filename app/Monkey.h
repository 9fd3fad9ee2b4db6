// The monkey: random presses of whatever the current screen offers, the game's invariants
// checked after every frame.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace rs {

class Game;

struct MonkeyOptions {
    long long frames = 100000;
    // Seeds the monkey's choices; the same seed presses the same controls in the same frames.
    std::uint64_t seed = 0;
};

// Each frame the monkey may click, hold, release or drag one of the controls that answer now,
// set a slider, type into a field, press or let go of a key, press the screen anywhere, scroll,
// work the secondary button, or lean the stick or the tilt. Stretches of that take turns with
// stretches in which the autoplay bot plays, the monkey's hand joining in on the screens a
// mission stops on, so the task panels and the finish panel are reached too. After every frame it
// checks:
//   "Para" is 0 or more; "KilitliGorev" is 0 to 24;
//   while the driving scene runs, "SeciliArac" is 0 to 5 and names an owned vehicle;
//   in mission mode exactly one mission object is shown;
//   the fuel gauge is within 0 to 1; at most one task panel is open;
//   the log has no error entries but those the game writes on purpose (advert failures).
// Exit 0 when every frame held them all; 1 on the first broken one, with the frame, the seed
// and the last 20 actions, so the run can be played again to that frame.
int runMonkey(Game& game, const MonkeyOptions& options, std::ostream& out);

}  // namespace rs
