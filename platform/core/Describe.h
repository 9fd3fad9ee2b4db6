// Describe: a type's scene bindings and control-callable operations by name, with no file format.
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/ActionList.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Types.h"

namespace rs {

// Originals to copies, for re-pointing references inside a copied subtree.
class CloneMap {
public:
    void add(const SceneObject* from, SceneObject* to) { objects_[from] = to; }
    void add(const Component* from, Component* to) { components_[from] = to; }
    SceneObject* map(SceneObject* p) const {
        auto it = objects_.find(p);
        return it == objects_.end() ? p : it->second;
    }
    template <class T>
    T* map(T* p) const {
        auto it = components_.find(p);
        return it == components_.end() ? p : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const SceneObject*, SceneObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

struct BindingInfo;

// The shape of a binding's value, so a loader can read any binding without knowing its C++
// type: a plain value it has a reader for (looked up by `type`), a list of values, a reference
// to a component of some type on an object, or a record of named fields.
enum class ValueKind { Plain, List, ComponentRef, Record };

struct ValueType {
    ValueKind kind = ValueKind::Plain;
    std::type_index type = typeid(void);
    // A number, or a vector or rect of numbers: every binding that holds one declares its range.
    bool numeric = false;
    // Lists: the element's shape, and the list's length, resizing and elements.
    const ValueType* element = nullptr;
    std::size_t (*size)(const void* list) = nullptr;
    void (*resize)(void* list, std::size_t count) = nullptr;
    void* (*at)(void* list, std::size_t index) = nullptr;
    // Component references: the component of the wanted type on an object, and storing it.
    Component* (*findOn)(const SceneObject& object) = nullptr;
    void (*point)(void* slot, Component* component) = nullptr;
    // Records: their fields.
    const std::vector<BindingInfo>* fields = nullptr;
};

// The numbers a binding may hold, bounds included. Each part of a vector or rect and each entry
// of a list is held to it alone.
struct ValueRange {
    double min = 0;
    double max = 0;
};

// Where a binding lives in its owner. `owner` is the Component for a component type's
// bindings and the record itself for a record's fields.
struct BindingInfo {
    std::string name;
    bool optional = false;
    std::size_t minSize = 0;
    // Every binding that holds numbers has one; the registry refuses a type without it.
    std::optional<ValueRange> range;
    const ValueType* type = nullptr;
    // Hands `fill` the binding's value to write into, then keeps it (a property's setter runs).
    std::function<void(void* owner, const std::function<void(void* value)>& fill)> write;
    // Makes `to`'s value a copy of `from`'s, re-pointed at the copies in `map`.
    std::function<void(void* to, const void* from, const CloneMap& map)> copy;
    // Re-points the value in place at the copies in `map`.
    std::function<void(void* owner, const CloneMap& map)> remap;
    // A list binding's length; 0 for anything else.
    std::function<std::size_t(const void* owner)> size;
};

// A rule between fields of one component (a slider's ends), checked once they are all read;
// when it does not hold, the scene fails naming `field` with `message`.
struct FieldRule {
    std::string field;
    std::string message;
    std::function<bool(const Component&)> holds;
};

struct TypeInfo {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<BindingInfo> bindings;
    std::vector<OpInfo> ops;
    std::vector<FieldRule> rules;

    const BindingInfo* binding(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

template <class T>
class Describe;

namespace detail {

template <class T>
concept Record = !std::is_base_of_v<Component, T> && requires(Describe<T> & d) {
    T::describe(d);
};

template <class T>
const std::vector<BindingInfo>& recordFields();

}  // namespace detail

// How a copy re-points a value of type M; values that hold no reference stay as they are.
template <class M>
struct CloneTraits {
    static void remap(M&, const CloneMap&) {}
};
template <>
struct CloneTraits<SceneObject*> {
    static void remap(SceneObject*& p, const CloneMap& m) { p = m.map(p); }
};
template <class T>
requires std::is_base_of_v<Component, T>
struct CloneTraits<T*> {
    static void remap(T*& p, const CloneMap& m) { p = m.map(p); }
};
template <class E>
struct CloneTraits<std::vector<E>> {
    static void remap(std::vector<E>& list, const CloneMap& m) {
        for (E& e : list) {
            CloneTraits<E>::remap(e, m);
        }
    }
};
template <>
struct CloneTraits<ActionList> {
    static void remap(ActionList& list, const CloneMap& m) {
        for (ActionCall& call : list.calls()) {
            call.component = m.map(call.component);
            call.object = call.object == nullptr ? nullptr : m.map(call.object);
        }
    }
};
template <detail::Record R>
struct CloneTraits<R> {
    static void remap(R& record, const CloneMap& m) {
        for (const BindingInfo& field : detail::recordFields<R>()) {
            field.remap(&record, m);
        }
    }
};

namespace detail {

template <class M>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

template <class M>
ValueType makeValueType();

}  // namespace detail

// The shape of M, made once.
template <class M>
const ValueType& valueTypeOf() {
    static const ValueType type = detail::makeValueType<M>();
    return type;
}

namespace detail {

template <class M>
ValueType makeValueType() {
    ValueType t;
    t.type = typeid(M);
    t.numeric = (std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) || std::is_same_v<M, Vec3> ||
                std::is_same_v<M, Rect>;
    if constexpr (IsVector<M>::value) {
        using E = typename M::value_type;
        t.kind = ValueKind::List;
        t.element = &valueTypeOf<E>();
        t.size = [](const void* list) { return static_cast<const M*>(list)->size(); };
        t.resize = [](void* list, std::size_t n) { static_cast<M*>(list)->assign(n, E{}); };
        t.at = [](void* list, std::size_t i) -> void* { return &(*static_cast<M*>(list))[i]; };
    } else if constexpr (std::is_pointer_v<M> &&
                         std::is_base_of_v<Component, std::remove_pointer_t<M>>) {
        using T = std::remove_pointer_t<M>;
        t.kind = ValueKind::ComponentRef;
        t.findOn = [](const SceneObject& o) -> Component* { return o.getComponent<T>(); };
        t.point = [](void* slot, Component* c) { *static_cast<M*>(slot) = static_cast<T*>(c); };
    } else if constexpr (Record<M>) {
        t.kind = ValueKind::Record;
        t.fields = &recordFields<M>();
    }
    return t;
}

// A binding's owner seen as T: components are handed over as their Component base.
template <class T>
T& ownerAs(void* owner) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T&>(*static_cast<Component*>(owner));
    } else {
        return *static_cast<T*>(owner);
    }
}
template <class T>
const T& ownerAs(const void* owner) {
    return ownerAs<T>(const_cast<void*>(owner));
}

}  // namespace detail

// What a component type declares in its static describe(Describe<T>&); a record type (a plain
// struct in a list binding, such as an animator's states) declares its fields the same way.
template <class T>
class Describe {
public:
    Describe(std::vector<BindingInfo>& bindings, std::vector<OpInfo>* ops,
             std::vector<FieldRule>* rules)
        : bindings_(bindings), ops_(ops), rules_(rules) {}

    // A scene binding: the scene file must set it, unless marked optional().
    template <class M, class C>
    Describe& bind(std::string name, M C::*field) {
        static_assert(std::is_base_of_v<C, T>, "the field belongs to another type");
        M T::*member = field;
        BindingInfo b;
        b.name = std::move(name);
        b.type = &valueTypeOf<M>();
        b.write = [member](void* owner, const std::function<void(void*)>& fill) {
            fill(&(detail::ownerAs<T>(owner).*member));
        };
        b.copy = [member](void* to, const void* from, const CloneMap& m) {
            M& value = detail::ownerAs<T>(to).*member;
            value = detail::ownerAs<T>(from).*member;
            CloneTraits<M>::remap(value, m);
        };
        b.remap = [member](void* owner, const CloneMap& m) {
            CloneTraits<M>::remap(detail::ownerAs<T>(owner).*member, m);
        };
        if constexpr (detail::IsVector<M>::value) {
            b.size = [member](const void* owner) -> std::size_t {
                return (detail::ownerAs<T>(owner).*member).size();
            };
        } else {
            b.size = [](const void*) -> std::size_t { return 0; };
        }
        bindings_.push_back(std::move(b));
        return *this;
    }

    // An optional binding kept behind a setter (a fill amount that saturates). The getter may
    // return a const reference, the setter take one.
    template <class M>
    Describe& property(std::string name, M (T::*getter)() const, void (T::*setter)(M)) {
        using V = std::remove_cvref_t<M>;
        BindingInfo b;
        b.name = std::move(name);
        b.optional = true;
        b.type = &valueTypeOf<V>();
        b.write = [getter, setter](void* owner, const std::function<void(void*)>& fill) {
            T& self = detail::ownerAs<T>(owner);
            V value = (self.*getter)();
            fill(&value);
            (self.*setter)(value);
        };
        b.copy = [getter, setter](void* to, const void* from, const CloneMap&) {
            (detail::ownerAs<T>(to).*setter)((detail::ownerAs<T>(from).*getter)());
        };
        b.remap = [](void*, const CloneMap&) {};
        b.size = [](const void*) { return std::size_t{0}; };
        bindings_.push_back(std::move(b));
        return *this;
    }

    // The last binding may be left out of the scene file; it keeps its default.
    Describe& optional() {
        bindings_.back().optional = true;
        return *this;
    }
    // The last binding is a list that needs at least n entries.
    Describe& atLeast(std::size_t n) {
        bindings_.back().minSize = n;
        return *this;
    }
    // The numbers the last binding may hold, bounds included: each part of a vector or rect and
    // each entry of a list of numbers. A scene file's value outside it fails the scene, naming
    // the file, the object and the field. Every binding that holds numbers declares one.
    Describe& range(double min, double max) {
        bindings_.back().range = ValueRange{min, max};
        return *this;
    }
    // Any finite number: for a value its setter clamps, or a slider's ends, which a rule keeps
    // in order.
    Describe& finite() {
        constexpr double most = std::numeric_limits<float>::max();
        return range(-most, most);
    }
    // A rule between fields, checked once the component's fields are read: `field` is the one
    // the error names.
    Describe& rule(std::string field, std::string message, bool (*holds)(const T&)) {
        static_assert(std::is_base_of_v<Component, T>, "only components have rules");
        rules_->push_back({std::move(field), std::move(message), [holds](const Component& c) {
                               return holds(static_cast<const T&>(c));
                           }});
        return *this;
    }

    Describe& op(std::string name, void (T::*fn)()) {
        return addOp(std::move(name), ArgKind::None,
                     [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); });
    }
    Describe& op(std::string name, void (T::*fn)(int)) {
        return addOp(std::move(name), ArgKind::Int, [fn](Component& c, const OpArg& a) {
            (static_cast<T&>(c).*fn)(std::get<int>(a));
        });
    }
    Describe& op(std::string name, void (T::*fn)(float)) {
        return addOp(std::move(name), ArgKind::Float, [fn](Component& c, const OpArg& a) {
            (static_cast<T&>(c).*fn)(std::get<float>(a));
        });
    }
    Describe& op(std::string name, void (T::*fn)(bool)) {
        return addOp(std::move(name), ArgKind::Bool, [fn](Component& c, const OpArg& a) {
            (static_cast<T&>(c).*fn)(std::get<bool>(a));
        });
    }
    Describe& op(std::string name, void (T::*fn)(const std::string&)) {
        return addOp(std::move(name), ArgKind::Text, [fn](Component& c, const OpArg& a) {
            (static_cast<T&>(c).*fn)(std::get<std::string>(a));
        });
    }

private:
    Describe& addOp(std::string name, ArgKind kind,
                    std::function<void(Component&, const OpArg&)> invoke) {
        static_assert(std::is_base_of_v<Component, T>, "only components have operations");
        ops_->push_back({std::move(name), kind, std::move(invoke)});
        return *this;
    }

    std::vector<BindingInfo>& bindings_;
    std::vector<OpInfo>* ops_;
    std::vector<FieldRule>* rules_;
};

namespace detail {

template <class T>
const std::vector<BindingInfo>& recordFields() {
    static const std::vector<BindingInfo> fields = [] {
        std::vector<BindingInfo> made;
        Describe<T> d(made, nullptr, nullptr);
        T::describe(d);
        return made;
    }();
    return fields;
}

}  // namespace detail

}  // namespace rs
