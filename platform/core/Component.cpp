// Component: the hooks' plumbing into the scene's frame stages.
#include "platform/core/Component.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace rs {

// Passes a component's requests up through its object to the scene and runtime, so object_ must be
// set before these calls. Routines and delayed calls go to the scene with this component as their
// owner; setEnabled alone keeps state here.
Scene& Component::scene() const {
    return object_->scene();
}

Runtime& Component::runtime() const {
    return scene().runtime();
}

PrefStore& Component::prefs() const {
    return runtime().prefs();
}

Log& Component::log() const {
    return runtime().log();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy();
}

bool Component::removed() const {
    return removed_ || object_->removalPending();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    // Read before the flag changes, since isActiveAndEnabled() depends on it.
    bool wasRunning = isActiveAndEnabled();
    enabled_ = enabled;
    // The new flag is kept even when no hook may run.
    if (!scene().live() || removed_) {
        return;
    }
    // Under a hidden object neither branch runs: wasRunning is false and isActiveAndEnabled()
    // stays false.
    if (wasRunning && !enabled) {
        onDisable();
    } else if (!wasRunning && isActiveAndEnabled()) {
        scene().componentShown(*this);
    }
}

void Component::startRoutine(Routine routine) {
    scene().startRoutine(*this, std::move(routine));
}

void Component::stopAllRoutines() {
    scene().stopRoutines(*this);
}

void Component::scheduleCall(std::function<void()> call, double seconds, std::string key) {
    scene().scheduleCall(*this, std::move(call), seconds, std::move(key));
}

void Component::cancelCalls(const std::string& key) {
    scene().cancelCalls(*this, key);
}

}  // namespace rs
