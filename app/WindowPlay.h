// `roadside play` in a window: the game as a person plays it, or a picture taken without one.
#pragma once

#include <string>

#include "app/Game.h"

namespace rs {

class Log;
struct Recording;

struct WindowPlayOptions {
    GameOptions game;
    // Run first, before any frame is drawn ('-' reads standard input); empty for none.
    std::string script;
    // Frames to draw; below 0 plays until the window is closed.
    long long frames = -1;
    // Where the last frame goes as a PNG; the window then stays hidden.
    std::string screenshot;
    int width = 1280;
    int height = 720;
    // A line of frame times once a second on standard output.
    bool stats = false;
    // Where the run is recorded (the script's actions too); empty for none.
    std::string record;
    // A recording to play in the window instead of the devices: its seed, culture and store
    // replace the options' and the save's; the run ends with its last frame and the comparison.
    const Recording* replay = nullptr;
};

// No window can be opened here: no display, or no GL driver. `make run` plays headless then.
inline constexpr int exitNoDisplay = 69;

int playInWindow(const WindowPlayOptions& options, Log& log);

}  // namespace rs
