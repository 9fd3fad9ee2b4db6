// Runtime: the frame loop, the game clock, scene loading and the services every component reaches.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <typeindex>

#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace rs {

class Log;
class PrefStore;
class NumberFormat;
class AssetLibrary;
class ComponentRegistry;
class AudioMixer;
class QualitySettings;
class Controls;

// The engine services, owned by whoever builds the runtime (the game or a test).
struct Services {
    Log& log;
    PrefStore& prefs;
    NumberFormat& numbers;
    AssetLibrary& assets;
    ComponentRegistry& registry;
    AudioMixer& audio;
    QualitySettings& quality;
    Controls& controls;
};

// Progress of a scene build, reported from the loader thread.
class SceneLoad {
public:
    explicit SceneLoad(int buildIndex) : buildIndex_(buildIndex) {}
    int buildIndex() const { return buildIndex_; }
    // 0 to 0.9 while building; 1 once the scene is active.
    float progress() const { return progress_.load(); }
    bool isDone() const { return progress_.load() >= 1.0f; }
    void reportProgress(float p) { progress_.store(p < 0.9f ? p : 0.9f); }

private:
    friend class Runtime;
    int buildIndex_;
    std::atomic<float> progress_{0};
};

// Builds one scene's objects. Runs on the loader thread, in a scene that is not live yet;
// returns false with a message naming what is wrong, and the scene is then not started.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual bool build(Scene& scene, SceneLoad& load, std::string& error) = 0;
};

// The frame loop. A frame runs the stages of FrameStage in order:
//   Input          the runtime's frame systems of this stage (the controls layer samples devices)
//   HandOffs       tasks posted from other threads since the last frame
//   FixedSteps     0 to maxFixedSteps fixed steps of fixedDeltaTime scaled seconds (none at
//                  time scale 0); each runs the scene's fixed-step systems in the order added
//                  (physics, which delivers trigger enter/stay/exit itself), then fixedUpdate
//   Starts         pending Starts
//   Update         update hooks
//   DueCalls       due scheduled calls and timed-sequence waits
//   Animators      the scene's animator system
//   LateUpdate     lateUpdate hooks
//   PointerEvents  the controls layer delivers pointer and widget events
//   EndOfFrame     end-of-frame waits
//   Removals       objects removed during the frame go, with their hooks
//   StoreIdle      the store's idle point
//   Render         the window draws
// A scene whose build finished is activated before all of these. Every stage ends with the
// frame systems added to it, the runtime's (addFrameSystem) before the scene's.
class Runtime {
public:
    static constexpr double fixedDeltaTime = 0.02;
    // A frame longer than this many fixed steps drops the rest of its scaled time (one log
    // entry per stall), so a slow frame cannot make the next one slower still.
    static constexpr int maxFixedSteps = 8;

    explicit Runtime(Services services);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Log& log() const { return services_.log; }
    PrefStore& prefs() const { return services_.prefs; }
    NumberFormat& numbers() const { return services_.numbers; }
    AssetLibrary& assets() const { return services_.assets; }
    ComponentRegistry& registry() const { return services_.registry; }
    AudioMixer& audio() const { return services_.audio; }
    QualitySettings& quality() const { return services_.quality; }
    // Keys, touches and the named inputs this frame, and the way to press controls.
    Controls& controls() const { return services_.controls; }
    // The run's one generator: seeded from the command line, so a run repeats exactly.
    Random& random() { return random_; }

    // Services that live for the process and that a test may replace (the advert network):
    // registered by type by whoever owns them, found by type by the scenes' components. The
    // owner keeps the service alive while it is registered and withdraws it before it goes.
    template <class T>
    void provide(T& service) {
        processServices_[std::type_index(typeid(T))] = &service;
    }
    template <class T>
    void withdraw() {
        processServices_.erase(std::type_index(typeid(T)));
    }
    // The registered T, or nullptr when there is none.
    template <class T>
    T* service() const {
        auto it = processServices_.find(std::type_index(typeid(T)));
        return it == processServices_.end() ? nullptr : static_cast<T*>(it->second);
    }

    void addScene(int buildIndex, std::string name, std::unique_ptr<SceneSource> source);
    // Builds and activates a scene at once, as the first scene is started; false with the
    // reason when it cannot be built.
    bool loadScene(int buildIndex, std::string& error);
    // Builds a scene and drops it unstarted: a scene file that cannot be built is known when the
    // game starts, not when the player first asks for it. False with the reason.
    bool checkScene(int buildIndex, std::string& error);
    // loadScene of `buildIndex` while `checked` is checked on a thread of its own, so the start
    // waits only for the longer of the two builds; the scene starts only if both build (the
    // checked scene's fault is the one reported when both fail).
    bool loadSceneChecking(int buildIndex, int checked, std::string& error);
    // Builds a scene on the loader thread while the current one runs on, and activates it at
    // the start of the first frame after it is built, which ends the current scene.
    std::shared_ptr<SceneLoad> loadSceneAsync(int buildIndex);
    Scene* activeScene() const { return scene_.get(); }
    // Scenes activated so far: a new value means a new active scene, even at an old address.
    std::uint64_t activations() const { return activations_; }

