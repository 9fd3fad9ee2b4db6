// Panel controls: a walk down the scene tree, reading each button's and press trigger's calls.
#include "app/autoplay/PanelControls.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Widgets.h"

namespace rs {

namespace {

// Finds a control by the call it triggers. find() splits the wanted name into type and operation,
// and search() walks the tree depth first, parent before children, until makes() recognises a
// matching call in a button's click or a trigger's press list. Both public functions take this
// route and differ only in whether hidden objects count. Wanted borrows its strings and argument,
// so it must not outlive the find() call that fills it.
struct Wanted {
    std::string_view type;
    std::string_view op;
    const OpArg& arg;
    bool shownOnly;
};

bool makes(const ActionList& list, const ComponentRegistry& registry, const Wanted& wanted) {
    for (const ActionCall& call : list.calls()) {
        if (call.component == nullptr || call.op == nullptr || call.op->name != wanted.op) {
            continue;
        }
        // The type is compared by its registered name, so a component the registry does not know
        // cannot match.
        const TypeInfo* info = registry.find(*call.component);
        if (info != nullptr && info->name == wanted.type &&
            (std::holds_alternative<std::monostate>(wanted.arg) || call.arg == wanted.arg)) {
            return true;
        }
    }
    return false;
}

const SceneObject* search(const SceneObject& object, const ComponentRegistry& registry,
                          const Wanted& wanted) {
    // Turning an object down drops its whole subtree. Pending removal rules it out even when
    // hidden objects count.
    if ((wanted.shownOnly && !object.activeInHierarchy()) || object.removalPending()) {
        return nullptr;
    }
    auto* button = object.getComponent<Button>();
    auto* trigger = object.getComponent<EventTrigger>();
    if ((button != nullptr && makes(button->onClick, registry, wanted)) ||
        (trigger != nullptr && makes(trigger->onPress, registry, wanted))) {
        return &object;
    }
    for (const auto& child : object.children()) {
        if (const SceneObject* found = search(*child, registry, wanted)) {
            return found;
        }
    }
    return nullptr;
}

std::string find(const SceneObject& root, const ComponentRegistry& registry, std::string_view call,
                 const OpArg& arg, bool shownOnly) {
    // "TamirManager.CableBool" splits at index 12 into type and operation; a name without a dot
    // yields an empty path.
    std::size_t dot = call.find('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    const SceneObject* found =
        search(root, registry, {call.substr(0, dot), call.substr(dot + 1), arg, shownOnly});
    return found == nullptr ? std::string() : found->path();
}

}  // namespace

std::string findControl(const SceneObject& root, const ComponentRegistry& registry,
                        std::string_view call, const OpArg& arg) {
    return find(root, registry, call, arg, true);
}

std::string findAnyControl(const SceneObject& root, const ComponentRegistry& registry,
                           std::string_view call, const OpArg& arg) {
    return find(root, registry, call, arg, false);
}

}  // namespace rs
