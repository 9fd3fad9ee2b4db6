// Input state: one change per key and touch per frame, moves summed, touches in order of touching.
#include "platform/input/InputState.h"

#include <algorithm>
#include <cmath>

namespace rs {

// Gathers device events between frames and turns them into a steady per-frame picture of keys,
// touches, axes and wheel. Events wait in pending queues until latchAll, which clears the last
// frame's one-frame flags and then offers the waiting events in order. A take function either
// consumes an event or returns false, and a refused event stays queued for the next latch. A
// repeat of the state already held is consumed without effect. A press and release queued together
// thus show as pressed in one frame and released in the next.
bool InputState::Switch::take(bool down) {
    if (down == held) {
        return true;
    }
    if (changed) {
        return false;
    }
    held = down;
    (down ? pressed : released) = true;
    changed = true;
    return true;
}

void InputState::setAxis(Axis axis, float value) {
    // An input of 3.5 is stored as 1. NaN has to become 0 because it compares unequal to itself,
    // so latch() would find the axes changed in every frame.
    pendingAxes_[static_cast<size_t>(axis)] =
        std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
}

void InputState::key(std::string_view name, bool down) {
    pendingKeys_.push_back({std::string(name), down});
}

bool InputState::keyHeld(std::string_view name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.held;
}

bool InputState::keyPressed(std::string_view name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.pressed;
}

bool InputState::keyReleased(std::string_view name) const {
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.released;
}

bool InputState::pointerBusy(int pointerId) const {
    return std::any_of(tracks_.begin(), tracks_.end(),
                       [&](const Track& t) { return t.pointerId == pointerId && t.touching; }) ||
           std::any_of(pendingPointers_.begin(), pendingPointers_.end(),
                       [&](const PointerInput& p) { return p.pointerId == pointerId; });
}

void InputState::latchAll() {
    bool keysChanged = latchKeys();
    latchPointers();
    latchSecondary();
    wheel_ = pendingWheel_;
    pendingWheel_ = 0;
    axes_ = pendingAxes_;
    // A frame that showed something needs one more latch to clear it: a key press sets
    // keysChanged, so the next frame runs again and resets pressed. Axes are left out because
    // latch() compares them itself.
    settled_ = taken_.empty() && touches_.empty() && !keysChanged && !secondary_.changed &&
               wheel_ == 0 && pointer0Dx_ == 0 && pointer0Dy_ == 0;
}

InputState::Track& InputState::track(int pointerId) {
    for (Track& t : tracks_) {
        if (t.pointerId == pointerId) {
            return t;
        }
    }
    // Tracks stay in the list after a touch ends, which keeps the pointer's last position for the
    // next delta. Adding one can move the others in memory, so a returned reference must not be
    // kept across another call.
    tracks_.push_back(Track{pointerId});
    return tracks_.back();
}

bool InputState::take(Track& t, const PointerInput& input) {
    // Once one event of a pointer waits, its later ones must wait too, or an Up could be overtaken
    // by the next Down.
    if (t.closed) {
        return false;
    }
    switch (input.kind) {
        case PointerInput::Kind::Move:
            if (input.x == t.x && input.y == t.y) {
                return true;
            }
            t.dx += input.x - t.x;
            t.dy += input.y - t.y;
            t.x = input.x;
            t.y = input.y;
            // Movement without a touch still adds to dx and dy, which feed the mouse axes, but
            // does not count as a moved touch.
            t.moved = t.moved || t.touching;
            return true;
        case PointerInput::Kind::Down:
            if (!t.touching) {
                t.dx += input.x - t.x;
                t.dy += input.y - t.y;
                t.x = input.x;
                t.y = input.y;
                t.touching = true;
                t.phase = TouchPhase::Began;
                t.closed = t.begunOrEnded = true;
                // Only the id matters here; latchPointers fills in the position and phase once the
                // events are taken.
                touches_.push_back(Touch{t.pointerId});
            }
            return true;
        case PointerInput::Kind::Up:
            if (!t.touching) {
                return true;
            }
            // A touch that moved shows its move first; it ends in the next frame.
            if (t.moved) {
                t.closed = true;
                return false;
            }
            t.phase = TouchPhase::Ended;
            t.closed = t.begunOrEnded = true;
            return true;
    }
    return true;
}

void InputState::latchPointers() {
    for (Track& t : tracks_) {
        // An ended touch stays listed for the whole frame that shows Ended and is dropped here, at
        // the following latch.
        if (t.touching && t.phase == TouchPhase::Ended) {
            t.touching = false;
            std::erase_if(touches_,
                          [&](const Touch& touch) { return touch.pointerId == t.pointerId; });
        }
        t.dx = t.dy = 0;
        t.closed = t.moved = t.begunOrEnded = false;
    }
    taken_.clear();
    // Events that wait keep their order; those taken are kept for routing.
    size_t kept = 0;
    for (const PointerInput& input : pendingPointers_) {
        if (take(track(input.pointerId), input)) {
            taken_.push_back(input);
        } else {
            // Compacts in place: kept never passes the read position, so no unread event is
            // overwritten.
            pendingPointers_[kept++] = input;
        }
    }
    pendingPointers_.resize(kept);

    pointer0Dx_ = pointer0Dy_ = 0;
    for (Track& t : tracks_) {
        // Began and Ended were set by take and must survive; other touches get their phase from
        // whether they moved.
        if (t.touching && !t.begunOrEnded) {
            t.phase = t.moved ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        if (t.pointerId == 0) {
            pointer0Dx_ = t.dx;
            pointer0Dy_ = -t.dy;
        }
    }
    for (Touch& touch : touches_) {
        const Track& t = track(touch.pointerId);
        // A touch has no change of position in the frame it began, wherever the pointer was.
        bool began = t.phase == TouchPhase::Began;
        // Flips y to count upwards: on a 720 canvas an input y of 100 becomes 620, and a move from
        // 100 to 130 gives a dy of -30.
        touch = Touch{t.pointerId,       t.x,    canvasHeight_ - t.y, began ? 0 : t.dx,
                      began ? 0 : -t.dy, t.phase};
    }
}

bool InputState::latchKeys() {
    // Flags are cleared on all known keys first, since a key without a new event would otherwise
    // stay pressed or released.
    for (auto& [name, state] : keys_) {
        state.begin();
    }
    bool changed = false;
    size_t kept = 0;
    for (KeyInput& input : pendingKeys_) {
        auto it = keys_.find(input.name);
        if (it == keys_.end()) {
            it = keys_.emplace(input.name, Switch{}).first;
        }
        if (!it->second.take(input.down)) {
            pendingKeys_[kept++] = std::move(input);
        }
        changed = changed || it->second.changed;
    }
    pendingKeys_.erase(pendingKeys_.begin() + static_cast<std::ptrdiff_t>(kept),
                       pendingKeys_.end());
    return changed;
}

void InputState::latchSecondary() {
    secondary_.begin();
    size_t kept = 0;
    // A quick down and up leaves the up in the queue, so the button reads held for one full frame.
    for (bool down : pendingSecondary_) {
        if (!secondary_.take(down)) {
            pendingSecondary_[kept++] = down;
        }
    }
    pendingSecondary_.resize(kept);
}

}  // namespace rs
