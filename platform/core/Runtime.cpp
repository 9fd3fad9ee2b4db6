// Runtime: one frame in the order the game relies on, and scene builds on a loader thread.
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/log/Log.h"
#include "platform/store/PrefStore.h"

namespace rs {

namespace {
// A 0.02 s step must fire on the frame where the accumulated scaled time reaches it.
constexpr double stepEpsilon = 1e-9;
}  // namespace

Runtime::Runtime(Services services) : services_(services) {}

// Workers are joined before anything is freed, as each one writes into the PendingLoad and the
// Scene that loads_ owns, and destroying a joinable std::thread ends the process.
Runtime::~Runtime() {
    for (auto& pending : loads_) {
        if (pending->worker.joinable()) {
            pending->worker.join();
        }
    }
    if (scene_) {
        scene_->runUnload();
    }
    // The scenes go while the hand-off queue they drop their tasks from still exists.
    scene_.reset();
    // Cleared here rather than by member destruction: a scene that was built but not activated
    // also drops its tasks as it goes, and postedMutex_ and posted_, declared after loads_, would
    // already be destroyed by then.
    loads_.clear();
}

void Runtime::addScene(int buildIndex, std::string name, std::unique_ptr<SceneSource> source) {
    // An index added twice keeps the later entry. The source becomes a shared_ptr here, so a
    // loader thread still building from the earlier one keeps it alive.
    scenes_[buildIndex] = Entry{std::move(name), std::move(source)};
}

bool Runtime::loadScene(int buildIndex, std::string& error) {
    if (refusedInFrame(buildIndex, error)) {
        return false;
    }
    SceneLoad load(buildIndex);
    std::unique_ptr<Scene> scene = buildScene(buildIndex, load, error);
    if (scene == nullptr) {
        return false;
    }
    activate(std::move(scene), &load);
    return true;
}

bool Runtime::checkScene(int buildIndex, std::string& error) {
    SceneLoad load(buildIndex);
    return buildScene(buildIndex, load, error) != nullptr;
}

bool Runtime::loadSceneChecking(int buildIndex, int checked, std::string& error) {
    if (refusedInFrame(buildIndex, error)) {
        return false;
    }
    std::string checkError;
    bool checkedOk = false;
    // The checker writes to locals of this call, so it is joined on every path before they are
    // read or go out of scope. Both threads look up scenes_ without a lock, so no scene may be
    // added meanwhile.
    std::thread checker([&] { checkedOk = checkScene(checked, checkError); });
    SceneLoad load(buildIndex);
    std::unique_ptr<Scene> scene = buildScene(buildIndex, load, error);
    checker.join();
    if (!checkedOk) {
        error = checkError;
        return false;
    }
    if (scene == nullptr) {
        return false;
    }
    activate(std::move(scene), &load);
    return true;
}

// Inside a frame the running scene is the caller's own: replacing it would pull the scene out
// from under the hook that asked.
bool Runtime::refusedInFrame(int buildIndex, std::string& error) const {
    if (inFrame_) {
        error = "scene " + std::to_string(buildIndex) +
                " cannot be started inside a frame; a running game changes scene with "
                "loadSceneAsync";
    }
    return inFrame_;
}

std::unique_ptr<Scene> Runtime::buildScene(int buildIndex, SceneLoad& load, std::string& error) {
    auto it = scenes_.find(buildIndex);
    if (it == scenes_.end()) {
        error = "no scene has build index " + std::to_string(buildIndex);
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(*this, buildIndex, it->second.name);
    if (!it->second.source->build(*scene, load, error)) {
        return nullptr;
    }
    return scene;
}

// An unknown index is not reported to the caller: it is queued as already built with ok false, so
// activateBuiltScenes stops the run over it in its turn. The progress of a failed load never
// reaches 1.
std::shared_ptr<SceneLoad> Runtime::loadSceneAsync(int buildIndex) {
    auto pending = std::make_unique<PendingLoad>();
    pending->load = std::make_shared<SceneLoad>(buildIndex);
    pending->startFrame = frame_;
    auto it = scenes_.find(buildIndex);
    if (it == scenes_.end()) {
        pending->error = "no scene has build index " + std::to_string(buildIndex);
        pending->built = true;
    } else {
        pending->scene = std::make_unique<Scene>(*this, buildIndex, it->second.name);
        // The raw pointer stays good while loads_ grows or shifts, since the vector moves only the
        // owning pointers and not the PendingLoad itself.
        PendingLoad* p = pending.get();
        std::shared_ptr<SceneSource> source = it->second.source;
        pending->worker = std::thread([p, source] {
            p->ok = source->build(*p->scene, *p->load, p->error);
            // Set last: a frame that reads built as true also sees the finished scene, ok and
            // error.
            p->built = true;
        });
    }
    std::shared_ptr<SceneLoad> handle = pending->load;
    loads_.push_back(std::move(pending));
    return handle;
}

void Runtime::activateBuiltScenes() {
    if (framesWaitForLoads_) {
        for (auto& pending : loads_) {
            if (pending->worker.joinable()) {
                pending->worker.join();
            }
        }
    }
    // Only the front is examined, so scenes take over in the order they were asked for and a slow
    // build holds back those behind it. With loadingFrames_ at 30, a load begun in frame 100 is
    // activated in frame 130 at the earliest.
    while (!loads_.empty() && loads_.front()->built &&
           frame_ - loads_.front()->startFrame >= loadingFrames_) {
        // Taken off the list before activation, because the new scene's awake hooks may call
        // loadSceneAsync and reallocate loads_.
        std::unique_ptr<PendingLoad> pending = std::move(loads_.front());
        loads_.erase(loads_.begin());
        if (pending->worker.joinable()) {
            pending->worker.join();
        }
        if (!pending->ok) {
            log().error(pending->error);
            requestStop("scene " + std::to_string(pending->load->buildIndex()) +
                        " could not be started: " + pending->error);
            continue;
        }
        activate(std::move(pending->scene), pending->load.get());
    }
}

// The old scene runs its last hooks and is freed before the store commits and the new scene's
// first awake runs. The count and the progress are updated before that awake, so its hooks already
// see the load as done.
void Runtime::activate(std::unique_ptr<Scene> scene, SceneLoad* load) {
    if (scene_) {
        scene_->runUnload();
        scene_.reset();
    }
    prefs().commit();
    scene_ = std::move(scene);
    ++activations_;
    if (load != nullptr) {
        load->progress_.store(1.0f);
    }
    scene_->activate();
}

void Runtime::post(const Component& owner, std::function<void()> task) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back({&owner, std::move(task)});
    anyPosted_.store(true, std::memory_order_release);
}

// A null owner marks the task as dropped, and drainPosted skips it. This reads removed_ through
// the owner, so it must run before the components are freed.
void Runtime::dropPostsOfRemoved() {
    std::lock_guard lock(postedMutex_);
    for (Posted& p : posted_) {
        if (p.owner != nullptr && p.owner->removed_) {
            p.owner = nullptr;
        }
    }
}

// The two lists trade places, so a steady stream of tasks reuses their storage.
void Runtime::drainPosted() {
    if (!anyPosted_.load(std::memory_order_acquire)) {
        return;
    }
    {
        // The lock covers only the swap. A task may itself call post, which would deadlock if the
        // mutex were still held; what it posts lands in posted_ and runs next frame.
        std::lock_guard lock(postedMutex_);
        running_.swap(posted_);
        anyPosted_.store(false, std::memory_order_relaxed);
    }
    for (Posted& p : running_) {
        if (p.owner != nullptr) {
            p.task();
        }
    }
    running_.clear();
}

void Runtime::addFrameSystem(FrameStage stage, FrameSystem& system) {
    frameSystems_[static_cast<size_t>(stage)].push_back(&system);
}

void Runtime::removeFrameSystem(FrameSystem& system) {
    for (auto& stage : frameSystems_) {
        std::erase(stage, &system);
    }
}

void Runtime::runSystems(FrameStage stage, Scene& scene) {
    runOwnSystems(stage, scene);
    scene.runFrameSystems(stage);
}

void Runtime::runOwnSystems(FrameStage stage, Scene& scene) {
    auto& systems = frameSystems_[static_cast<size_t>(stage)];
    // By index, since a system may add another to this stage; the added one runs in the same pass.
    for (size_t i = 0; i < systems.size(); ++i) {
        systems[i]->runFrame(scene);
    }
}

// The overlay still takes the player's input and is drawn; the scene beneath stands still.
void Runtime::runHeldFrame() {
    if (scene_) {
        runOwnSystems(FrameStage::Input, *scene_);
        runOwnSystems(FrameStage::PointerEvents, *scene_);
    }
    prefs().idle(unscaledTime_);
    if (scene_) {
        runOwnSystems(FrameStage::Render, *scene_);
    }
}

void Runtime::runFixedSteps(Scene& scene) {
    // The remainder carries over: with frames of 0.05 s, the first runs two steps and keeps 0.01,
    // and the second has 0.06 and runs three.
    fixedAccumulator_ += deltaTime_;
    int steps = 0;
    while (fixedAccumulator_ + stepEpsilon >= fixedDeltaTime && steps < maxFixedSteps) {
        fixedAccumulator_ -= fixedDeltaTime;
        scene.runFixedStep(fixedDeltaTime);
        ++steps;
    }
    // True only if a whole step is still owed after the cap. A frame of 0.5 s runs 8 steps (0.16
    // s) and drops 0.34 s; one of 0.17 s also runs 8 but carries its 0.01 s on.
    bool dropping = fixedAccumulator_ + stepEpsilon >= fixedDeltaTime;
    if (dropping && !stalled_) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "a long frame: %d fixed steps run, %.3f s of game time dropped", steps,
                      fixedAccumulator_);
        log().info(text);
    }
    if (dropping) {
        fixedAccumulator_ = 0;
    }
    stalled_ = dropping;
}

