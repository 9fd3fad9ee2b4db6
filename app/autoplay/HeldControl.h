// Held control: a pedal or button the bot keeps pressed across frames, through the controls
// layer, on screen where it answers and else on its key.
#pragma once

#include <string>
#include <string_view>

namespace rs {

class Controls;

class HeldControl {
public:
    HeldControl() = default;
    // `path` may be empty (nothing on screen); `key` is one of the controls layer's key names.
    HeldControl(std::string path, std::string_view key) : path_(std::move(path)), key_(key) {}

    void set(Controls& controls, bool down);
    // Worked in pulses: over a run of frames it is down for `share` of them.
    void pulse(Controls& controls, float share);
    bool down() const { return by_ != By::Nothing; }

private:
    enum class By { Nothing, Path, Key };

    std::string path_;
    std::string_view key_;
    By by_ = By::Nothing;
    float owed_ = 0;
};

}  // namespace rs
