// Translates SDL's events (mouse, touch, wheel, keys, window, gamepads) into the game's calls:
// pointers go to a PointerSink in reference pixels, window matters come back to the caller.
#pragma once

#include <map>
#include <vector>

#include "platform/window/PointerSink.h"

struct SDL_Window;
struct _SDL_GameController;

namespace rs {

// What the window itself has to do after the events of a frame.
struct WindowRequests {
    bool quit = false;
    // The window lost focus or the player pressed Escape.
    bool pause = false;
    bool toggleFullscreen = false;
};

class SdlInput {
public:
    SdlInput();
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Handles every event waiting in SDL's queue.
    WindowRequests pump(SDL_Window* window, PointerSink& pointers);

private:
    int fingerSlot(long long finger);

    std::map<long long, int> fingers_;
    bool mouseHeld_ = false;
    std::vector<_SDL_GameController*> pads_;
};

}  // namespace rs
