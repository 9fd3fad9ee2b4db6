// Window frames: requests, pauses and the clamped time step of the window's loop.
#include "platform/window/WindowFrames.h"

#include <algorithm>

#include "platform/core/PauseTarget.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace rs {

namespace {
// Passes window requests on to the runtime and steps it by the measured time between calls, cut to
// this many seconds.
constexpr double longestStep = 0.1;
}  // namespace

// last_ is read through the member now_, which must stay declared before it, as the parameter has
// been moved from by then.
WindowFrames::WindowFrames(Runtime& runtime, std::function<double()> now,
                           std::function<void()> toggleFullscreen)
    : runtime_(runtime),
      now_(std::move(now)),
      toggleFullscreen_(std::move(toggleFullscreen)),
      last_(now_()) {}

bool WindowFrames::takeRequests(const WindowRequests& requests) {
    if (requests.quit) {
        return false;
    }
    if (requests.toggleFullscreen) {
        toggleFullscreen_();
    }
    if (requests.pause && !runtime_.sceneHeld()) {
        if (Scene* scene = runtime_.activeScene()) {
            if (auto* target = scene->findObjectOfType<PauseTarget>()) {
                target->pauseGame();
            }
        }
    }
    return true;
}

void WindowFrames::step() {
    const double now = now_();
    const double dt = std::clamp(now - last_, 0.0, longestStep);
    // Takes the real time, not the clamped one: after a 3 s stall the game steps 0.1 s and the
    // other 2.9 s are dropped.
    last_ = now;
    runtime_.step(dt);
}

}  // namespace rs
