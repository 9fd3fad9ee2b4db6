// Controls: the one way the play script, the autoplay bot and the window drive the game.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/core/Scene.h"
#include "platform/input/ControlCheck.h"
#include "platform/input/InputState.h"
#include "platform/input/PointerRouter.h"
#include "platform/ui/CanvasLayout.h"

namespace rs {

class Runtime;

// Screen points are pixels of the canvas, x to the right and y downwards from the top-left
// corner, the way widget Rects are laid out: the 1280 x 720 reference canvas, grown on one side
// to the screen's aspect (layout()), on which anchors place the widgets. The touches and pointer
// axes that components read count y upwards instead (see Touch).
//
// A frame takes in what the devices did at its start (the input stage: keys, touches, the named
// inputs; one change each per frame), and routes the pointer events of screen points after
// LateUpdate (the pointer stage), against the layout the frame ends with. A control addressed by
// object path answers at once, when called: between frames (a script, the bot) that is where the
// next frame's input stage would take it, and the caller sees its effect and its refusal
// straight away; its touch shows in the frames that follow.
class Controls {
public:
    // Joins the runtime's input and pointer stages once the runtime is built (joinFrames).
    explicit Controls(Runtime& runtime);
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;
    void joinFrames();

    // --- Controls by object path from the active scene's root ("Canvas/BuyBtn"). ---
    // Each answers only as checkControl allows, and as a finger could reach it: a control that
    // a panel covers at its centre is refused as "covered", where a finger would press the panel.
    //
    // A tap: enter, down, up, click, exit.
    ControlAnswer click(std::string_view path);
    // Press and keep holding: enter, down. A held control is one touch until released.
    ControlAnswer hold(std::string_view path);
    // Lifts the pointer holding it: up; a click if it did not move and the control still
    // answers; the end of the drag if it moved; exit. The touch ends even when the control no
    // longer answers (hidden meanwhile), which is then the answer.
    ControlAnswer release(std::string_view path);
    // Moves the pointer holding the control by a screen delta: exit or enter as it leaves or
    // comes back over the control, then a drag. A control not held gets a whole swipe: pressed,
    // dragged and released (no click).
    ControlAnswer drag(std::string_view path, float dx, float dy);
    // A slider or scroll bar takes the value (within its range) and calls its wired operations
    // with it.
    ControlAnswer setSlider(std::string_view path, float value);
    // An input field takes the whole text as typed, calls its wired operations with it, and
    // ends the editing.
    ControlAnswer typeText(std::string_view path, std::string_view text);

    // --- Keys working on-screen controls (see KeyShortcut). ---
    // Presses the control as a finger would, with a pointer of its own that makes no touch;
    // refused, with the reason, when no finger could press it now.
    ControlAnswer pressByKey(SceneObject& target, int& pointerId);
    // Lets go of what pressByKey pressed: up, and a click if the control still answers.
    void releaseByKey(int pointerId);

    // --- The screen the canvas is laid out on, set by the window; 1280 x 720 until then. ---
    void setScreen(float pixelsWide, float pixelsHigh);
    const CanvasLayout& layout() const { return layout_; }

    // --- Devices, taken in at the start of the next frame. ---
    // Pointer 0 is the mouse: it stays where it is after a release, and its movement is
    // "Mouse X" and "Mouse Y". Fingers use 1 and up.
    void pointerDown(int pointerId, float x, float y);
    void pointerMove(int pointerId, float x, float y);
    void pointerUp(int pointerId, float x, float y);
    // The secondary mouse button, which holds "Fire2".
    void secondaryButton(bool down) { input_.secondaryButton(down); }
    // Wheel steps, positive away from the player: "Mouse ScrollWheel".
    void scroll(float steps) { input_.scroll(steps); }
    // A gamepad's stick and the tilt sensor, -1 (left) .. 1 (right): "Horizontal" and "Tilt".
    void stick(float x) { input_.setAxis(InputState::Axis::Horizontal, x); }
    void tilt(float x) { input_.setAxis(InputState::Axis::Tilt, x); }
    // A key by its name in keyNames(); any other name is ignored.
    void key(std::string_view name, bool down);
    static std::span<const std::string_view> keyNames();
    static bool isKeyName(std::string_view name);

    // --- What components read during a frame; the same all through the frame. ---
    bool keyHeld(std::string_view name) const { return input_.keyHeld(name); }
    // The key went down (up) at this frame's start.
    bool keyPressed(std::string_view name) const { return input_.keyPressed(name); }
    bool keyReleased(std::string_view name) const { return input_.keyReleased(name); }
    // "Fire2": held while the secondary button is down or a second touch is on the screen.
    // Any other name reads false.
    bool buttonHeld(std::string_view name) const;
    // "Mouse X", "Mouse Y": how far the mouse moved this frame, in canvas pixels (y upwards);
    // "Mouse ScrollWheel": the wheel's steps this frame; "Horizontal": a gamepad's stick and
    // "Tilt": the device tilted sideways, -1 .. 1 (0 without a gamepad or a tilt sensor). Any
    // other name reads 0.
    float axis(std::string_view name) const;
    std::span<const Touch> touches() const { return input_.touches(); }
    int touchCount() const { return static_cast<int>(input_.touches().size()); }

    // For drawing a control's state: a pointer is over it, or holds it pressed.
    bool hovered(const SceneObject& object) const { return router_.hovered(object); }
    bool pressed(const SceneObject& object) const { return router_.pressed(object); }

private:
    // The controls' two frame stages.
    class InputStage : public FrameSystem {
    public:
        explicit InputStage(InputState& input) : input_(input) {}
        void runFrame(Scene&) override { input_.latch(); }

    private:
        InputState& input_;
    };
    class PointerStage : public FrameSystem {
    public:
        PointerStage(InputState& input, PointerRouter& router) : input_(input), router_(router) {}
        void runFrame(Scene& scene) override {
            if (!input_.pointerInputsThisFrame().empty()) {
                router_.route(scene, input_.pointerInputsThisFrame());
            }
        }

    private:
        InputState& input_;
        PointerRouter& router_;
    };

    SceneObject* find(std::string_view path) const;
    // checkControl, then whether a finger at the control's centre would press it.
    ControlAnswer reach(SceneObject* target, ControlKind kind) const;
    // A new path pointer on the control: the router's events, and the touch it makes.
    int pressPath(SceneObject& target);
    void liftPath(int pointerId, bool mayClick);

    Runtime& runtime_;
    CanvasLayout layout_;
    InputState input_;
    PointerRouter router_{layout_};
    InputStage inputStage_{input_};
    PointerStage pointerStage_{input_, router_};
};

}  // namespace rs
