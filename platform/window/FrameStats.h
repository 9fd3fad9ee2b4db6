// Frame timing summed over a second: the whole frame, the game's logic and physics, the drawing.
#pragma once

#include <string>

namespace rs {

class FrameStats {
public:
    // Adds one frame's times in seconds; returns a report line once a second has gone by.
    bool add(double frame, double logic, double draw, std::string& report);

private:
    double frame_ = 0, logic_ = 0, draw_ = 0;
    int frames_ = 0;
};

}  // namespace rs
