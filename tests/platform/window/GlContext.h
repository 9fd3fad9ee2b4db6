// One hidden window with a GL context for a whole test program, on an X server of its own and
// Mesa's software renderer, so the pictures are the same on every machine.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/window/GameWindow.h"
#include "tests/support/VirtualDisplay.h"

namespace rs::test {

class GlContext {
public:
    static GlContext& get() {
        static GlContext context;
        return context;
    }
    bool ready() const { return ready_; }
    // Hidden, 64 x 64 pixels.
    GameWindow& window() { return window_; }
    const std::string& why() const { return why_; }

private:
    GlContext() {
        if (!display_.start(why_)) {
            return;
        }
        display_.use();
        WindowOptions options;
        options.width = 64;
        options.height = 64;
        options.hidden = true;
        options.vsync = false;
        if (!window_.open(options, why_)) {
            why_ = "no GL driver: " + why_;
            return;
        }
        ready_ = true;
    }

    // The display outlives the window drawn on it.
    VirtualDisplay display_;
    GameWindow window_;
    bool ready_ = false;
    std::string why_;
};

}  // namespace rs::test
