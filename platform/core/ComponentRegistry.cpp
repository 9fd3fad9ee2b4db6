// Component registry: lookups by name and by a component's own type, and the checks a type
// passes when it registers.
#include "platform/core/ComponentRegistry.h"

#include <cmath>
#include <stdexcept>
#include <unordered_set>

namespace rs {

// Walks the bindings in the order they were declared and compares names exactly; an unknown name
// gives null. The pointer aims into this type's own list, so it lasts only as long as that list is
// unchanged.
const BindingInfo* TypeInfo::binding(std::string_view n) const {
    for (const auto& b : bindings) {
        if (b.name == n) {
            return &b;
        }
    }
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (const auto& o : ops) {
        if (o.name == n) {
            return &o;
        }
    }
    return nullptr;
}

namespace {

// A plain number, vector or rect, or a list of them (at any depth).
bool holdsNumbers(const ValueType& type) {
    // Steps inward one list at a time, so a list of lists of floats ends at float and counts as
    // numbers, while a list of bools does not.
    const ValueType* at = &type;
    while (at->kind == ValueKind::List) {
        at = at->element;
    }
    return at->kind == ValueKind::Plain && at->numeric;
}

// Finds the record inside any depth of lists, or null when the innermost value is something else.
const ValueType* recordIn(const ValueType& type) {
    const ValueType* at = &type;
    while (at->kind == ValueKind::List) {
        at = at->element;
    }
    return at->kind == ValueKind::Record ? at : nullptr;
}

// Throws at the first bad binding. `where` grows with each level of recursion, so an error inside
// a record names the whole path to it.
void checkBindings(const std::string& where, const std::vector<BindingInfo>& bindings) {
    std::unordered_set<std::string_view> names;
    for (const BindingInfo& b : bindings) {
        const std::string field = where + ", field '" + b.name + "'";
        if (!names.insert(b.name).second) {
            throw std::logic_error(field + ": a second binding of that name");
        }
        if (holdsNumbers(*b.type) && !b.range) {
            throw std::logic_error(field +
                                   ": a binding that holds numbers declares the numbers a sane "
                                   "scene gives it, with .range(min, max) or .finite()");
        }
        if (b.range && !holdsNumbers(*b.type)) {
            throw std::logic_error(field + ": a range for a binding that holds no numbers");
        }
        // Equal ends pass, so a range of 1 to 1 allows just that number; NaN or infinity at either
        // end is refused.
        if (b.range && !(std::isfinite(b.range->min) && std::isfinite(b.range->max) &&
                         b.range->min <= b.range->max)) {
            throw std::logic_error(field + ": a range runs from a finite min to a finite max");
        }
        // A record's fields meet the same checks, with a fresh set of names: a field may share its
        // name with one in the enclosing type.
        if (const ValueType* record = recordIn(*b.type)) {
            checkBindings(field, *record->fields);
        }
    }
}

}  // namespace

// Every check runs before the first write to the registry, so a refused type leaves nothing
// behind.
void ComponentRegistry::insert(TypeInfo info) {
    const std::string where = "component type '" + info.name + "'";
    if (byName_.contains(info.name)) {
        throw std::logic_error(where + " is registered twice");
    }
    checkBindings(where, info.bindings);
    std::unordered_set<std::string_view> ops;
    for (const OpInfo& op : info.ops) {
        if (!ops.insert(op.name).second) {
            throw std::logic_error(where + ", operation '" + op.name + "': registered twice");
        }
    }
    // Only the type's own bindings are searched, not the fields of records inside them.
    for (const FieldRule& rule : info.rules) {
        if (info.binding(rule.field) == nullptr) {
            throw std::logic_error(where + ": a rule names no field of the type, '" + rule.field +
                                   "'");
        }
    }
    // The heap copy keeps its address when types_ grows, which the plain pointers in both maps
    // depend on. `info` is moved from here, so the name is read through `owned`.
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    byName_[owned->name] = owned.get();
    // emplace keeps an existing entry: a C++ type registered under two names is found by component
    // under the first.
    byType_.emplace(owned->type, owned.get());
    types_.push_back(std::move(owned));
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// Matches the exact type only; a class derived from a registered one gives null unless it is
// registered too.
const TypeInfo* ComponentRegistry::find(const Component& component) const {
    auto it = byType_.find(std::type_index(typeid(component)));
    return it == byType_.end() ? nullptr : it->second;
}

}  // namespace rs
