// Pointer router: what each pointer pressed and is over, and the pointer events that follow.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Events.h"
#include "platform/input/InputState.h"
#include "platform/ui/CanvasLayout.h"

namespace rs {

class Scene;
class SceneObject;
struct Rect;

// Events go out through the guarded sendPointer, in the order a touch screen makes them: enter
// and down on a press; a drag to the pressed object for every move (after a few pixels, for a
// device pointer), with exit and enter as the pointer leaves and comes back; up on the release,
// then a click if the pointer did not drag and is still over what it pressed and that still
// answers, the end of a drag if it dragged, and exit. The mouse (device pointer 0) keeps
// hovering after its release and exits only when it moves off.
//
// Pointers stand on the canvas of `layout` (the screen's, which anchors place the widgets on);
// an event reaches an object at the point of its own reference layout, so a control reckons
// with its rect as the scene file gives it, wherever its anchor put it.
class PointerRouter {
public:
    explicit PointerRouter(const CanvasLayout& layout) : layout_(layout) {}

    // A device pointer has to move this far (canvas pixels) from its press before it drags, so
    // a click with a shaky hand stays a click.
    static constexpr float dragThreshold = 8;

    // --- Pointers of actions by object path; the caller checked that the control answers. ---
    // A new pointer at the control's centre: enter, down.
    void press(SceneObject& target, int pointerId);
    // The id of the path pointer holding the object at `path` (even one removed since), or -1.
    int holderOf(const Scene& scene, const std::string& path) const;
    void dragBy(const Scene& scene, int pointerId, float dx, float dy);
    // `mayClick`: the control still answers, so a release without a drag clicks it.
    void lift(const Scene& scene, int pointerId, bool mayClick);
    // Where a path pointer stands now.
    float x(int pointerId) const;
    float y(int pointerId) const;

    // A path pointer with this id is down; the object it holds.
    bool holdsPointer(int pointerId) const { return find(pointerId, true) != nullptr; }
    SceneObject* heldBy(const Scene& scene, int pointerId) const;

    // A device has used this pointer id (the window's mouse once it moved).
    bool deviceKnows(int pointerId) const { return find(pointerId, false) != nullptr; }

    // --- Device pointers, routed once a frame at the pointer step. ---
    void route(Scene& scene, std::span<const PointerInput> inputs);

    // For drawing a control's state: a pointer is over it, or holds it pressed.
    bool hovered(const SceneObject& object) const;
    bool pressed(const SceneObject& object) const;

    // The widget rectangle a pointer hits on this object, if it has one: a control's, else an
    // image's, else a label's (labels take no hits, but path actions aim at their centre).
    static const Rect* rectOf(const SceneObject& object);
    // The same rectangle where its anchor places it on the canvas.
    std::optional<Rect> placedRectOf(const SceneObject& object) const;

    // The topmost shown widget under the point, handed to the nearest object (itself or a parent)
    // whose components take pointer events; nullptr when that is nothing (a panel blocks it).
    SceneObject* targetAt(const Scene& scene, float x, float y) const;

private:
    // An object held across frames. It is found again through the scene's tree each time, so
    // one removed meanwhile (or one of an earlier scene) is never touched.
    class Held {
    public:
        Held() = default;
        explicit Held(SceneObject& object);
        SceneObject* get(const Scene& scene) const;
        bool empty() const { return serial_ == 0; }
        const std::string& path() const { return path_; }

    private:
        // Never an address: one removed may come back as another object at the same place.
        mutable std::uint64_t serial_ = 0;
        std::string path_;
    };

    struct Contact {
        int pointerId = 0;
        bool byPath = false;
        float x = 0, y = 0;
        float pressX = 0, pressY = 0;
        bool down = false;
        bool dragging = false;
        Held pressed;
        Held over;
    };

    // The events one step makes, sent once the router is up to date: a hook they reach may
    // press or release controls itself. Each goes out at the point of its object's own layout.
    class Outbox {
    public:
        explicit Outbox(const CanvasLayout& layout) : layout_(layout) {}
        void add(SceneObject* to, PointerHook hook, const PointerEvent& e);
        // The exits and enters of the pointer moving from over `was` to over `now`.
        void hoverChange(SceneObject* was, SceneObject* now, const PointerEvent& e);
        void send();

    private:
        struct Letter {
            SceneObject* to;
            PointerHook hook;
            PointerEvent e;
        };
        const CanvasLayout& layout_;
        std::array<Letter, 32> letters_{};
        size_t count_ = 0;
    };

    Contact* find(int pointerId, bool byPath);
    const Contact* find(int pointerId, bool byPath) const;
    Contact& device(int pointerId, float x, float y);
    static void hover(const Scene& scene, Contact& c, SceneObject* now, Outbox& out);
    void moveDevice(const Scene& scene, Contact& c, float x, float y, Outbox& out) const;
    void pressDevice(const Scene& scene, Contact& c, Outbox& out) const;
    // False once the contact is done with (a finger lifted).
    bool releaseDevice(const Scene& scene, Contact& c, Outbox& out) const;
    void erase(int pointerId, bool byPath);

    const CanvasLayout& layout_;
    std::vector<Contact> contacts_;
};

}  // namespace rs
