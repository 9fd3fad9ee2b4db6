// Animator: named states with lengths, played at a speed, with events at each state's end and
// keyframed tracks that move objects while a state plays.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ActionList.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;

// Where a track's target stands at one moment of its state.
struct AnimatorKey {
    static void describe(Describe<AnimatorKey>& d);

    // Seconds into the state.
    float time = 0;
    // The target's local position and rotation (Euler degrees).
    Vec3 position;
    Vec3 rotation;
};

// Moves one object through its keys, in the order of their times; between two keys the pose is
// blended linearly, before the first and after the last it holds that key's pose.
struct AnimatorTrack {
    static void describe(Describe<AnimatorTrack>& d);

    SceneObject* target = nullptr;
    std::vector<AnimatorKey> keys;
};

struct AnimatorState {
    static void describe(Describe<AnimatorState>& d);

    std::string name;
    // Seconds of scaled time at speed 1.
    float length = 1;
    // Fired once each time the state reaches its end.
    ActionList onEnd;
    std::vector<AnimatorTrack> tracks;
};

// Plays one state at a time; a state runs once and stands at its end. Advanced by the scene's
// AnimatorSystem on the scaled clock, so a paused game pauses its animations.
class Animator : public Component {
public:
    static void describe(Describe<Animator>& d);

    // Plays a state from its start; an unknown name is an error entry and nothing changes.
    void play(const std::string& state);
    // 1 plays as authored, 0 stands still; a negative speed counts as 0.
    void setSpeed(float value) { speed = value; }

    // The state playing or standing at its end; empty before any.
    const std::string& state() const;
    // How far into the state, 0 at its start to 1 at its end.
    float normalizedTime() const;

    std::vector<AnimatorState> states;
    float speed = 1;
    // Played the first time the animator is enabled, when set.
    std::string defaultState;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AnimatorSystem;
    void advance(double dt);
    void pose() const;

    int current_ = -1;
    double time_ = 0;
    bool ended_ = false;
};

// The scene's animators, advanced at the frame's animator stage.
class AnimatorSystem : public FrameSystem {
public:
    explicit AnimatorSystem(Scene& scene);
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    void add(Animator& animator);
    void remove(Animator& animator);
    void runFrame(Scene& scene) override;

private:
    Scene& scene_;
    // A slot of an animator that left during a frame is cleared and dropped after it.
    std::vector<Animator*> animators_;
};

}  // namespace rs
