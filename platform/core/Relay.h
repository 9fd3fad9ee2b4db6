// Relay: the owned hand-off for a service whose reports may come after their component is gone.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"

namespace rs {

// A service with threads of its own (the advert network) may answer long after the component
// that asked has left its scene, so it never holds the component itself: it holds callables made
// by wrap(), which post their report for the component (Runtime::post) while the relay is open
// and drop it once the component has closed it. A report is therefore handled on the frame
// thread, at the start of a frame, by a component that still exists.
class Relay {
public:
    Relay() = default;
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;
    ~Relay() { close(); }

    // Frame thread, before the first request: from the owner's awake.
    void open(const Component& owner) {
        std::lock_guard lock(line_->mutex);
        line_->runtime = &owner.runtime();
        line_->owner = &owner;
    }

    // Frame thread, from the owner's onDestroy. Returns once no report is being posted, so none
    // is posted for the owner after it.
    void close() {
        std::lock_guard lock(line_->mutex);
        line_->owner = nullptr;
    }

    // A callable for any thread that hands `handler` the report's values on the frame thread;
    // it converts to the completion type the service asks for.
    template <class Handler>
    auto wrap(Handler handler) const {
        return [line = line_, handler = std::move(handler)](auto... args) {
            std::lock_guard lock(line->mutex);
            if (line->owner != nullptr) {
                line->runtime->post(
                    *line->owner, [handler, ... values = std::move(args)] { handler(values...); });
            }
        };
    }

private:
    struct Line {
        std::mutex mutex;
        Runtime* runtime = nullptr;
        const Component* owner = nullptr;
    };
    std::shared_ptr<Line> line_ = std::make_shared<Line>();
};

}  // namespace rs
