// Animator: state timing, end events and the scene's animator stage.
#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"

namespace rs {

// Plays keyframed states on scene objects, one state at a time per Animator. While enabled, an
// Animator is listed in the scene's AnimatorSystem, which advances it once a frame by the
// runtime's delta time. Advancing moves the state's clock, poses the tracks' targets and fires the
// end event once when the length is reached. A state does not loop: it holds its last pose until
// play() is called again.
void AnimatorKey::describe(Describe<AnimatorKey>& d) {
    d.bind("time", &AnimatorKey::time)
        .range(0, 3600)
        .bind("position", &AnimatorKey::position)
        .optional()
        .range(-100000, 100000)
        .bind("rotation", &AnimatorKey::rotation)
        .optional()
        .range(-3600, 3600);
}

void AnimatorTrack::describe(Describe<AnimatorTrack>& d) {
    d.bind("target", &AnimatorTrack::target).bind("keys", &AnimatorTrack::keys).atLeast(1);
}

void AnimatorState::describe(Describe<AnimatorState>& d) {
    d.bind("name", &AnimatorState::name)
        .bind("length", &AnimatorState::length)
        .range(0.001, 3600)
        .bind("onEnd", &AnimatorState::onEnd)
        .optional()
        .bind("tracks", &AnimatorState::tracks)
        .optional();
}

namespace {

Vec3 blend(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void Animator::describe(Describe<Animator>& d) {
    d.bind("states", &Animator::states)
        .atLeast(1)
        .bind("speed", &Animator::speed)
        .optional()
        .range(0, 100)
        .bind("defaultState", &Animator::defaultState)
        .optional()
        .op("Play", &Animator::play)
        .op("SetSpeed", &Animator::setSpeed);
}

void Animator::play(const std::string& state) {
    // The first state with the name wins, and playing the current state restarts it. An unknown
    // name leaves the current state running.
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) {
            current_ = static_cast<int>(i);
            time_ = 0;
            ended_ = false;
            // Posing now shows the state's start without waiting for the next frame.
            pose();
            return;
        }
    }
    log().error("animator on '" + object().path() + "' has no state '" + state + "'");
}

const std::string& Animator::state() const {
    static const std::string none;
    return current_ < 0 ? none : states[static_cast<size_t>(current_)].name;
}

float Animator::normalizedTime() const {
    if (current_ < 0) {
        return 0;
    }
    float length = states[static_cast<size_t>(current_)].length;
    return length > 0 ? static_cast<float>(time_ / length) : 1.0f;
}

void Animator::onEnable() {
    scene().service<AnimatorSystem>().add(*this);
    // Only an animator that has not played yet starts the default state; one enabled again goes on
    // from where it stopped.
    if (current_ < 0 && !defaultState.empty()) {
        play(defaultState);
    }
}

void Animator::onDisable() {
    scene().service<AnimatorSystem>().remove(*this);
}

void Animator::advance(double dt) {
    if (current_ < 0 || ended_) {
        return;
    }
    const AnimatorState& s = states[static_cast<size_t>(current_)];
    // The clock stops exactly at the length: at 1.9 s of a 2 s state, a step of 0.25 s gives 2,
    // not 2.15. A negative speed counts as 0.
    time_ = std::min(time_ + dt * std::max(speed, 0.0f), static_cast<double>(s.length));
    pose();
    if (time_ >= s.length) {
        // Set before the event, because a listener may call play(), which clears the flag for the
        // new state.
        ended_ = true;
        s.onEnd.invoke();
    }
}

void Animator::pose() const {
    const AnimatorState& s = states[static_cast<size_t>(current_)];
    auto t = static_cast<float>(time_);
    for (const AnimatorTrack& track : s.tracks) {
        if (track.target == nullptr || track.keys.empty()) {
            continue;
        }
        const AnimatorKey* from = &track.keys.front();
        const AnimatorKey* to = from;
        // Finds the keys on either side of t, relying on keys in ascending time. With keys at 1
        // and 3 and t = 1.5, the weight is 0.25. Before the first key or past the last, both ends
        // are the same key, the span is 0 and that key's pose is used whole.
        for (const AnimatorKey& key : track.keys) {
            to = &key;
            if (key.time >= t) {
                break;
            }
            from = &key;
        }
        float span = to->time - from->time;
        float w = span > 0 ? std::clamp((t - from->time) / span, 0.0f, 1.0f) : 1.0f;
        track.target->setLocalPosition(blend(from->position, to->position, w));
        // Angles are blended as plain numbers, not by the shortest way: 0 to 720 makes two full
        // turns, and 350 to 10 passes through 180.
        track.target->setLocalRotation(
            Quat::fromEulerDegrees(blend(from->rotation, to->rotation, w)));
    }
}

AnimatorSystem::AnimatorSystem(Scene& scene) : scene_(scene) {
    scene_.addFrameSystem(FrameStage::Animators, *this);
}

AnimatorSystem::~AnimatorSystem() {
    scene_.removeFrameSystem(*this);
}

void AnimatorSystem::add(Animator& animator) {
    animators_.push_back(&animator);
}

void AnimatorSystem::remove(Animator& animator) {
    // The slot is emptied rather than erased, so that indices stay valid if this happens during
    // runFrame(), which drops the empty slots after its loop.
    std::replace(animators_.begin(), animators_.end(), &animator, static_cast<Animator*>(nullptr));
}

void AnimatorSystem::runFrame(Scene& scene) {
    double dt = scene.runtime().deltaTime();
    // By index: an end event may start, stop or add animators.
    for (size_t i = 0; i < animators_.size(); ++i) {
        if (Animator* a = animators_[i]) {
            a->advance(dt);
        }
    }
    std::erase(animators_, nullptr);
}

}  // namespace rs
