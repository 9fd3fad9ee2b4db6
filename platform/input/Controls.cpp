// Controls: actions by path answered at once, device input queued for the next frame.
#include "platform/input/Controls.h"

#include <algorithm>
#include <array>

#include "platform/core/PauseTarget.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Controls.h"

namespace rs {

namespace {

using Kind = PointerInput::Kind;
using Event = ControlEvent::Kind;

// Turns requests to work the game's controls into an immediate effect or into queued input.
// Actions by path find the object in the active scene, check it, and work the router or the widget
// before they return. Those that press, move or lift also queue a pointer event marked as not
// routed, so components see a matching touch in later frames. Device calls queue into input_
// instead, which the input stage latches and the pointer stage then routes. joinFrames has to run
// before either stage takes part in a frame.
ControlEvent said(Event kind, std::string_view name = {}, float x = 0, float y = 0) {
    ControlEvent event;
    event.kind = kind;
    event.name = name;
    event.x = x;
    event.y = y;
    return event;
}

ControlEvent pointerSaid(Event kind, int pointerId, float x, float y) {
    ControlEvent event = said(kind, {}, x, y);
    event.pointerId = pointerId;
    return event;
}

ControlEvent switchSaid(Event kind, std::string_view name, bool down) {
    ControlEvent event = said(kind, name);
    event.down = down;
    return event;
}

constexpr std::array<std::string_view, 47> keyTable{
    "A",     "B",      "C",      "D",   "E",         "F",     "G",      "H",    "I",    "J",
    "K",     "L",      "M",      "N",   "O",         "P",     "Q",      "R",    "S",    "T",
    "U",     "V",      "W",      "X",   "Y",         "Z",     "0",      "1",    "2",    "3",
    "4",     "5",      "6",      "7",   "8",         "9",     "Up",     "Down", "Left", "Right",
    "Space", "Escape", "Return", "Tab", "Backspace", "Shift", "Control"};

}  // namespace

Controls::Controls(Runtime& runtime) : runtime_(runtime) {}

void Controls::joinFrames() {
    runtime_.addFrameSystem(FrameStage::Input, inputStage_);
    runtime_.addFrameSystem(FrameStage::PointerEvents, pointerStage_);
}

std::span<const std::string_view> Controls::keyNames() {
    return keyTable;
}

bool Controls::isKeyName(std::string_view name) {
    return std::find(keyTable.begin(), keyTable.end(), name) != keyTable.end();
}

void Controls::key(std::string_view name, bool down) {
    if (isKeyName(name)) {
        tell(switchSaid(Event::Key, name, down));
        input_.key(name, down);
    }
}

// A scene under a full-screen advert runs on: no button of the scene can be pressed through it.
void Controls::pause() {
    tell(said(Event::Pause));
    if (Scene* scene = runtime_.activeScene(); scene != nullptr && !runtime_.sceneHeld()) {
        if (auto* target = scene->findObjectOfType<PauseTarget>()) {
            target->pauseGame();
        }
    }
}

void Controls::secondaryButton(bool down) {
    tell(switchSaid(Event::SecondaryButton, {}, down));
    input_.secondaryButton(down);
}

void Controls::stick(float x) {
    tell(said(Event::Stick, {}, x));
    input_.setAxis(InputState::Axis::Horizontal, x);
}

void Controls::tilt(float x) {
    tell(said(Event::Tilt, {}, x));
    input_.setAxis(InputState::Axis::Tilt, x);
}

void Controls::scroll(float steps) {
    tell(said(Event::Scroll, {}, steps));
    input_.scroll(steps);
}

void Controls::pointerDown(int pointerId, float x, float y) {
    tell(pointerSaid(Event::PointerDown, pointerId, x, y));
    input_.pointer({Kind::Down, pointerId, x, y});
}

void Controls::pointerMove(int pointerId, float x, float y) {
    tell(pointerSaid(Event::PointerMove, pointerId, x, y));
    input_.pointer({Kind::Move, pointerId, x, y});
}

void Controls::pointerUp(int pointerId, float x, float y) {
    tell(pointerSaid(Event::PointerUp, pointerId, x, y));
    // The move comes first so that the touch reaches the point where it is lifted. If that changes
    // the position of a touching pointer, InputState shows the move in one frame and takes the Up
    // in the next.
    input_.pointer({Kind::Move, pointerId, x, y});
    input_.pointer({Kind::Up, pointerId, x, y});
}

bool Controls::buttonHeld(std::string_view name) const {
    // With two fingers down touchCount() is 2 and this reads true without any mouse. A touch in
    // its Ended frame still counts.
    return name == "Fire2" && (input_.secondaryHeld() || touchCount() >= 2);
}

float Controls::axis(std::string_view name) const {
    if (name == "Mouse X") {
        return input_.pointerDeltaX();
    }
    if (name == "Mouse Y") {
        return input_.pointerDeltaY();
    }
    if (name == "Mouse ScrollWheel") {
        return input_.wheel();
    }
    if (name == "Horizontal") {
        return input_.axis(InputState::Axis::Horizontal);
    }
    if (name == "Tilt") {
        return input_.axis(InputState::Axis::Tilt);
    }
    return 0;
}

// With no active scene this gives nullptr, which checkControl turns into "no such object", so
// callers need no separate test.
SceneObject* Controls::find(std::string_view path) const {
    Scene* scene = runtime_.activeScene();
    return scene == nullptr ? nullptr : scene->find(path);
}

void Controls::setScreen(float pixelsWide, float pixelsHigh) {
    tell(said(Event::Screen, {}, pixelsWide, pixelsHigh));
    layout_ = CanvasLayout::forScreen(pixelsWide, pixelsHigh);
    // InputState flips y against this height, so it has to follow the layout or touches would be
    // measured from the wrong bottom edge.
    input_.setCanvasHeight(layout_.height);
}

ControlAnswer Controls::reach(SceneObject* target, ControlKind kind) const {
    ControlAnswer answer = checkControl(target, kind);
    if (!answer.answered()) {
        return answer;
    }
    // The checks above have ruled out a null target, so it can be dereferenced from here on.
    const std::optional<Rect> r = router_.placedRectOf(*target);
    // Probes the centre: a rect at 100, 50 sized 200 x 40 is tested at 200, 70. An object with no
    // placed rect, or one without area, has no point to probe and skips the cover test.
    if (r && r->w > 0 && r->h > 0 &&
        router_.targetAt(target->scene(), r->x + r->w / 2, r->y + r->h / 2) != target) {
        return coveredControl();
    }
    return answer;
}

ControlAnswer Controls::pressByKey(SceneObject& target, int& pointerId) {
    ControlAnswer answer = reach(&target, ControlKind::Pointer);
    if (answer.answered()) {
        // Above every id a finger, the mouse or a script could take.
        pointerId = 1 << 20;
        // Counts up from 1048576 past ids still held, so several keys can hold controls at once.
        // On a refusal pointerId is left as the caller set it.
        while (router_.holdsPointer(pointerId)) {
            ++pointerId;
        }
        router_.press(target, pointerId);
    }
    return answer;
}

void Controls::releaseByKey(int pointerId) {
    if (Scene* scene = runtime_.activeScene();
        scene != nullptr && router_.holdsPointer(pointerId)) {
        // The control is looked up again at release, because it may have gone or been covered
        // since the press. In that case the pointer is still lifted, but without a click.
        SceneObject* target = router_.heldBy(*scene, pointerId);
        router_.lift(*scene, pointerId,
                     target != nullptr && reach(target, ControlKind::Pointer).answered());
    }
}

// The lowest id no finger, no waiting event and no device pointer has: a script's first pointer
// is pointer 0, as the mouse would be, unless a window's mouse is there.
int Controls::pressPath(SceneObject& target) {
    int id = 0;
    while (input_.pointerBusy(id) || router_.deviceKnows(id) || router_.holdsPointer(id)) {
        ++id;
    }
    router_.press(target, id);
    // The press was given no point, so the position is read back from the router afterwards. The
    // trailing false marks the event as not routed; otherwise the pointer stage would deliver the
    // same press a second time.
    input_.pointer({Kind::Down, id, router_.x(id), router_.y(id), false});
    return id;
}

void Controls::liftPath(int pointerId, bool mayClick) {
    // Queued before the lift, while the router still holds the pointer, and outside the scene
    // test, so the touch ends even when no scene is active.
    input_.pointer({Kind::Up, pointerId, router_.x(pointerId), router_.y(pointerId), false});
    if (Scene* scene = runtime_.activeScene()) {
        router_.lift(*scene, pointerId, mayClick);
    }
}

ControlAnswer Controls::click(std::string_view path) {
    tell(said(Event::Click, path));
    SceneObject* target = find(path);
    ControlAnswer answer = reach(target, ControlKind::Pointer);
    if (answer.answered()) {
        // Down and Up are both queued before the next frame. InputState takes one change per
        // latch, so components see the touch begin in one frame and end in the next.
        int id = pressPath(*target);
        // The press may have changed the control (a handler hiding its own panel).
        liftPath(id, checkControl(target, ControlKind::Pointer).answered());
    }
    return answer;
}

ControlAnswer Controls::hold(std::string_view path) {
    tell(said(Event::Hold, path));
    SceneObject* target = find(path);
    ControlAnswer answer = reach(target, ControlKind::Pointer);
    // Holding a control that is already held presses nothing and still answers, which keeps it to
    // one touch.
    if (answer.answered() && router_.holderOf(target->scene(), target->path()) < 0) {
        pressPath(*target);
    }
    return answer;
}

ControlAnswer Controls::release(std::string_view path) {
    tell(said(Event::Release, path));
    Scene* scene = runtime_.activeScene();
    // The holder is looked up by path and not through the object, so a pointer can still be lifted
    // after its control has disappeared. The answer is then "no such object".
    int id = scene == nullptr ? -1 : router_.holderOf(*scene, std::string(path));
    SceneObject* target = find(path);
    ControlAnswer answer = checkControl(target, ControlKind::Pointer);
    if (id < 0) {
        // With nothing holding the path, a missing object is reported as missing; anything else,
        // even a hidden control, reads "not held".
        return answer.refusal == Refusal::NoSuchObject ? answer : notHeld();
    }
    liftPath(id, answer.answered());
    return answer;
}

ControlAnswer Controls::drag(std::string_view path, float dx, float dy) {
    tell(said(Event::Drag, path, dx, dy));
    SceneObject* target = find(path);
    ControlAnswer answer = checkControl(target, ControlKind::Pointer);
    if (!answer.answered()) {
        return answer;
    }
    Scene& scene = target->scene();
    int id = router_.holderOf(scene, target->path());
    bool swipe = id < 0;
    // A control already held goes on following its finger; a new swipe has to reach it.
    if (swipe && !(answer = reach(target, ControlKind::Pointer)).answered()) {
        return answer;
    }
    if (swipe) {
        id = pressPath(*target);
    }
    router_.dragBy(scene, id, dx, dy);
    // Sent after dragBy so that it carries the moved position. A swipe therefore queues Down,
    // Move, Up, and with a non-zero delta its touch shows as Began, Moved and Ended over three
    // frames.
    input_.pointer({Kind::Move, id, router_.x(id), router_.y(id), false});
    if (swipe) {
        // False because a swipe must not end in a click on the control it started from.
        liftPath(id, false);
    }
    return answer;
}

ControlAnswer Controls::setSlider(std::string_view path, float value) {
    tell(said(Event::Slider, path, value));
    SceneObject* target = find(path);
    ControlAnswer answer = reach(target, ControlKind::Slider);
    if (!answer.answered()) {
        return answer;
    }
    if (auto* slider = target->getComponent<Slider>()) {
        slider->setValue(value);
    } else {
        // reach accepted the Slider kind, which means a Slider or a Scrollbar is present, so
        // without a Slider the Scrollbar lookup finds one.
        target->getComponent<Scrollbar>()->setValue(value);
    }
    return answer;
}

ControlAnswer Controls::typeText(std::string_view path, std::string_view text) {
    ControlEvent typed = said(Event::Text, path);
    typed.text = text;
    tell(typed);
    SceneObject* target = find(path);
    ControlAnswer answer = reach(target, ControlKind::InputField);
    if (answer.answered()) {
        auto* field = target->getComponent<InputField>();
        field->setText(std::string(text));
        // The text is set first so that editing ends on the new content.
        field->endEdit();
    }
    return answer;
}

}  // namespace rs
