// SDL events into the controls layer's calls.
#include "platform/window/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/input/Controls.h"
#include "platform/window/TextEditing.h"

namespace rs {

namespace {

// The controls layer's name for a key, or nullptr for one the game has no use for.
const char* keyName(SDL_Keycode key) {
    // Built once, on the first call, and kept for the life of the program, so the pointers handed
    // out from it stay valid after the return. Places 0 to 25 hold "A" to "Z", places 26 to 35
    // hold "0" to "9".
    static const std::array<std::string, 36> letters = [] {
        std::array<std::string, 36> names;
        for (int i = 0; i < 26; ++i) {
            names[static_cast<size_t>(i)] = std::string(1, static_cast<char>('A' + i));
        }
        for (int i = 0; i < 10; ++i) {
            names[static_cast<size_t>(26 + i)] = std::string(1, static_cast<char>('0' + i));
        }
        return names;
    }();
    // SDL's letter codes are the lowercase ASCII values in a row, so the distance from SDLK_a is
    // the place in the table: c gives 99 - 97 = 2, which is "C".
    if (key >= SDLK_a && key <= SDLK_z) {
        return letters[static_cast<size_t>(key - SDLK_a)].c_str();
    }
    // Digits sit after the 26 letters: 7 gives 26 + 55 - 48 = 33, which holds "7".
    if (key >= SDLK_0 && key <= SDLK_9) {
        return letters[static_cast<size_t>(26 + key - SDLK_0)].c_str();
    }
    switch (key) {
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        case SDLK_SPACE:
            return "Space";
        case SDLK_ESCAPE:
            return "Escape";
        // Keys that do the same job share one name, here and for the left and right Shift and
        // Control.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_TAB:
            return "Tab";
        case SDLK_BACKSPACE:
            return "Backspace";
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return "Shift";
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return "Control";
        // The null return tells pump() to leave the key alone.
        default:
            return nullptr;
    }
}

// How far a trigger must go before it counts as the key it stands for.
constexpr int padThreshold = 10000;
// How far the stick leans before it steers at all.
constexpr int stickDeadZone = 5000;

}  // namespace

// Gamepads are not opened here: pump() opens each one when SDL announces it. Sensors are optional,
// and without an accelerometer readTilt() does nothing.
SdlInput::SdlInput() {
    // Touches arrive as touches only; SDL's mouse copies of them would press everything twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // Tilt steering reads the device's accelerometer where it has one (a phone, a tablet).
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        // Remembered so that the destructor gives back the sensor subsystem only if it was really
        // started.
        sensorStarted_ = true;
        // The first accelerometer that opens is kept. One that fails to open leaves tilt_ null, so
        // the search goes on to the next.
        for (int i = 0; i < SDL_NumSensors() && tilt_ == nullptr; ++i) {
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                tilt_ = SDL_SensorOpen(i);
            }
        }
    }
}

SdlInput::~SdlInput() {
    for (SDL_GameController* pad : pads_) {
        SDL_GameControllerClose(pad);
    }
    // The sensor is closed while its subsystem still runs; quitting the subsystem comes last.
    if (tilt_ != nullptr) {
        SDL_SensorClose(tilt_);
    }
    if (sensorStarted_) {
        SDL_QuitSubSystem(SDL_INIT_SENSOR);
    }
}

// Turns SDL's finger ids, which can be any large number, into small pointer numbers that stay the
// same while the finger is down. A finger not seen before gets the lowest free slot: with 1 and 3
// taken, the next is 2.
int SdlInput::fingerSlot(long long finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) {
        return it->second;
    }
    // Slots start at 1 because pump() uses pointer 0 for the mouse.
    int slot = 1;
    // This ends, since n fingers fill at most n slots and one of 1 to n + 1 must be free.
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [slot](const auto& f) { return f.second == slot; })) {
        ++slot;
    }
    fingers_[finger] = slot;
    return slot;
}

// A key can be held by the keyboard and by a gamepad at once, and the controls hear only when the
// two together change. With Space down on both, letting go of one sends nothing; letting go of the
// other sends the release.
void SdlInput::setHeld(Controls& controls, const char* name, bool keyboard, bool down) {
    Holders& h = keys_[name];
    const bool before = h.keyboard || h.pad;
    (keyboard ? h.keyboard : h.pad) = down;
    const bool after = h.keyboard || h.pad;
    // readGamepads() reports its whole list on every pump, so without this test unchanged keys
    // would be sent again each time.
    if (after != before) {
        controls.key(name, after);
    }
}

