// Component: behaviour attached to a scene object, driven by the frame loop's lifecycle hooks.
#pragma once

#include <functional>

#include "platform/core/Routine.h"

namespace rs {

class SceneObject;
class Scene;
class Runtime;
class Log;
class PrefStore;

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

    // Starts a timed sequence owned by this component: it runs at once up to its first wait.
    void startRoutine(Routine routine);
    // Ends every timed sequence of this component (not its scheduled calls).
    void stopAllRoutines();

    // Runs op on this component after `seconds` of scaled time; ends only with the object.
    template <class T>
    void schedule(void (T::*op)(), double seconds) {
        T* self = static_cast<T*>(this);
        scheduleCall([self, op] { (self->*op)(); }, seconds);
    }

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

private:
    friend class Scene;
    friend class SceneObject;
    friend class ComponentRegistry;
    void scheduleCall(std::function<void()> call, double seconds);

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool removed_ = false;
};

}  // namespace rs
