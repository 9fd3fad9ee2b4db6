// Frame timing reports.
#include "platform/window/FrameStats.h"

#include <cstdio>

namespace rs {

// Sums frame times until they reach a second, then averages them over the frames counted, writes
// the report and starts again from zero; until then `report` is left as it was.
bool FrameStats::add(double frame, double logic, double draw, std::string& report) {
    frame_ += frame;
    logic_ += logic;
    draw_ += draw;
    ++frames_;
    if (frame_ < 1.0) {
        return false;
    }
    const double n = frames_;
    char line[160];
    std::snprintf(line, sizeof line,
                  "frame %.2f ms (%.1f fps), logic+physics %.3f ms, draw %.2f ms", frame_ / n * 1e3,
                  n / frame_, logic_ / n * 1e3, draw_ / n * 1e3);
    report = line;
    frame_ = logic_ = draw_ = 0;
    frames_ = 0;
    return true;
}

}  // namespace rs
