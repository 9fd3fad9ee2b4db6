// Scene: the object tree of one build index and the frame stages that drive its components.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace rs {

class Runtime;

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

    // Frame stages, in the order the runtime calls them.
    void activate();
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runDueCalls();
    void runLateUpdate();
    void runEndOfFrame();
    void runRemovals();
    void runQuit();
    // Removes every object, with its disable and destroy hooks, as a scene change does.
    void runUnload();

private:
    friend class Component;
    friend class SceneObject;
    friend class ComponentRegistry;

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
        bool done = false;
    };

    void componentAttached(Component& component);
    void componentShown(Component& component);
    void componentHidden(Component& component);
    void startRoutine(Component& owner, Routine routine);
    void stopRoutines(const Component& owner);
    void scheduleCall(Component& owner, std::function<void()> call, double seconds);
    void requestRemoval(SceneObject& object);

    void runStarted(void (Component::*hook)());
    void resumeSlot(RoutineSlot& slot);
    void park(RoutineSlot& slot, Wait wait);
    void dropFinishedRoutines();
    void removeNow(SceneObject& object);
    void forEachComponent(SceneObject& object, const std::function<void(Component&)>& fn);

    Runtime* runtime_;
    int buildIndex_;
    std::string name_;
    std::unique_ptr<SceneObject> root_;
    bool live_ = false;
    Stage stage_ = Stage::Other;

    std::vector<Component*> components_;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    std::vector<ScheduledCall> calls_;
    std::uint64_t callOrder_ = 0;
    std::vector<SceneObject*> removals_;
};

}  // namespace rs