// Reads the pads' present state instead of their events and merges all pads into one set of keys
// and one stick. With no pad connected everything reads as released and centred, which also lets
// go of whatever an unplugged pad was holding.
void SdlInput::readGamepads(Controls& controls) {
    // What each of a gamepad's controls presses: the keys the game's controls answer to.
    struct PadKey {
        const char* key;
        bool down;
    };
    // The order here must match that of `pressed` below, as the two are paired by index: "H" is
    // sixth, and so is the Y button.
    std::array<PadKey, 14> held{{{"Up", false},
                                 {"Down", false},
                                 {"Left", false},
                                 {"Right", false},
                                 {"Space", false},
                                 {"H", false},
                                 {"E", false},
                                 {"C", false},
                                 {"Q", false},
                                 {"Z", false},
                                 {"R", false},
                                 {"Shift", false},
                                 {"Escape", false},
                                 {"V", false}}};
    float stick = 0;
    for (SDL_GameController* pad : pads_) {
        auto axis = [pad](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(pad, a); };
        auto button = [pad](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(pad, b) != 0;
        };
        const bool pressed[held.size()] = {axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > padThreshold,
                                           axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > padThreshold,
                                           button(SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                                           button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
                                           button(SDL_CONTROLLER_BUTTON_A),
                                           button(SDL_CONTROLLER_BUTTON_Y),
                                           button(SDL_CONTROLLER_BUTTON_X),
                                           button(SDL_CONTROLLER_BUTTON_B),
                                           button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER),
                                           button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER),
                                           button(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                                           button(SDL_CONTROLLER_BUTTON_LEFTSTICK),
                                           button(SDL_CONTROLLER_BUTTON_START),
                                           button(SDL_CONTROLLER_BUTTON_BACK)};
        // A key counts as down if any pad presses it, so an idle second pad cannot release what
        // the first one holds.
        for (size_t i = 0; i < held.size(); ++i) {
            held[i].down = held[i].down || pressed[i];
        }
        // The stick steers by how far it leans; a rest position a little off centre does not.
        const float x = static_cast<float>(axis(SDL_CONTROLLER_AXIS_LEFTX)) / 32767.0f;
        // The pad leaning furthest either way steers; on a tie the earlier one keeps it.
        if (std::abs(x) > std::abs(stick)) {
            stick = x;
        }
    }
    // Sent only after all pads are merged, so each key gets one final answer per pump.
    for (const PadKey& k : held) {
        setHeld(controls, k.key, false, k.down);
    }
    // What lies beyond the dead zone is stretched back over the full range, so steering starts
    // from 0 without a jump. The dead zone is 5000 / 32767, about 0.153: a lean of 0.5 becomes
    // 0.347 / 0.847, about 0.41, and a full lean stays 1.
    const float dead = static_cast<float>(stickDeadZone) / 32767.0f;
    const float lean = std::abs(stick) <= dead
                           ? 0.0f
                           : std::copysign((std::abs(stick) - dead) / (1 - dead), stick);
    // An axis can reach -32768, which divides to slightly beyond -1. A centred stick is sent too,
    // as 0, so that steering returns to the middle.
    controls.stick(std::clamp(lean, -1.0f, 1.0f));
}

void SdlInput::readTilt(Controls& controls) {
    if (tilt_ == nullptr) {
        return;
    }
    // SDL gives acceleration in metres per second squared with gravity included. Full steering
    // comes at about 5.6 along y, and -2.8 there gives about 0.5.
    float g[3] = {0, 0, 0};
    // A failed read sends nothing, rather than a false level position.
    if (SDL_SensorGetData(tilt_, g, 3) != 0) {
        return;
    }
    // Held sideways as a phone is for driving, the device's long (y) axis points left and right;
    // tipping it about 35 degrees that way is a full turn of the wheel.
    controls.tilt(std::clamp(-g[1] / (SDL_STANDARD_GRAVITY * 0.57f), -1.0f, 1.0f));
}

