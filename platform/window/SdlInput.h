// Translates SDL's events into the controls layer's calls: the mouse is pointer 0, fingers 1
// and up, the wheel, the secondary button and the keys by their names, typing into the field
// being edited, gamepads through SDL's game-controller layer (their triggers and buttons press
// the keys the game answers to, the stick leans "Horizontal"), and the accelerometer's sideways
// tilt where the device has one. Window matters come back to the caller.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SDL_Window;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace rs {

class Controls;
class TextEditing;

// What the window itself has to do after the events of a frame.
struct WindowRequests {
    bool quit = false;
    // The window lost focus. (Escape is a key like any other: the scene's pause and resume
    // buttons answer to it.)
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
    WindowRequests pump(SDL_Window* window, Controls& controls, TextEditing& editing);

private:
    // Who holds a key down: the keyboard, a gamepad, or both.
    struct Holders {
        bool keyboard = false;
        bool pad = false;
    };

    int fingerSlot(long long finger);
    void readGamepads(Controls& controls);
    void readTilt(Controls& controls);
    // The controls see a key held while any device holds it, so letting go of an arrow key
    // does not lift the throttle a gamepad trigger still presses.
    void setHeld(Controls& controls, const char* name, bool keyboard, bool down);

    std::map<long long, int> fingers_;
    std::vector<_SDL_GameController*> pads_;
    _SDL_Sensor* tilt_ = nullptr;
    bool sensorStarted_ = false;
    std::map<std::string, Holders, std::less<>> keys_;
};

}  // namespace rs
