// Component registry: every component type's scene bindings and operations, by name and by type.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Describe.h"

namespace rs {

class ComponentRegistry {
public:
    // Each service registers its own types (registerUiTypes, registerAudioTypes ...), the
    // game its controllers. A type is refused, with std::logic_error naming it, when its name
    // or one of its bindings' or operations' names is taken, or when a binding that holds
    // numbers declares no range (Describe::range): the author learns it the first time the
    // type registers, before any scene is read.
    template <class T>
    void add(std::string name) {
        TypeInfo info{std::move(name),
                      std::type_index(typeid(T)),
                      [] { return makeComponent<T>(); },
                      {},
                      {},
                      {}};
        Describe<T> d(info.bindings, &info.ops, &info.rules);
        T::describe(d);
        insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(const Component& component) const;

private:
    void insert(TypeInfo info);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace rs
