// Pointer router: hit tests in drawing order, hover and press tracking, guarded delivery.
#include "platform/input/PointerRouter.h"

#include <cmath>

#include "platform/core/Events.h"
#include "platform/core/Scene.h"
#include "platform/input/ControlCheck.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/Widgets.h"

namespace rs {

namespace {

// Turns pointer presses, moves and releases into enter, exit, down, drag, up, click and
// end-of-drag events for scene objects. Device input comes in through route, and actions on an
// object path through press, dragBy and lift; both kinds live in contacts_, told apart by byPath.
// A step brings its contact up to date while queuing events in an Outbox and sends them last,
// because a hook may call back into the router and add or erase contacts, which would leave a
// Contact reference dangling. Objects are kept as Held, by serial and path, and looked up in the
// scene again at each use.
bool inside(const Rect& r, float x, float y) {
    // The left and top edges belong to the rectangle, the right and bottom ones do not, so of two
    // widgets side by side at x 0 and x 100, both 100 wide, a point at x 100 hits only the second.
    // An empty rectangle is never hit.
    return r.w > 0 && r.h > 0 && x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// Depth-first walk of the whole tree by serial, the slow way Held::get falls back on when the path
// does not lead to the right object.
SceneObject* search(const std::vector<std::unique_ptr<SceneObject>>& objects,
                    std::uint64_t serial) {
    for (const auto& object : objects) {
        if (object->serial() == serial) {
            return object.get();
        }
        if (SceneObject* found = search(object->children(), serial)) {
            return found;
        }
    }
    return nullptr;
}

// The last shown object in drawing order (parents before children, earlier siblings first) with
// an enabled control, an image that blocks the pointer or a backdrop under the point: the one on
// top. Most of a scene is scenery with no widget at all, so an object's anchor is looked up only
// when it has a rectangle to place.
void topmostAt(SceneObject& object, float x, float y, const CanvasLayout& layout,
               SceneObject*& top) {
    // A hidden object ends the walk here, so its children cannot be hit either, whatever their own
    // state.
    if (!object.activeSelf()) {
        return;
    }
    for (const auto& c : object.components()) {
        if (!c->enabled()) {
            continue;
        }
        const Component::PointerCover cover = c->pointerCover();
        if (cover.wholeScreen || (cover.rect != nullptr &&
                                  inside(layout.place(*cover.rect, Anchor::of(object)), x, y))) {
            // A later hit overwrites an earlier one without comparing depth; the result is right
            // only because the walk follows drawing order.
            top = &object;
        }
    }
    for (const auto& child : object.children()) {
        topmostAt(*child, x, y, layout, top);
    }
}

bool takesPointer(const SceneObject& object) {
    for (const auto& c : object.components()) {
        if (c->handlesPointer()) {
            return true;
        }
    }
    return false;
}

// `object` is `inner` or one of its parents.
bool holds(const SceneObject* object, const SceneObject* inner) {
    for (; inner != nullptr; inner = inner->parent()) {
        if (inner == object) {
            return true;
        }
    }
    return false;
}

}  // namespace

PointerRouter::Held::Held(SceneObject& object) : serial_(object.serial()), path_(object.path()) {}

// Tries the remembered path first, as the cheap lookup, and accepts the result only if the serial
// matches too. Null means the object is not in this scene's tree.
SceneObject* PointerRouter::Held::get(const Scene& scene) const {
    if (serial_ == 0) {
        return nullptr;
    }
    SceneObject* found = scene.find(path_);
    if (found == nullptr || found->serial() != serial_) {
        // Another object of the same name stands first on the path, or it moved in the tree.
        found = search(scene.roots(), serial_);
    }
    if (found == nullptr) {
        // A miss is remembered: serial 0 marks the handle empty, so later calls skip the full
        // search. The path stays, since holderOf still needs it for a removed object.
        serial_ = 0;
    }
    return found;
}

// Enter and exit reach the object under the pointer and every parent that takes pointer events,
// so a panel knows the pointer is over it while it is over one of the panel's controls; moving
// between two controls of one panel leaves the panel alone.
void PointerRouter::Outbox::hoverChange(SceneObject* was, SceneObject* now, const PointerEvent& e) {
    // Exits are queued before enters, each from the inner object outwards. With `now` null, holds
    // is false for every parent, so the whole chain of pointer takers gets its exit; a null `was`
    // gives only enters.
    for (SceneObject* o = was; o != nullptr; o = o->parent()) {
        if (!holds(o, now) && takesPointer(*o)) {
            add(o, PointerHook::Exit, e);
        }
    }
    for (SceneObject* o = now; o != nullptr; o = o->parent()) {
        if (!holds(o, was) && takesPointer(*o)) {
            add(o, PointerHook::Enter, e);
        }
    }
}

// Moves the event from the canvas to the object's own layout by taking off its anchor's shift: a
// pointer at canvas x 500 with a shift of 120 arrives as x 380. The drag deltas stay as they are,
// since a shift does not change a difference. A null target is ignored, which lets callers pass a
// lookup's result unchecked, and nothing is queued once the 32 slots are full.
void PointerRouter::Outbox::add(SceneObject* to, PointerHook hook, const PointerEvent& e) {
    if (to != nullptr && count_ < letters_.size()) {
        const AnchorPoint anchor = Anchor::of(*to);
        PointerEvent own = e;
        own.x -= layout_.shiftX(anchor);
        own.y -= layout_.shiftY(anchor);
        letters_[count_++] = {to, hook, own};
    }
}

// Objects stay in memory until the frame's removals, so every letter reaches a live object; the
// guard in sendPointer skips one hidden or removed by an earlier letter's hook.
void PointerRouter::Outbox::send() {
    for (size_t i = 0; i < count_; ++i) {
        sendPointer(*letters_[i].to, letters_[i].hook, letters_[i].e);
    }
    count_ = 0;
}

// The pointer returned leads into the component itself, so it must not be kept beyond the
// component's life.
const Rect* PointerRouter::rectOf(const SceneObject& object) {
    if (const auto* control = object.getComponent<Selectable>()) {
        return &control->rect;
    }
    if (const auto* image = object.getComponent<Image>()) {
        return &image->rect;
    }
    if (const auto* text = object.getComponent<Text>()) {
        return &text->rect;
    }
    return nullptr;
}

std::optional<Rect> PointerRouter::placedRectOf(const SceneObject& object) const {
    const Rect* r = rectOf(object);
    if (r == nullptr) {
        return std::nullopt;
    }
    return layout_.place(*r, Anchor::of(object));
}

SceneObject* PointerRouter::targetAt(const Scene& scene, float x, float y) const {
    SceneObject* top = nullptr;
    // One `top` is carried through all the roots, so a hit under a later root replaces one under
    // an earlier root.
    for (const auto& root : scene.roots()) {
        topmostAt(*root, x, y, layout_, top);
    }
    // Only parents of the topmost widget are tried, never what is drawn beneath it; that is how a
    // plain image blocks the controls it covers.
    for (SceneObject* o = top; o != nullptr; o = o->parent()) {
        if (takesPointer(*o)) {
            return o;
        }
    }
    return nullptr;
}

// The id and byPath together are the key, so device pointer 1 and path pointer 1 can be down at
// once. The result is good only until contacts_ next grows or shrinks.
PointerRouter::Contact* PointerRouter::find(int pointerId, bool byPath) {
    for (Contact& c : contacts_) {
        if (c.pointerId == pointerId && c.byPath == byPath) {
            return &c;
        }
    }
    return nullptr;
}

const PointerRouter::Contact* PointerRouter::find(int pointerId, bool byPath) const {
    for (const Contact& c : contacts_) {
        if (c.pointerId == pointerId && c.byPath == byPath) {
            return &c;
        }
    }
    return nullptr;
}

void PointerRouter::erase(int pointerId, bool byPath) {
    std::erase_if(contacts_,
                  [&](const Contact& c) { return c.pointerId == pointerId && c.byPath == byPath; });
}

// Aims at the middle of the placed rectangle: one at x 40, 100 wide, is pressed at x 90. An object
// without a rectangle is pressed at 0, 0. The contact is stored before the events go out, so a
// hook that asks pressed or holderOf already sees it.
void PointerRouter::press(SceneObject& target, int pointerId) {
    const std::optional<Rect> r = placedRectOf(target);
    Contact c;
    c.pointerId = pointerId;
    c.byPath = true;
    c.x = c.pressX = r ? r->x + r->w / 2 : 0;
    c.y = c.pressY = r ? r->y + r->h / 2 : 0;
    c.down = true;
    c.pressed = Held(target);
    c.over = Held(target);
    PointerEvent e{c.x, c.y, 0, 0, pointerId};
    contacts_.push_back(std::move(c));
    Outbox out(layout_);
    out.hoverChange(nullptr, &target, e);
    out.add(&target, PointerHook::Down, e);
    out.send();
}

int PointerRouter::holderOf(const Scene& scene, const std::string& path) const {
    const SceneObject* atPath = scene.find(path);
    for (const Contact& c : contacts_) {
        if (!c.byPath) {
            continue;
        }
        SceneObject* held = c.pressed.get(scene);
        // A live object must be the very one now found at the path; a removed one is matched by
        // the path it had when pressed, so its pointer can still be found and lifted.
        if ((held != nullptr && held == atPath) || (held == nullptr && c.pressed.path() == path)) {
            return c.pointerId;
        }
    }
    return -1;
}

SceneObject* PointerRouter::heldBy(const Scene& scene, int pointerId) const {
    const Contact* c = find(pointerId, true);
    return c == nullptr ? nullptr : c->pressed.get(scene);
}

float PointerRouter::x(int pointerId) const {
    const Contact* c = find(pointerId, true);
    return c == nullptr ? 0 : c->x;
}

float PointerRouter::y(int pointerId) const {
    const Contact* c = find(pointerId, true);
    return c == nullptr ? 0 : c->y;
}

// Any call counts as a drag, however short, so the later lift will not click. Hover is tested
// against the pressed object's own rectangle alone, not against what may be drawn over it, and the
// parents get no enter or exit here.
void PointerRouter::dragBy(const Scene& scene, int pointerId, float dx, float dy) {
    Contact* c = find(pointerId, true);
    if (c == nullptr) {
        return;
    }
    c->x += dx;
    c->y += dy;
    SceneObject* target = c->pressed.get(scene);
    if (target == nullptr) {
        return;
    }
    PointerEvent e{c->x, c->y, dx, dy, pointerId};
    Outbox out(layout_);
    const std::optional<Rect> placed = placedRectOf(*target);
    bool over = placed && inside(*placed, c->x, c->y);
    if (SceneObject* was = c->over.get(scene); was != nullptr && !over) {
        c->over = {};
        out.add(was, PointerHook::Exit, e);
    } else if (was == nullptr && over) {
        c->over = Held(*target);
        out.add(target, PointerHook::Enter, e);
    }
    c->dragging = true;
    out.add(target, PointerHook::Drag, e);
    out.send();
}

void PointerRouter::lift(const Scene& scene, int pointerId, bool mayClick) {
    Contact* c = find(pointerId, true);
    if (c == nullptr) {
        return;
    }
    // All that the events need is copied out first, because erase destroys the contact that `c`
    // points to.
    PointerEvent e{c->x, c->y, 0, 0, pointerId};
    SceneObject* over = c->over.get(scene);
    SceneObject* target = c->pressed.get(scene);
    bool dragged = c->dragging;
    erase(pointerId, true);
    Outbox out(layout_);
    out.add(target, PointerHook::Up, e);
    if (target != nullptr && mayClick && !dragged && over == target) {
        out.add(target, PointerHook::Click, e);
    }
    if (dragged) {
        out.add(target, PointerHook::EndDrag, e);
    }
    // A pointer dragged off the control has left it already; its parents it leaves now.
    out.hoverChange(over != nullptr || target == nullptr ? over : target->parent(), nullptr, e);
    out.send();
}

// A new contact starts at the position of its first input, so that input yields no movement: dx
// and dy come out as 0.
PointerRouter::Contact& PointerRouter::device(int pointerId, float x, float y) {
    if (Contact* c = find(pointerId, false)) {
        return *c;
    }
    Contact c;
    c.pointerId = pointerId;
    c.x = x;
    c.y = y;
    contacts_.push_back(std::move(c));
    return contacts_.back();
}

// Records the new object at once, so a second call with the same object in one step queues nothing
// more.
void PointerRouter::hover(const Scene& scene, Contact& c, SceneObject* now, Outbox& out) {
    SceneObject* was = c.over.get(scene);
    if (was == now) {
        return;
    }
    PointerEvent e{c.x, c.y, 0, 0, c.pointerId};
    c.over = now == nullptr ? Held() : Held(*now);
    out.hoverChange(was, now, e);
}

void PointerRouter::moveDevice(const Scene& scene, Contact& c, float x, float y,
                               Outbox& out) const {
    // The deltas must be taken before the contact's position is overwritten.
    float dx = x - c.x, dy = y - c.y;
    c.x = x;
    c.y = y;
    hover(scene, c, targetAt(scene, x, y), out);
    SceneObject* target = c.pressed.get(scene);
    if (!c.down || target == nullptr) {
        return;
    }
    // The distance is measured from the press, not from the last move. Pressed at 100, 100, a move
    // to 103, 104 is 5 away and sends nothing; the next to 106, 108 is 10 away and starts the
    // drag, with a delta of 3, 4. Once set, dragging holds until release, even if the pointer
    // comes back.
    if (!c.dragging && std::hypot(x - c.pressX, y - c.pressY) >= dragThreshold) {
        c.dragging = true;
    }
    if (c.dragging && (dx != 0 || dy != 0)) {
        out.add(target, PointerHook::Drag, {x, y, dx, dy, c.pointerId});
    }
}

void PointerRouter::pressDevice(const Scene& scene, Contact& c, Outbox& out) const {
    SceneObject* target = targetAt(scene, c.x, c.y);
    // Hover comes first so that the enter precedes the down, as for a finger that lands without
    // having moved there.
    hover(scene, c, target, out);
    c.down = true;
    c.dragging = false;
    c.pressX = c.x;
    c.pressY = c.y;
    c.pressed = {};
    // If the control does not answer, the contact is down with nothing pressed, so its moves and
    // release send no drag, up or click.
    if (target != nullptr && checkControl(target, ControlKind::Pointer).answered()) {
        c.pressed = Held(*target);
        out.add(target, PointerHook::Down, {c.x, c.y, 0, 0, c.pointerId});
    }
}

bool PointerRouter::releaseDevice(const Scene& scene, Contact& c, Outbox& out) const {
    PointerEvent e{c.x, c.y, 0, 0, c.pointerId};
    // Up goes to the pressed object wherever the pointer now is; the click also needs it to be the
    // target at this point and to answer still.
    if (SceneObject* target = c.pressed.get(scene)) {
        out.add(target, PointerHook::Up, e);
        if (!c.dragging && targetAt(scene, c.x, c.y) == target &&
            checkControl(target, ControlKind::Pointer).answered()) {
            out.add(target, PointerHook::Click, e);
        }
        if (c.dragging) {
            out.add(target, PointerHook::EndDrag, e);
        }
    }
    c.down = c.dragging = false;
    c.pressed = {};
    // Pointer 0 keeps its contact and its hover; any other leaves what it was over and is reported
    // as finished, for route to erase.
    if (c.pointerId == 0) {
        return true;
    }
    hover(scene, c, nullptr, out);
    return false;
}

void PointerRouter::route(Scene& scene, std::span<const PointerInput> inputs) {
    for (size_t i = 0; i < inputs.size(); ++i) {
        const PointerInput& in = inputs[i];
        if (!in.routed) {
            continue;
        }
        // Moves of one pointer between two frames count as one, to where it ended up.
        bool movesOnLater = false;
        // Only the next routed input of the same pointer decides. Of move, move, up, the first
        // move is skipped, and the second is kept so that the drag is up to date before the
        // release.
        for (size_t j = i + 1; j < inputs.size(); ++j) {
            if (inputs[j].pointerId == in.pointerId && inputs[j].routed) {
                movesOnLater = in.kind == PointerInput::Kind::Move &&
                               inputs[j].kind == PointerInput::Kind::Move;
                break;
            }
        }
        if (movesOnLater) {
            continue;
        }
        Outbox out(layout_);
        Contact& c = device(in.pointerId, in.x, in.y);
        switch (in.kind) {
            case PointerInput::Kind::Move:
                moveDevice(scene, c, in.x, in.y, out);
                break;
            case PointerInput::Kind::Down:
                c.x = in.x;
                c.y = in.y;
                pressDevice(scene, c, out);
                break;
            case PointerInput::Kind::Up:
                // The last stretch of movement is handled as a move first, so a release beyond the
                // drag threshold ends a drag instead of clicking.
                moveDevice(scene, c, in.x, in.y, out);
                if (!releaseDevice(scene, c, out)) {
                    erase(in.pointerId, false);
                }
                break;
        }
        // Sent before the next input is looked at, so that input is hit-tested against the scene
        // as the hooks left it.
        out.send();
    }
}

// Device and path contacts both count, so a control pressed by an action is drawn as hovered too.
bool PointerRouter::hovered(const SceneObject& object) const {
    for (const Contact& c : contacts_) {
        if (c.over.get(object.scene()) == &object) {
            return true;
        }
    }
    return false;
}

bool PointerRouter::pressed(const SceneObject& object) const {
    for (const Contact& c : contacts_) {
        if (c.down && c.pressed.get(object.scene()) == &object) {
            return true;
        }
    }
    return false;
}

}  // namespace rs
