// Component registry: lookups by name and by a component's own type.
#include "platform/core/ComponentRegistry.h"

namespace rs {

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

void ComponentRegistry::insert(TypeInfo info) {
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    byName_[owned->name] = owned.get();
    byType_.emplace(owned->type, owned.get());
    types_.push_back(std::move(owned));
}

const TypeInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* ComponentRegistry::find(const Component& component) const {
    auto it = byType_.find(std::type_index(typeid(component)));
    return it == byType_.end() ? nullptr : it->second;
}

}  // namespace rs
