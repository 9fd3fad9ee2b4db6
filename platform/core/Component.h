// Component: behaviour attached to a scene object, driven by the frame loop's lifecycle hooks.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/core/Routine.h"

namespace rs {

struct Rect;

class SceneObject;
class Scene;
class Runtime;
class Log;
class PrefStore;
class EventDelivery;

// A pointer (mouse or touch) as the controls layer reports it to the object under it.
struct PointerEvent {
    // Screen position in reference pixels of the 1280 x 720 canvas.
    float x = 0, y = 0;
    // Movement since the last event (a drag).
    float dx = 0, dy = 0;
    // Touch id; the mouse is touch 0.
    int pointerId = 0;
};

// The frame hooks the scene keeps a list for, so a frame visits only the components that
// override them. Which ones a type overrides is read from the type itself when the component is
// made through addComponent<T> or the registry; a component attached any other way is treated
// as overriding all of them (correct, only slower).
enum FrameHook : unsigned {
    FixedUpdateHook = 1u << 0,
    UpdateHook = 1u << 1,
    LateUpdateHook = 1u << 2,
    AllFrameHooks = FixedUpdateHook | UpdateHook | LateUpdateHook,
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    Scene& scene() const;
    Runtime& runtime() const;
    PrefStore& prefs() const;
    Log& log() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object visible with all its parents.
    bool isActiveAndEnabled() const;
    // Removed from its scene, or its object (or a parent) waits for removal at the end of the
    // frame: events no longer reach it.
    bool removed() const;

    // Starts a timed sequence owned by this component: it runs at once up to its first wait.
    void startRoutine(Routine routine);
    // Ends every timed sequence of this component (not its scheduled calls).
    void stopAllRoutines();

    // Runs op on this component after `seconds` of scaled time; ends only with the object.
    template <class T>
    void schedule(void (T::*op)(), double seconds) {
        T* self = static_cast<T*>(this);
        scheduleCall([self, op] { (self->*op)(); }, seconds, callKey(op));
    }
    // Withdraws every call of op this component has scheduled and that has not run yet.
    template <class T>
    void cancel(void (T::*op)()) {
        cancelCalls(callKey(op));
    }

    unsigned frameHooks() const { return frameHooks_; }
    // The type overrides a pointer hook (read like the frame hooks): the controls layer sends
    // pointer events only to objects with such a component, and refuses the others.
    bool handlesPointer() const { return handlesPointer_; }

    // How the component stands in the pointer's way on the canvas: a rectangle that takes the
    // presses on it, or the whole screen. The hit test asks every component of every shown
    // object, the city's too, so it is one virtual call rather than a search of types.
    struct PointerCover {
        const Rect* rect = nullptr;
        bool wholeScreen = false;
    };
    virtual PointerCover pointerCover() const { return {}; }

protected:
    // Lifecycle hooks, in the order the frame loop calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}

    // Trigger contacts of a trigger volume on this object (delivered by the physics system,
    // see Events.h): enter and exit once per body, stay once per fixed step per body inside.
    // `other` is the body's object.
    virtual void onTriggerEnter(SceneObject& /*other*/) {}
    virtual void onTriggerStay(SceneObject& /*other*/) {}
    virtual void onTriggerExit(SceneObject& /*other*/) {}

    // Pointer events on this object (delivered by the controls layer, see Events.h).
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}

private:
    friend class Scene;
    friend class SceneObject;
    friend class Runtime;
    friend class EventDelivery;
    template <class T, class... Args>
    friend std::unique_ptr<T> makeComponent(Args&&... args);
    void scheduleCall(std::function<void()> call, double seconds, std::string key);
    void cancelCalls(const std::string& key);
    // Which operation a scheduled call makes, comparable between calls of one component.
    template <class T>
    static std::string callKey(void (T::*op)()) {
        std::string key(sizeof(op), '\0');
        std::memcpy(key.data(), &op, sizeof(op));
        return key;
    }

    SceneObject* object_ = nullptr;
    unsigned frameHooks_ = AllFrameHooks;
    bool handlesPointer_ = true;
    unsigned long long order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool removed_ = false;
};

namespace detail {

// Seen from a class derived from T, `&Probe::update` names the nearest declaration of update:
// Component's own (type `void (Component::*)()`) unless T or a base between overrides it. An
// override declared private cannot be named here, which itself says T declares it.
template <class T>
struct HookProbe : T {
    template <class Member>
    static constexpr bool inherited(Member) {
        return std::is_same_v<Member, void (Component::*)()>;
    }
    static constexpr unsigned mask() {
        unsigned m = 0;
        if constexpr (requires { &HookProbe::fixedUpdate; }) {
            m |= inherited(&HookProbe::fixedUpdate) ? 0u : FixedUpdateHook;
        } else {
            m |= FixedUpdateHook;
        }
        if constexpr (requires { &HookProbe::update; }) {
            m |= inherited(&HookProbe::update) ? 0u : UpdateHook;
        } else {
            m |= UpdateHook;
        }
        if constexpr (requires { &HookProbe::lateUpdate; }) {
            m |= inherited(&HookProbe::lateUpdate) ? 0u : LateUpdateHook;
        } else {
            m |= LateUpdateHook;
        }
        return m;
    }

    template <class Member>
    static constexpr bool inheritedPointer(Member) {
        return std::is_same_v<Member, void (Component::*)(const PointerEvent&)>;
    }
    static constexpr bool pointer() {
        bool own = false;
        if constexpr (requires { &HookProbe::onPointerEnter; }) {
            own = own || !inheritedPointer(&HookProbe::onPointerEnter);
        } else {
            own = true;
        }
        if constexpr (requires { &HookProbe::onPointerExit; }) {
            own = own || !inheritedPointer(&HookProbe::onPointerExit);
        } else {
            own = true;
        }
        if constexpr (requires { &HookProbe::onPointerDown; }) {
            own = own || !inheritedPointer(&HookProbe::onPointerDown);
        } else {
            own = true;
        }
        if constexpr (requires { &HookProbe::onPointerUp; }) {
            own = own || !inheritedPointer(&HookProbe::onPointerUp);
        } else {
            own = true;
        }
        if constexpr (requires { &HookProbe::onPointerClick; }) {
            own = own || !inheritedPointer(&HookProbe::onPointerClick);
        } else {
            own = true;
        }
        if constexpr (requires { &HookProbe::onDrag; }) {
            own = own || !inheritedPointer(&HookProbe::onDrag);
        } else {
            own = true;
        }
        if constexpr (requires { &HookProbe::onEndDrag; }) {
            own = own || !inheritedPointer(&HookProbe::onEndDrag);
        } else {
            own = true;
        }
        return own;
    }
};

template <class T>
constexpr unsigned frameHooksOf() {
    if constexpr (std::is_final_v<T>) {
        return AllFrameHooks;
    } else {
        return HookProbe<T>::mask();
    }
}

template <class T>
constexpr bool handlesPointerOf() {
    if constexpr (std::is_final_v<T>) {
        return true;
    } else {
        return HookProbe<T>::pointer();
    }
}

}  // namespace detail

// Makes a component that knows which frame and pointer hooks its type overrides.
template <class T, class... Args>
std::unique_ptr<T> makeComponent(Args&&... args) {
    auto made = std::make_unique<T>(std::forward<Args>(args)...);
    made->frameHooks_ = detail::frameHooksOf<T>();
    made->handlesPointer_ = detail::handlesPointerOf<T>();
    return made;
}

}  // namespace rs