    // One frame of `dt` unscaled seconds.
    void step(double dt);
    // Quit hooks of the active scene, then the store is written to disk.
    void quit();

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    double time() const { return time_; }
    double deltaTime() const { return deltaTime_; }
    double unscaledTime() const { return unscaledTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    std::uint64_t frameCount() const { return frame_; }

    // Runs `task` on the frame thread at the start of the next frame, unless `owner` is removed
    // from its scene before then (a scene change removes every object): then it is dropped.
    // Callable from any thread while the owner exists; a worker that may outlive its owner is
    // stopped or detached from it in the owner's onDestroy.
    void post(const Component& owner, std::function<void()> task);

    // A full-screen overlay (an advert) holds the scene: while held, a frame runs only the
    // runtime's own systems of the input, pointer-event and render stages and the store's idle
    // point. The scene gets no hooks, fixed steps, timers or hand-offs, no built scene is
    // activated, and game time stands still; the time scale keeps its value.
    void holdScene(bool held) { sceneHeld_ = held; }
    bool sceneHeld() const { return sceneHeld_; }

    // Ends the run after this frame (a scene that cannot be started); the reason is shown.
    void requestStop(std::string reason);
    const std::optional<std::string>& stopReason() const { return stopReason_; }

    // A headless run steps frames as fast as it can, so a scene build on the loader thread would
    // end after however many frames the machine happened to run meanwhile. With this set, a frame
    // waits for the build in flight, and a run plays the same way every time.
    void setFramesWaitForLoads(bool wait) { framesWaitForLoads_ = wait; }
    // A scene loaded in the background takes over no sooner than this many frames after its load
    // began, so a player's window shows the loading screen long enough to see its bar fill
    // (0, the default: as soon as it is built).
    void setLoadingFrames(std::uint64_t frames) { loadingFrames_ = frames; }
    std::uint64_t loadingFrames() const { return loadingFrames_; }

    // Runs `system` once a frame at `stage`, for whichever scene is active, before the scene's
    // own systems of that stage. The owner removes it before it goes.
    void addFrameSystem(FrameStage stage, FrameSystem& system);
    void removeFrameSystem(FrameSystem& system);

private:
    friend class Scene;

    struct Posted {
        const Component* owner;
        std::function<void()> task;
    };
    struct PendingLoad {
        std::shared_ptr<SceneLoad> load;
        std::uint64_t startFrame = 0;
        std::unique_ptr<Scene> scene;
        std::string error;
        bool ok = false;
        std::atomic<bool> built{false};
        std::thread worker;
    };
    struct Entry {
        std::string name;
        std::shared_ptr<SceneSource> source;
    };

    void drainPosted();
    // Called by a scene before it frees removed components.
    void dropPostsOfRemoved();
    void runFixedSteps(Scene& scene);
    void runSystems(FrameStage stage, Scene& scene);
    void runOwnSystems(FrameStage stage, Scene& scene);
    void runHeldFrame();
    void activateBuiltScenes();
    bool refusedInFrame(int buildIndex, std::string& error) const;
    // Builds a scene unstarted (on any thread: every scene is built apart from the others).
    std::unique_ptr<Scene> buildScene(int buildIndex, SceneLoad& load, std::string& error);
    void activate(std::unique_ptr<Scene> scene, SceneLoad* load);

    Services services_;
    Random random_;
    std::map<std::type_index, void*> processServices_;
    std::map<int, Entry> scenes_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<PendingLoad>> loads_;

    std::mutex postedMutex_;
    std::vector<Posted> posted_;
    // Set with the first task of a frame, so a frame with none takes no lock.
    std::atomic<bool> anyPosted_{false};
    std::vector<Posted> running_;
    std::array<std::vector<FrameSystem*>, frameStageCount> frameSystems_;

    float timeScale_ = 1;
    double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0;
    double fixedAccumulator_ = 0;
    std::uint64_t frame_ = 0;
    std::optional<std::string> stopReason_;
    bool framesWaitForLoads_ = false;
    std::uint64_t activations_ = 0;
    std::uint64_t loadingFrames_ = 0;
    bool inFrame_ = false;
    bool sceneHeld_ = false;
    // Inside a run of frames that dropped time; logged once when it begins.
    bool stalled_ = false;
};

}  // namespace rs
