// Scene: lifecycle hooks, timed sequences, scheduled calls and end-of-frame removals.
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/log/Log.h"

namespace rs {

namespace {
// Frame times are sums of float-ish steps; a wait of 0.1 s must end on the sixth 1/60 s frame.
constexpr double timeEpsilon = 1e-9;
}  // namespace

Scene::Scene(Runtime& runtime, int buildIndex, std::string name)
    : runtime_(&runtime),
      buildIndex_(buildIndex),
      name_(std::move(name)),
      root_(std::make_unique<SceneObject>(*this, std::string{})) {}

Scene::~Scene() {
    // Timed sequences hold their component's `this`; end them before the components go.
    routines_.clear();
}

void Scene::forEachComponent(SceneObject& object, const std::function<void(Component&)>& fn) {
    for (auto& c : object.components_) {
        fn(*c);
    }
    for (auto& child : object.children_) {
        forEachComponent(*child, fn);
    }
}

// Components on hidden objects wait for their first showing before they are woken, so a
// hidden panel's controller starts when the panel is first shown. One that is already awake got
// its hooks when an earlier awake showed its object or added it.
void Scene::activate() {
    live_ = true;
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (!c.awoken_ && !c.removed_ && c.object_->activeInHierarchy()) {
            componentShown(c);
        }
    }
}

void Scene::componentAttached(Component& component) {
    components_.push_back(&component);
    if (live_ && component.object_->activeInHierarchy()) {
        componentShown(component);
    }
}

void Scene::componentShown(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    if (c.enabled_ && c.object_->activeInHierarchy() && !c.removed_) {
        c.onEnable();
        if (!c.started_) {
            c.startQueued_ = true;
        }
    }
}

void Scene::componentHidden(Component& c) {
    if (c.enabled_ && c.awoken_) {
        c.onDisable();
    }
    stopRoutines(c);
}

void Scene::runStarts() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.startQueued_ && !c.started_ && !c.removed_ && c.isActiveAndEnabled()) {
            c.started_ = true;
            c.startQueued_ = false;
            c.start();
        }
    }
}

// By index: a hook may add components, which wait for their Start before their first update.
void Scene::runStarted(void (Component::*hook)()) {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.started_ && !c.removed_ && c.isActiveAndEnabled()) {
            (c.*hook)();
        }
    }
}

void Scene::runFixedUpdate() {
    runStarted(&Component::fixedUpdate);
}

void Scene::runUpdate() {
    runStarted(&Component::update);
}

void Scene::runLateUpdate() {
    runStarted(&Component::lateUpdate);
}

void Scene::runQuit() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        if (c.awoken_ && !c.removed_ && c.isActiveAndEnabled()) {
            c.onApplicationQuit();
        }
    }
}

// A hidden object's sequences would be ended by the hiding anyway; starting one there is refused
// the same way, so nothing runs for an object the player cannot see.
void Scene::startRoutine(Component& owner, Routine routine) {
    if (routine.done()) {
        return;
    }
    if (!owner.object().activeInHierarchy()) {
        runtime_->log().error("a timed sequence was not started: object '" + owner.object().path() +
                              "' is hidden");
        return;
    }
    auto slot = std::make_unique<RoutineSlot>();
    slot->owner = &owner;
    slot->routine = std::move(routine);
    routines_.push_back(std::move(slot));
    // The list may grow while the routine runs (it can start others); the slot itself stays put.
    RoutineSlot* started = routines_.back().get();
    resumeSlot(*started);
}

void Scene::resumeSlot(RoutineSlot& slot) {
    Wait wait = slot.routine.resume();
    park(slot, wait);
}

void Scene::park(RoutineSlot& slot, Wait wait) {
    slot.wait = wait;
    slot.frame = runtime_->frameCount();
    slot.stage = stage_;
    slot.wakeAt = runtime_->time() + wait.seconds;
    if (wait.kind == WaitKind::None) {
        slot.stopped = true;
    }
}

void Scene::stopRoutines(const Component& owner) {
    for (auto& slot : routines_) {
        if (slot->owner == &owner) {
            slot->stopped = true;
        }
    }
}

