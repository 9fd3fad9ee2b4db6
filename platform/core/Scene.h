// Scene: the object tree of one build index and the frame stages that drive its components.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace rs {

class Runtime;
class CloneMap;

// The stages of a frame, in the order they run. Each stage does the runtime's own work for it
// (none for Input, Animators, PointerEvents and Render), then the frame systems added to that
// stage: first the runtime's (Runtime::addFrameSystem: the controls layer at Input and
// PointerEvents, the window at Render), then the active scene's (Scene::addFrameSystem: the
// scene's animators).
enum class FrameStage {
    Input,
    HandOffs,
    FixedSteps,
    Starts,
    Update,
    DueCalls,
    Animators,
    LateUpdate,
    PointerEvents,
    EndOfFrame,
    Removals,
    StoreIdle,
    Render,
};
inline constexpr std::size_t frameStageCount = static_cast<std::size_t>(FrameStage::Render) + 1;

// Work done once a frame at one stage.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void runFrame(Scene& scene) = 0;
};

// Work done once per fixed step, before the components' fixedUpdate hooks: the physics world,
// trailer joints, trigger volumes.
class FixedStepSystem {
public:
    virtual ~FixedStepSystem() = default;
    // dt is Runtime::fixedDeltaTime of scaled time.
    virtual void fixedStep(double dt) = 0;
};

class Scene {
public:
    Scene(Runtime& runtime, int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Runtime& runtime() const { return *runtime_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    // A scene is built while not live (on the loader thread) and driven once activated.
    bool live() const { return live_; }

    SceneObject& addObject(std::string name) { return root_->addChild(std::move(name)); }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return root_->children(); }
    SceneObject& root() { return *root_; }
    // An object by its path of names from the scene root ("Canvas/Header/ParaText").
    SceneObject* find(std::string_view path) const { return root_->find(path); }

    // The first component of type T that is enabled on a shown object, in scene order.
    template <class T>
    T* findObjectOfType() const {
        for (Component* c : components_) {
            if (!c->removed_ && c->isActiveAndEnabled()) {
                if (auto* t = dynamic_cast<T*>(c)) {
                    return t;
                }
            }
        }
        return nullptr;
    }

    // Every shown object with this tag, in scene order.
    std::vector<SceneObject*> findObjectsWithTag(std::string_view tag) const;
    // Copies an object with its children and components under `parent` (copy-as-child).
    // References inside the copied subtree point at the copies; the copy wakes once complete.
    // A component whose type is not registered cannot be copied: the copy is made without it,
    // with an error entry naming the object and the type.
    SceneObject& instantiate(const SceneObject& original, SceneObject& parent);

    // One T per scene, made as T(Scene&) on first use, destroyed after the scene's objects are
    // removed (the physics world is service<PhysicsWorld>()). Frame thread only.
    template <class T>
    T& service() {
        for (const auto& s : services_) {
            if (s->type == std::type_index(typeid(T))) {
                return static_cast<ServiceSlot<T>&>(*s).value;
            }
        }
        auto made = std::make_unique<ServiceSlot<T>>(*this);
        T& value = made->value;
        services_.push_back(std::move(made));
        return value;
    }

    // Run every fixed step, in the order added, before the components' fixedUpdate hooks.
    void addFixedStepSystem(FixedStepSystem& system);
    void removeFixedStepSystem(FixedStepSystem& system);
    // Run once a frame at `stage`, after the runtime's own systems of that stage.
    void addFrameSystem(FrameStage stage, FrameSystem& system);
    void removeFrameSystem(FrameSystem& system);

    // Frame stages, in the order the runtime calls them.
    void activate();
    void runFixedStep(double dt);
    void runStarts();
    void runUpdate();
    void runDueCalls();
    void runLateUpdate();
    void runEndOfFrame();
    void runRemovals();
    void runFrameSystems(FrameStage stage) {
        if (!frameSystems_[static_cast<std::size_t>(stage)].empty()) {
            runSystemsOf(frameSystems_[static_cast<std::size_t>(stage)]);
        }
    }
    void runQuit();
    // Removes every object, with its disable and destroy hooks, as a scene change does.
    void runUnload();

private:
    friend class Component;
    friend class SceneObject;

    enum class Stage { Other, Due, EndOfFrame };

    struct RoutineSlot {
        Component* owner;
        Routine routine;
        Wait wait;
        double wakeAt = 0;
        std::uint64_t frame = 0;
        Stage stage = Stage::Other;
        bool stopped = false;
    };

    struct ScheduledCall {
        Component* owner;
        std::function<void()> call;
        double at;
        std::uint64_t order;
        std::string key;
        bool done = false;
    };

    struct ServiceBase {
        explicit ServiceBase(std::type_index t) : type(t) {}
        virtual ~ServiceBase() = default;
        std::type_index type;
    };
    template <class T>
    struct ServiceSlot : ServiceBase {
        explicit ServiceSlot(Scene& scene) : ServiceBase(typeid(T)), value(scene) {}
        T value;
    };

    // The components that override one frame hook, in scene order.
    enum HookList { FixedUpdateList, UpdateList, LateUpdateList, hookListCount };

    void componentAttached(Component& component);
    void componentShown(Component& component);
    void componentHidden(Component& component);
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    void scheduleCall(Component& owner, std::function<void()> call, double seconds,
                      std::string key);
    void cancelCalls(const Component& owner, const std::string& key);
    void requestRemoval(SceneObject& object);

    void runStarted(HookList list, void (Component::*hook)());
    void runSystemsOf(const std::vector<FrameSystem*>& systems);
    void resumeSlot(RoutineSlot& slot);
    void park(RoutineSlot& slot, Wait wait);
    void dropFinishedRoutines();
    // Runs the removal hooks of every component of the subtree, once.
    void retire(SceneObject& object);
    // Moves the retired children of `parent` out of the tree, in one pass over them.
    void detachRetired(SceneObject& parent);
    // Ends the timed sequences and scheduled calls of removed components.
    void endWorkOfRemoved();
    void dropRemovedComponents();
    void forEachComponent(SceneObject& object, const std::function<void(Component&)>& fn);
    std::unique_ptr<SceneObject> copyTree(
        const SceneObject& original, CloneMap& map,
        std::vector<std::pair<Component*, const Component*>>& pairs);

    Runtime* runtime_;
    int buildIndex_;
    std::string name_;
    // Services outlive the objects: a component may leave its service in its removal hooks.
    std::vector<std::unique_ptr<ServiceBase>> services_;
    std::unique_ptr<SceneObject> root_;
    bool live_ = false;
    Stage stage_ = Stage::Other;

    std::vector<Component*> components_;
    std::array<std::vector<Component*>, hookListCount> hookLists_;
    std::vector<Component*> startQueue_;
    unsigned long long componentOrder_ = 0;
    // Removed objects wait here until every list that points into them has let go.
    std::vector<std::unique_ptr<SceneObject>> removedObjects_;

    std::vector<FixedStepSystem*> fixedStepSystems_;
    std::array<std::vector<FrameSystem*>, frameStageCount> frameSystems_;

    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    std::vector<ScheduledCall> calls_;
    std::uint64_t callOrder_ = 0;
    std::vector<SceneObject*> removals_;
    // What a show or hide walks (SceneObject::setVisibleFromParents), reused from walk to walk.
    std::vector<Component*> walkedComponents_;
    std::vector<SceneObject*> walkedChildren_;
};

}  // namespace rs
