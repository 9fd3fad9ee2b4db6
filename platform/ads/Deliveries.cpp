// Deliveries: one queue, served by a worker thread or counted down by frames.
#include "platform/ads/Deliveries.h"

#include <algorithm>
#include <cmath>

namespace rs {

// The latency is kept in both units: 0.25 s is 15 frames, and 0 s is raised from 0 frames to 1.
Deliveries::Deliveries(Clock clock, double latencySeconds)
    : clock_(clock),
      latency_(std::chrono::duration_cast<WallClock::duration>(
          std::chrono::duration<double>(latencySeconds))),
      latencyFrames_(std::max<std::uint64_t>(
          1, static_cast<std::uint64_t>(std::llround(latencySeconds * 60.0)))) {
    if (clock_ == Clock::Worker) {
        worker_ = std::thread([this] { work(); });
    }
}

Deliveries::~Deliveries() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, so the worker cannot check the flag, miss the change and then sleep
        // through the notification.
        stopping_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) {
        worker_.join();
    }
}

void Deliveries::after(std::function<void()> answer) {
    {
        std::lock_guard lock(mutex_);
        // Both due times are filled in, but each clock reads only its own.
        pending_.push_back(
            {WallClock::now() + latency_, frame_ + latencyFrames_, std::move(answer)});
    }
    changed_.notify_all();
}

void Deliveries::frame() {
    if (clock_ != Clock::Frames) {
        return;
    }
    ++frame_;
    // An answer may ask again; what it asks for waits its own latency.
    while (!pending_.empty() && pending_.front().dueFrame <= frame_) {
        // The answer is taken off the queue before it runs, because it may call after() and change
        // the queue.
        std::function<void()> answer = std::move(pending_.front().answer);
        pending_.pop_front();
        answer();
    }
}

void Deliveries::work() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            changed_.wait(lock);
            continue;
        }
        // Looking at the front is enough, since the queue is in due order. After any wake-up the
        // loop checks everything again, including the stop flag.
        if (WallClock::now() < pending_.front().dueAt) {
            changed_.wait_until(lock, pending_.front().dueAt);
            continue;
        }
        std::function<void()> answer = std::move(pending_.front().answer);
        pending_.pop_front();
        // The lock is let go while the answer runs; an answer that calls after() would otherwise
        // deadlock on the same mutex.
        lock.unlock();
        answer();
        lock.lock();
    }
}

}  // namespace rs