void Scene::dropFinishedRoutines() {
    std::erase_if(routines_, [](const std::unique_ptr<RoutineSlot>& s) { return s->stopped; });
}

void Scene::scheduleCall(Component& owner, std::function<void()> call, double seconds) {
    calls_.push_back({&owner, std::move(call), runtime_->time() + seconds, callOrder_++});
}

// Scheduled calls first, in the order they fall due, then the timed sequences whose wait is
// over. What either starts here waits for the next frame.
void Scene::runDueCalls() {
    stage_ = Stage::Due;
    double now = runtime_->time() + timeEpsilon;
    std::uint64_t frame = runtime_->frameCount();

    std::vector<size_t> due;
    for (size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].at <= now) {
            due.push_back(i);
        }
    }
    std::sort(due.begin(), due.end(), [this](size_t a, size_t b) {
        return calls_[a].at != calls_[b].at ? calls_[a].at < calls_[b].at
                                            : calls_[a].order < calls_[b].order;
    });
    for (size_t i : due) {
        // Copied out: the call may schedule more, which can reallocate the list.
        std::function<void()> call = std::move(calls_[i].call);
        calls_[i].done = true;
        call();
    }
    std::erase_if(calls_, [](const ScheduledCall& c) { return c.done; });

    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineSlot* slot = routines_[i].get();
        if (slot->stopped || slot->frame >= frame) {
            continue;
        }
        bool ready = (slot->wait.kind == WaitKind::Seconds && slot->wakeAt <= now) ||
                     slot->wait.kind == WaitKind::NextFrame;
        if (ready) {
            resumeSlot(*slot);
        }
    }
    dropFinishedRoutines();
    stage_ = Stage::Other;
}

void Scene::runEndOfFrame() {
    stage_ = Stage::EndOfFrame;
    std::uint64_t frame = runtime_->frameCount();
    size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineSlot* slot = routines_[i].get();
        if (slot->stopped || slot->wait.kind != WaitKind::EndOfFrame) {
            continue;
        }
        if (slot->frame < frame || slot->stage != Stage::EndOfFrame) {
            resumeSlot(*slot);
        }
    }
    dropFinishedRoutines();
    stage_ = Stage::Other;
}

void Scene::requestRemoval(SceneObject& object) {
    if (object.parent_ != nullptr && !object.removalPending_) {
        object.removalPending_ = true;
        removals_.push_back(&object);
    }
}

void Scene::runRemovals() {
    while (!removals_.empty()) {
        std::vector<SceneObject*> batch;
        batch.swap(removals_);
        // A child queued together with its parent goes with the parent.
        std::erase_if(batch, [](SceneObject* o) {
            for (SceneObject* p = o->parent_; p != nullptr; p = p->parent_) {
                if (p->removalPending_) {
                    return true;
                }
            }
            return false;
        });
        for (SceneObject* object : batch) {
            removeNow(*object);
        }
    }
}

void Scene::runUnload() {
    while (!root_->children_.empty()) {
        removeNow(*root_->children_.back());
    }
    removals_.clear();
    live_ = false;
}

void Scene::removeNow(SceneObject& object) {
    forEachComponent(object, [this](Component& c) {
        if (c.removed_) {
            return;
        }
        if (live_ && c.awoken_ && c.isActiveAndEnabled()) {
            c.onDisable();
        }
        if (live_ && c.awoken_) {
            c.onDestroy();
        }
        c.removed_ = true;
        stopRoutines(c);
        for (auto& call : calls_) {
            if (call.owner == &c) {
                call.done = true;
            }
        }
    });
    dropFinishedRoutines();
    std::erase_if(calls_, [](const ScheduledCall& c) { return c.done; });
    std::erase_if(components_, [](const Component* c) { return c->removed_; });
    // Removals of objects inside this subtree that are still queued would dangle.
    std::erase_if(removals_, [&object](SceneObject* o) {
        for (SceneObject* p = o; p != nullptr; p = p->parent_) {
            if (p == &object) {
                return true;
            }
        }
        return false;
    });
    auto& siblings = object.parent_->children_;
    std::erase_if(siblings,
                  [&object](const std::unique_ptr<SceneObject>& o) { return o.get() == &object; });
}

}  // namespace rs
