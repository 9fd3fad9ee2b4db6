// Window frames: what the window's loop does each frame with what its input asked and the time
// since the last frame, apart from SDL and GL.
#pragma once

#include <functional>

#include "platform/window/SdlInput.h"

namespace rs {

class Runtime;

class WindowFrames {
public:
    // `now`: a steady clock in seconds; `toggleFullscreen`: the window's own switch.
    WindowFrames(Runtime& runtime, std::function<double()> now,
                 std::function<void()> toggleFullscreen);

    // Acts on a frame's requests: fullscreen switched, the scene paused as its pause button
    // would be (not the garage, which has none, nor a scene under a full-screen advert). False
    // when the window asked to quit, and nothing else is done.
    bool takeRequests(const WindowRequests& requests);
    // Steps the game by the time since the last step; a long stall (a dragged window, a
    // breakpoint) counts as a tenth of a second, so the game does not leap ahead after it.
    void step();

private:
    Runtime& runtime_;
    std::function<double()> now_;
    std::function<void()> toggleFullscreen_;
    double last_;
};

}  // namespace rs
