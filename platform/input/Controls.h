// Controls: the one way the play script, the autoplay bot and the window drive the game.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/input/InputState.h"
#include "platform/input/PointerRouter.h"

namespace rs {

class Runtime;
class SceneObject;

// Why a control did not answer; each has one wording, given by reason().
enum class Refusal { None, NoSuchObject, Hidden, NotInteractable, NotThatKind, NotHeld };

struct ControlAnswer {
    Refusal refusal = Refusal::None;
    // "no such object", "hidden", "not interactable", "not a slider", "not held" …; empty when
    // the control answered.
    std::string_view reason;
    bool answered() const { return refusal == Refusal::None; }
};

// Screen points are reference pixels of the 1280 x 720 canvas, x to the right and y downwards
// from the top-left corner, the way widget Rects are laid out; the touches and the pointer axes
// that components read count y upwards instead (see Touch).
//
// A frame takes in what the devices did at its start (the input step: keys, touches, the named
// inputs), and routes the pointer events of screen points after LateUpdate (the pointer step),
// against the layout the frame ends with. A control addressed by object path answers at once,
// when called: that is the moment the next frame's input step would take it, and a caller
// between frames (a script, the bot) sees its effect straight away.
class Controls {
public:
    explicit Controls(Runtime& runtime);

    // --- Controls by object path, from the active scene's root ("Canvas/BuyBtn"). ---
    // A tap: enter, down, up, click, exit. Any shown object whose components take pointer events
    // answers (an image or a panel with a handler as well as a button); a button, toggle, slider
    // or input field only while interactable.
    ControlAnswer click(std::string_view path);
    // Press and keep holding: enter, down. A held control is one touch until released.
    ControlAnswer hold(std::string_view path);
    // Lifts the pointer holding it: up, then a click if it did not move (and the control still
    // answers), the end of a drag if it did, and exit.
    ControlAnswer release(std::string_view path);
    // Moves the pointer holding the control by a screen delta (exit and enter as it leaves and
    // comes back over the control, then a drag). A control not held is pressed, dragged and
    // released, a whole swipe.
    ControlAnswer drag(std::string_view path, float dx, float dy);
    // A slider or scroll bar takes the value (within its range) and calls its wired operations.
    ControlAnswer setSlider(std::string_view path, float value);
    // An input field takes the text as if typed, and calls its wired operations with it.
    ControlAnswer typeText(std::string_view path, std::string_view text);

    // --- Devices, taken in at the start of the next frame. ---
    // Pointer 0 is the mouse (it stays where it is after a release); other ids are fingers.
    void pointerDown(int pointerId, float x, float y);
    void pointerMove(int pointerId, float x, float y);
    void pointerUp(int pointerId, float x, float y);
    // The secondary mouse button; it holds "Fire2".
    void secondaryButton(bool down) { input_.secondaryButton(down); }
    // Wheel steps, away from the player positive; "Mouse ScrollWheel".
    void scroll(float steps) { input_.scroll(steps); }
    // A key by its name (keyNames()); an unknown name is ignored.
    void key(std::string_view name, bool down);
    static std::span<const std::string_view> keyNames();
    static bool isKeyName(std::string_view name);

    // --- What components read during a frame; it stays the same for the whole frame. ---
    bool keyHeld(std::string_view name) const { return input_.keyHeld(name); }
    bool keyPressed(std::string_view name) const { return input_.keyPressed(name); }
    bool keyReleased(std::string_view name) const { return input_.keyReleased(name); }
    // "Fire2": held while the secondary button or a second touch is down.
    bool buttonHeld(std::string_view name) const;
    // "Mouse X", "Mouse Y": the mouse's movement this frame in canvas pixels (y upwards);
    // "Mouse ScrollWheel": the wheel's steps this frame. Any other name reads 0.
    float axis(std::string_view name) const;
    std::span<const Touch> touches() const { return input_.touches(); }
    int touchCount() const { return static_cast<int>(input_.touches().size()); }

    // --- The frame's two steps, called by the runtime. ---
    void takeInput();
    void routePointers();

    // The one place that says whether a control answers, and why not.
    enum class Wants { Pointer, Slider, InputField };
    static ControlAnswer check(const SceneObject* object, Wants wants);

private:
    SceneObject* find(std::string_view path) const;
    void pointerFrom(const SceneObject& object, PointerInput::Kind kind, int pointerId, float x,
                     float y);

    Runtime& runtime_;
    InputState input_;
    PointerRouter router_;
};

}  // namespace rs
