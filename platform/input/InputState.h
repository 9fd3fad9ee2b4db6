// Input state: what the devices did since the last frame, taken in once at the frame's start.
#pragma once

#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

enum class TouchPhase { Began, Moved, Stationary, Ended };

// A finger on the screen, or the mouse while its primary button is down, as this frame sees it.
// Positions and changes are in reference pixels of the 1280 x 720 canvas with y counting upwards
// from the bottom edge, the screen convention the game's camera and colour picker reckon in.
struct Touch {
    int pointerId = 0;
    float x = 0, y = 0;
    // Change of position since the last frame.
    float dx = 0, dy = 0;
    TouchPhase phase = TouchPhase::Began;
};

// A pointer event as a device reported it, at a canvas point with y downwards (as widget Rects).
struct PointerInput {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    int pointerId = 0;
    float x = 0, y = 0;
    // False when the control it addressed already answered (an action by object path): it then
    // only moves the touches, and the pointer events are not routed a second time.
    bool routed = true;
};

// Every frame sees at most one change per key, button and touch: a press and release between two
// frames (a script line, a quick tap) is held for one frame and released in the next, so no
// component misses it; moves between two frames add up to one change.
class InputState {
public:
    // Levels a device holds, -1 .. 1: a gamepad's stick, the device tilted sideways.
    enum class Axis { Horizontal, Tilt };

    // The height of the canvas touches count upwards from; the reference 720 until a screen
    // grows it.
    void setCanvasHeight(float height) { canvasHeight_ = height; }

    // Device side, in the order things happened.
    void pointer(const PointerInput& input) { pendingPointers_.push_back(input); }
    void key(std::string_view name, bool down);
    void secondaryButton(bool down) { pendingSecondary_.push_back(down); }
    void scroll(float steps) { pendingWheel_ += steps; }
    void setAxis(Axis axis, float value);

    // Takes in what happened since the last frame; the pointer events taken, in order, are kept
    // for routing until the next latch. Most frames nothing happens: with nothing waiting and
    // nothing left from the last frame to clear (a touch, a key change, a move, the wheel), it
    // returns at once.
    void latch() {
        if (!settled_ || !pendingPointers_.empty() || !pendingKeys_.empty() ||
            !pendingSecondary_.empty() || pendingWheel_ != 0 || pendingAxes_ != axes_) {
            latchAll();
        }
    }
    std::span<const PointerInput> pointerInputsThisFrame() const { return taken_; }

    // Game side, stable for the whole frame.
    bool keyHeld(std::string_view name) const;
    // Went down (up) at this frame's start.
    bool keyPressed(std::string_view name) const;
    bool keyReleased(std::string_view name) const;
    bool secondaryHeld() const { return secondary_.held; }
    std::span<const Touch> touches() const { return touches_; }
    // Movement of pointer 0 (the mouse) and the wheel's steps since the last frame; y upwards.
    float pointerDeltaX() const { return pointer0Dx_; }
    float pointerDeltaY() const { return pointer0Dy_; }
    float wheel() const { return wheel_; }
    float axis(Axis axis) const { return axes_[static_cast<size_t>(axis)]; }

    // Something is down or waiting for the pointer with this id.
    bool pointerBusy(int pointerId) const;

private:
    struct Switch {
        bool held = false;
        bool pressed = false;
        bool released = false;
        // Changed at this latch already; a further change waits for the next.
        bool changed = false;
        void begin() { pressed = released = changed = false; }
        // False when the change has to wait for the next latch.
        bool take(bool down);
    };
    struct Track {
        int pointerId = 0;
        float x = 0, y = 0;
        float dx = 0, dy = 0;
        bool touching = false;
        TouchPhase phase = TouchPhase::Began;
        // Later events for this pointer wait for the next latch.
        bool closed = false;
        bool begunOrEnded = false;
        bool moved = false;
    };
    struct KeyInput {
        std::string name;
        bool down;
    };

    Track& track(int pointerId);
    // False when the event has to wait for the next latch.
    bool take(Track& t, const PointerInput& input);
    void latchAll();
    void latchPointers();
    // True when a key changed at this latch.
    bool latchKeys();
    void latchSecondary();

    std::vector<PointerInput> pendingPointers_;
    std::vector<PointerInput> taken_;
    std::vector<KeyInput> pendingKeys_;
    std::vector<bool> pendingSecondary_;
    float pendingWheel_ = 0;
    std::array<float, 2> pendingAxes_{};
    std::array<float, 2> axes_{};
    float canvasHeight_ = 720;

    std::vector<Track> tracks_;
    std::vector<Touch> touches_;
    std::map<std::string, Switch, std::less<>> keys_;
    Switch secondary_;
    float pointer0Dx_ = 0, pointer0Dy_ = 0;
    float wheel_ = 0;
    // The last latch left nothing to clear.
    bool settled_ = true;
};

}  // namespace rs
