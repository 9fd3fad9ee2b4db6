// Deliveries: when the local advert network's answers arrive, in wall time or in frames.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace rs {

// A real network answers after a while, on a thread of its own; a headless run needs the same
// order of events with no waiting and the same frames every time.
class Deliveries {
public:
    enum class Clock {
        // After the latency in wall time, on a worker thread.
        Worker,
        // After the latency counted in frames of 1/60 s (at least one), on the frame thread.
        Frames,
    };

    Deliveries(Clock clock, double latencySeconds);
    // Stops the worker; answers not delivered yet are dropped.
    ~Deliveries();
    Deliveries(const Deliveries&) = delete;
    Deliveries& operator=(const Deliveries&) = delete;

    // Runs `answer` once the latency has passed.
    void after(std::function<void()> answer);
    // Frame thread, once a frame: runs the answers whose frame has come (the frame clock).
    void frame();

    // Frames from a request to its answer on the frame clock.
    std::uint64_t latencyFrames() const { return latencyFrames_; }

private:
    using WallClock = std::chrono::steady_clock;
    struct Pending {
        WallClock::time_point dueAt;
        std::uint64_t dueFrame = 0;
        std::function<void()> answer;
    };

    void work();

    Clock clock_;
    WallClock::duration latency_;
    std::uint64_t latencyFrames_;
    std::uint64_t frame_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    // Every answer waits as long, so they come due in the order they were asked for.
    std::deque<Pending> pending_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace rs
