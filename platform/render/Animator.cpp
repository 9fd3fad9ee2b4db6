// Animator: state timing, end events and the scene's animator stage.
#include "platform/render/Animator.h"

#include <algorithm>

#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"

namespace rs {

void AnimatorState::describe(Describe<AnimatorState>& d) {
    d.bind("name", &AnimatorState::name)
        .bind("length", &AnimatorState::length)
        .range(0.001, 3600)
        .bind("onEnd", &AnimatorState::onEnd)
        .optional();
}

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
    for (size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == state) {
            current_ = static_cast<int>(i);
            time_ = 0;
            ended_ = false;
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
    time_ = std::min(time_ + dt * std::max(speed, 0.0f), static_cast<double>(s.length));
    if (time_ >= s.length) {
        ended_ = true;
        s.onEnd.invoke();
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
