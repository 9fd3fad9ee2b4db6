// Scene: lifecycle hooks, timed sequences, scheduled calls, copies and end-of-frame removals.
#include "platform/core/Scene.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"

namespace rs {

namespace {
// Frame times are sums of float-ish steps; a wait of 0.1 s must end on the sixth 1/60 s frame.
constexpr double timeEpsilon = 1e-9;
// Room for the walk of a large panel shown or hidden, so even the first one allocates nothing.
constexpr size_t usualWalk = 256;

std::string typeName(const Component& c) {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable != nullptr ? readable : typeid(c).name();
    std::free(readable);
    return name;
}

template <class T>
void eraseOne(std::vector<T*>& list, const T* item) {
    std::erase(list, item);
}
}  // namespace

Scene::Scene(Runtime& runtime, int buildIndex, std::string name)
    : runtime_(&runtime),
      buildIndex_(buildIndex),
      name_(std::move(name)),
      root_(std::make_unique<SceneObject>(*this, std::string{})) {
    walkedComponents_.reserve(usualWalk);
    walkedChildren_.reserve(usualWalk);
}

Scene::~Scene() {
    // Timed sequences hold their component's `this`; end them before the components go.
    routines_.clear();
    // A scene that never ran (a failed build) still drops the tasks posted for its components.
    forEachComponent(*root_, [](Component& c) { c.removed_ = true; });
    runtime_->dropPostsOfRemoved();
    removedObjects_.clear();
    root_.reset();
    while (!services_.empty()) {
        services_.pop_back();
    }
}

void Scene::addFixedStepSystem(FixedStepSystem& system) {
    fixedStepSystems_.push_back(&system);
}

void Scene::removeFixedStepSystem(FixedStepSystem& system) {
    eraseOne(fixedStepSystems_, &system);
}

void Scene::addFrameSystem(FrameStage stage, FrameSystem& system) {
    frameSystems_[static_cast<size_t>(stage)].push_back(&system);
}

void Scene::removeFrameSystem(FrameSystem& system) {
    for (auto& stage : frameSystems_) {
        eraseOne(stage, &system);
    }
}

// By index: a system may add another.
void Scene::runSystemsOf(const std::vector<FrameSystem*>& systems) {
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i]->runFrame(*this);
    }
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
std::vector<SceneObject*> Scene::findObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    std::vector<SceneObject*> open{root_.get()};
    while (!open.empty()) {
        SceneObject* object = open.back();
        open.pop_back();
        if (!object->activeInHierarchy()) {
            continue;
        }
        if (object != root_.get() && object->tag() == tag) {
            found.push_back(object);
        }
        const auto& children = object->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            open.push_back(it->get());
        }
    }
    return found;
}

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
    component.order_ = componentOrder_++;
    components_.push_back(&component);
    if ((component.frameHooks_ & FixedUpdateHook) != 0) {
        hookLists_[FixedUpdateList].push_back(&component);
    }
    if ((component.frameHooks_ & UpdateHook) != 0) {
        hookLists_[UpdateList].push_back(&component);
    }
    if ((component.frameHooks_ & LateUpdateHook) != 0) {
        hookLists_[LateUpdateList].push_back(&component);
    }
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
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
    }
}

void Scene::componentHidden(Component& c) {
    if (c.enabled_ && c.awoken_) {
        c.onDisable();
    }
    stopRoutines(c);
}

// In scene order; by index, since a start may add components, which start in this pass too.
// One that was hidden or disabled again before its turn leaves the queue and rejoins it when it
// is next shown and enabled.
void Scene::runStarts() {
    if (startQueue_.empty()) {
        return;
    }
    std::sort(startQueue_.begin(), startQueue_.end(),
              [](const Component* a, const Component* b) { return a->order_ < b->order_; });
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component& c = *startQueue_[i];
        c.startQueued_ = false;
        if (!c.started_ && !c.removed_ && c.isActiveAndEnabled()) {
            c.started_ = true;
            c.start();
        }
    }
    startQueue_.clear();
}

// By index: a hook may add components, which wait for their Start before their first update.
void Scene::runStarted(HookList list, void (Component::*hook)()) {
    const std::vector<Component*>& components = hookLists_[list];
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (c.started_ && !c.removed_ && c.isActiveAndEnabled()) {
            (c.*hook)();
        }
    }
}

void Scene::runFixedStep(double dt) {
    for (size_t i = 0; i < fixedStepSystems_.size(); ++i) {
        fixedStepSystems_[i]->fixedStep(dt);
    }
    runStarted(FixedUpdateList, &Component::fixedUpdate);
}

void Scene::runUpdate() {
    runStarted(UpdateList, &Component::update);
}