// Empties SDL's event queue into the controls and the text editor, then polls gamepads and tilt.
// The screen size is set first because the pointer conversions use the layout. Quit, pause and
// fullscreen are not acted on here but returned for the caller.
WindowRequests SdlInput::pump(SDL_Window* window, Controls& controls, TextEditing& editing) {
    WindowRequests requests;
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    controls.setScreen(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    // Window points to canvas pixels; fingers come as shares of the window's width and height.
    auto refX = [&](int x) { return static_cast<float>(x) / controls.layout().scale; };
    // These read the layout at each call, so a resize in the middle of the queue counts for the
    // pointer events after it. At a scale of 2, window point 300 is canvas pixel 150.
    auto refY = [&](int y) { return static_cast<float>(y) / controls.layout().scale; };
    auto fingerX = [&](float x) { return x * controls.layout().width; };
    auto fingerY = [&](float y) { return y * controls.layout().height; };
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                requests.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    requests.pause = true;
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    controls.setScreen(static_cast<float>(e.window.data1),
                                       static_cast<float>(e.window.data2));
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // A second guard beside the constructor's hint: a mouse event made from a touch is
                // dropped, as the finger event already covers it.
                if (e.button.which == SDL_TOUCH_MOUSEID) {
                    break;
                }
                if (e.button.button == SDL_BUTTON_LEFT) {
                    const float x = refX(e.button.x), y = refY(e.button.y);
                    if (down) {
                        editing.pointerPressed(controls);
                        controls.pointerDown(0, x, y);
                    } else {
                        controls.pointerUp(0, x, y);
                    }
                } else if (e.button.button == SDL_BUTTON_RIGHT) {
                    controls.secondaryButton(down);
                }
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    controls.pointerMove(0, refX(e.motion.x), refY(e.motion.y));
                }
                break;
            case SDL_MOUSEWHEEL:
                // The precise value keeps the fractions of a step that smooth wheels and touchpads
                // send.
                controls.scroll(e.wheel.preciseY);
                break;
            case SDL_FINGERDOWN:
                editing.pointerPressed(controls);
                controls.pointerDown(fingerSlot(e.tfinger.fingerId), fingerX(e.tfinger.x),
                                     fingerY(e.tfinger.y));
                break;
            case SDL_FINGERMOTION:
                controls.pointerMove(fingerSlot(e.tfinger.fingerId), fingerX(e.tfinger.x),
                                     fingerY(e.tfinger.y));
                break;
            case SDL_FINGERUP: {
                // The slot is looked up before the finger is forgotten. The other way round,
                // fingerSlot() would hand out a new slot and leave it taken after the finger has
                // gone.
                const int slot = fingerSlot(e.tfinger.fingerId);
                fingers_.erase(e.tfinger.fingerId);
                controls.pointerUp(slot, fingerX(e.tfinger.x), fingerY(e.tfinger.y));
                break;
            }
            case SDL_TEXTINPUT:
                editing.type(e.text.text);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool down = e.type == SDL_KEYDOWN;
                const SDL_Keycode key = e.key.keysym.sym;
                // Tested ahead of the editing branch, so F11 works while typing too; ignoring
                // repeats keeps a held key from flipping the window back and forth.
                if (down && e.key.repeat == 0 && key == SDLK_F11) {
                    requests.toggleFullscreen = true;
                }
                // While a field is being edited the keys type into it and press nothing; a key
                // let go still lets go, so none stays held for ever.
                if (down && editing.editing()) {
                    // Repeats are still let through here, so holding Backspace goes on deleting.
                    // Characters themselves arrive as SDL_TEXTINPUT.
                    if (key == SDLK_BACKSPACE) {
                        editing.backspace();
                    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
                        editing.commit(controls);
                    } else if (key == SDLK_ESCAPE) {
                        editing.cancel(controls);
                    }
                    break;
                }
                // Outside editing, a repeat is not a new press.
                if (e.key.repeat != 0) {
                    break;
                }
                if (const char* name = keyName(key)) {
                    setHeld(controls, name, true, down);
                }
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // `which` is a device index in this event but an instance id in the removal event,
                // hence the different lookups.
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    pads_.push_back(pad);
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
                    SDL_GameControllerClose(pad);
                    // Once the pad is off the list, readGamepads() below no longer counts its
                    // buttons, so its held keys are released in this same pump.
                    pads_.erase(std::remove(pads_.begin(), pads_.end(), pad), pads_.end());
                }
                break;
            default:
                break;
        }
    }
    // Polled after the queue is empty, so pads added or removed in it are already accounted for.
    readGamepads(controls);
    readTilt(controls);
    // Events above may have begun or ended an edit. SDL's text input is switched only when it
    // disagrees with the editor, not on every pump.
    if (editing.editing() != (SDL_IsTextInputActive() == SDL_TRUE)) {
        editing.editing() ? SDL_StartTextInput() : SDL_StopTextInput();
    }
    return requests;
}

}  // namespace rs
