// Action list: makes the wired calls in order, each with its fixed argument or the control's value.
#include "platform/core/ActionList.h"

#include "platform/core/Component.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"

namespace rs {

namespace {

bool fits(const OpArg& arg, ArgKind kind) {
    return arg.index() == static_cast<size_t>(kind);
}

}  // namespace

void ActionList::invoke(const OpArg& value) const {
    // A copy: a call may re-wire the list it belongs to.
    std::vector<ActionCall> calls = calls_;
    for (const ActionCall& call : calls) {
        const OpArg& arg = std::holds_alternative<std::monostate>(call.arg) ? value : call.arg;
        if (call.object != nullptr) {
            if (fits(arg, ArgKind::Bool)) {
                call.object->setActive(std::get<bool>(arg));
            } else {
                call.object->scene().runtime().log().error(
                    "showing or hiding '" + call.object->path() +
                    "' skipped: the argument is not true or false");
            }
        } else if (call.component != nullptr && call.op != nullptr) {
            if (call.op->arg == ArgKind::None) {
                call.op->invoke(*call.component, OpArg{});
            } else if (fits(arg, call.op->arg)) {
                call.op->invoke(*call.component, arg);
            } else {
                call.component->log().error("call of '" + call.op->name + "' on '" +
                                            call.component->object().path() +
                                            "' skipped: the argument is of another kind");
            }
        }
    }
}

}  // namespace rs