void Scene::runLateUpdate() {
    runStarted(LateUpdateList, &Component::lateUpdate);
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

void Scene::scheduleCall(Component& owner, std::function<void()> call, double seconds,
                         std::string key) {
    calls_.push_back(
        {&owner, std::move(call), runtime_->time() + seconds, callOrder_++, std::move(key)});
}

// Marked done, not erased: a due call may cancel another that falls due in the same frame.
void Scene::cancelCalls(const Component& owner, const std::string& key) {
    for (ScheduledCall& c : calls_) {
        if (c.owner == &owner && c.key == key) {
            c.done = true;
        }
    }
}

// Scheduled calls first, in the order they fall due, then the timed sequences whose wait is
// over. What either starts here waits for the next frame.
void Scene::runDueCalls() {
    if (calls_.empty() && routines_.empty()) {
        return;
    }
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
        if (calls_[i].done) {
            continue;
        }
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
    if (routines_.empty()) {
        return;
    }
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

// Each batch costs what its objects hold, whatever the size of the scene: the hooks run object by
// object, then the timed sequences and calls are looked through once and every parent's children
// once. A hook's own removals (queued meanwhile) make the next batch.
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
        std::vector<SceneObject*> parents;
        for (SceneObject* object : batch) {
            retire(*object);
            parents.push_back(object->parent_);
        }
        std::sort(parents.begin(), parents.end());
        parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
        for (SceneObject* parent : parents) {
            detachRetired(*parent);
        }
        endWorkOfRemoved();
    }
    dropRemovedComponents();
}

// Last object first, as objects made later may lean on those made before. Objects a hook adds
// meanwhile go in the next round.
void Scene::runUnload() {
    auto& roots = root_->children_;
    while (!roots.empty()) {
        for (size_t i = roots.size(); i-- > 0;) {
            if (!roots[i]->retired_) {
                retire(*roots[i]);
            }
        }
        detachRetired(*root_);
    }
    endWorkOfRemoved();
    removals_.clear();
    dropRemovedComponents();
    live_ = false;
}

// Once a removal batch is over: the lists let go of the removed components, tasks posted for
// them are dropped, and only then are the objects freed.
void Scene::dropRemovedComponents() {
    if (removedObjects_.empty()) {
        return;
    }
    auto removed = [](const Component* c) { return c->removed_; };
    std::erase_if(components_, removed);
    for (auto& list : hookLists_) {
        std::erase_if(list, removed);
    }
    std::erase_if(startQueue_, removed);
    runtime_->dropPostsOfRemoved();
    removedObjects_.clear();
}

void Scene::retire(SceneObject& object) {
    object.retired_ = true;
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
    });
}

// The objects wait in removedObjects_ until the batch is over, so what still points into them
// (a queued removal of an object inside) stays valid until then.
void Scene::detachRetired(SceneObject& parent) {
    auto& children = parent.children_;
    size_t kept = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->retired_) {
            removedObjects_.push_back(std::move(children[i]));
        } else {
            children[kept++] = std::move(children[i]);
        }
    }
    children.resize(kept);
}

void Scene::endWorkOfRemoved() {
    for (auto& slot : routines_) {
        slot->stopped = slot->stopped || slot->owner->removed_;
    }
    dropFinishedRoutines();
    std::erase_if(calls_, [](const ScheduledCall& c) { return c.done || c.owner->removed_; });
}

// The copy is built apart from the tree, so copying an object under one of its own children
// never walks into the copy being made.
std::unique_ptr<SceneObject> Scene::copyTree(
    const SceneObject& original, CloneMap& map,
    std::vector<std::pair<Component*, const Component*>>& pairs) {
    auto copy = std::make_unique<SceneObject>(*this, original.name());
    copy->tag_ = original.tag_;
    copy->transform_ = original.transform_;
    copy->active_ = original.active_;
    map.add(&original, copy.get());
    for (const auto& c : original.components_) {
        const TypeInfo* info = runtime_->registry().find(*c);
        if (info == nullptr) {
            runtime_->log().error("copy of '" + original.path() + "': a component of type " +
                                  typeName(*c) +
                                  " cannot be copied (its type is not registered); the copy "
                                  "is made without it");
            continue;
        }
        std::unique_ptr<Component> made = info->create();
        made->object_ = copy.get();
        made->enabled_ = c->enabled_;
        map.add(c.get(), made.get());
        pairs.emplace_back(made.get(), c.get());
        copy->components_.push_back(std::move(made));
    }
    for (const auto& child : original.children_) {
        std::unique_ptr<SceneObject> childCopy = copyTree(*child, map, pairs);
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

SceneObject& Scene::instantiate(const SceneObject& original, SceneObject& parent) {
    CloneMap map;
    std::vector<std::pair<Component*, const Component*>> pairs;
    std::unique_ptr<SceneObject> made = copyTree(original, map, pairs);
    for (auto [copy, from] : pairs) {
        for (const BindingInfo& b : runtime_->registry().find(*from)->bindings) {
            b.copy(copy, from, map);
        }
    }
    SceneObject& copy = *made;
    copy.parent_ = &parent;
    parent.children_.push_back(std::move(made));
    copy.refreshShown(true);
    for (auto [component, from] : pairs) {
        componentAttached(*component);
    }
    return copy;
}

}  // namespace rs
