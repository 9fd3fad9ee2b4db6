// Action list: makes the wired calls in order.
#include "platform/ui/ActionList.h"

#include "platform/content/Registry.h"

namespace rs {

void ActionList::invoke() const {
    // A copy: a call may re-wire the list it belongs to.
    std::vector<ActionCall> calls = calls_;
    for (const ActionCall& call : calls) {
        if (call.object != nullptr) {
            call.object->setActive(std::get<bool>(call.arg));
        } else if (call.component != nullptr && call.op != nullptr) {
            call.op->invoke(*call.component, call.arg);
        }
    }
}

}  // namespace rs
