// Timed sequences: C++20 coroutines that wait scaled seconds, one frame, or the end of the frame.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace rs {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

struct Wait {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
};

// A routine is owned by a component (Component::startRoutine); it runs synchronously up to its
// first wait and is resumed by the scene's frame loop.
class Routine {
public:
    struct promise_type {
        Wait wait;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    // Runs to the next wait and returns it (WaitKind::None once the routine has finished).
    Wait resume() {
        handle_.promise().wait = {};
        handle_.resume();
        return handle_.done() ? Wait{} : handle_.promise().wait;
    }

private:
    void reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// co_await waitSeconds(0.03): resumes once that much scaled time has passed, at the earliest in
// the next frame; a positive wait stands still while the time scale is 0.
inline detail::WaitAwaiter waitSeconds(double seconds) {
    return {{WaitKind::Seconds, seconds}};
}
// co_await nextFrame(): resumes after the next frame's updates.
inline detail::WaitAwaiter nextFrame() {
    return {{WaitKind::NextFrame, 0}};
}
// co_await endOfFrame(): resumes at the end of this frame, after every late update.
inline detail::WaitAwaiter endOfFrame() {
    return {{WaitKind::EndOfFrame, 0}};
}

}  // namespace rs