void Runtime::requestStop(std::string reason) {
    // The first reason is kept; later requests change nothing.
    if (!stopReason_) {
        stopReason_ = std::move(reason);
    }
}

void Runtime::step(double dt) {
    inFrame_ = true;
    ++frame_;
    unscaledDeltaTime_ = dt;
    unscaledTime_ += dt;
    // A held frame still counts in frame_ and unscaled time, so loadingFrames_ runs down under an
    // overlay.
    if (sceneHeld_) {
        deltaTime_ = 0;
        runHeldFrame();
        inFrame_ = false;
        return;
    }
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;

    // Comes before the reference to the scene is taken: nothing later in the frame replaces
    // scene_, so the reference holds to the end.
    activateBuiltScenes();
    if (!scene_) {
        drainPosted();
        prefs().idle(unscaledTime_);
        inFrame_ = false;
        return;
    }
    Scene& scene = *scene_;
    runSystems(FrameStage::Input, scene);
    drainPosted();
    runSystems(FrameStage::HandOffs, scene);
    runFixedSteps(scene);
    runSystems(FrameStage::FixedSteps, scene);
    // Starts follow the fixed steps, so a new component gets its first update in this frame but
    // its first fixedUpdate in the next one at the earliest.
    scene.runStarts();
    runSystems(FrameStage::Starts, scene);
    scene.runUpdate();
    runSystems(FrameStage::Update, scene);
    scene.runDueCalls();
    runSystems(FrameStage::DueCalls, scene);
    runSystems(FrameStage::Animators, scene);
    scene.runLateUpdate();
    runSystems(FrameStage::LateUpdate, scene);
    runSystems(FrameStage::PointerEvents, scene);
    scene.runEndOfFrame();
    runSystems(FrameStage::EndOfFrame, scene);
    // An object queued for removal earlier in the frame keeps its hooks until here. The store's
    // idle point follows, so it comes after whatever onDestroy wrote.
    scene.runRemovals();
    runSystems(FrameStage::Removals, scene);
    prefs().idle(unscaledTime_);
    runSystems(FrameStage::StoreIdle, scene);
    runSystems(FrameStage::Render, scene);
    inFrame_ = false;
}

void Runtime::quit() {
    // Quit hooks run before the flush so that what they store reaches the disk. The scene stays
    // loaded; the destructor unloads it.
    if (scene_) {
        scene_->runQuit();
    }
    prefs().flush();
}

}  // namespace rs
