// Component registry: every component type's scene bindings and control-callable operations by
// name.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/content/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Assets.h"
#include "platform/ui/ActionList.h"

namespace rs {

// Describes component types at run time, so that scene JSON and copying can reach typed C++
// members through type-erased functions. ComponentRegistry::add<T> makes a TypeInfo and passes it,
// wrapped in a Describe<T>, to T::describe, where bind, property and op append entries with
// lambdas built around member pointers. BindingTraits, chosen at compile time by the member's
// type, tells those lambdas how to load a value and how to re-point it in a copy. A LoadContext
// carries the position and the errors through a load; a CloneMap carries originals and their
// copies through instantiate().
class Scene;
class ComponentRegistry;

using json = nlohmann::json;

// Names what an operation takes, and so what its OpArg must hold. readArg checks the JSON against
// it, and the wrapper made by Describe::op unpacks the same type, so a new kind needs both.
enum class ArgKind { None, Int, Float, Bool, Text };

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // The component must be of the type that declared the operation, since the wrapper casts
    // without a check, and the OpArg must hold the type `arg` names, or std::get throws.
    std::function<void(Component&, const OpArg&)> invoke;
};

// Originals to copies, for re-pointing references inside a copied subtree.
class CloneMap {
public:
    void add(const SceneObject* from, SceneObject* to) { objects_[from] = to; }
    void add(const Component* from, Component* to) { components_[from] = to; }
    // A pointer with no entry comes back unchanged: a reference to an object outside the copied
    // subtree stays shared with the original, and null stays null.
    SceneObject* map(SceneObject* p) const {
        auto it = objects_.find(p);
        return it == objects_.end() ? p : it->second;
    }
    template <class T>
    T* map(T* p) const {
        // The static_cast holds because an original is paired with a copy made by its own type's
        // create(), so both have the same dynamic type.
        auto it = components_.find(p);
        return it == components_.end() ? p : static_cast<T*>(it->second);
    }

private:
    // Filled completely before anything is looked up; the originals serve as keys only and are not
    // changed through the map.
    std::unordered_map<const SceneObject*, SceneObject*> objects_;
    std::unordered_map<const Component*, Component*> components_;
};

// Where the loader stands, so every error names the file, the object and the field.
class LoadContext {
public:
    // Keeps references to the scene, the assets and the registry, which must all outlive the
    // context; only the file name is held by value.
    LoadContext(Scene& scene, const AssetLibrary& assets, const ComponentRegistry& registry,
                std::string file);

    // An object by its path from the scene root; "./Label" (or "." itself) starts from
    // `instanceRoot` instead, so a template's bindings can name the objects of their own instance.
    SceneObject* object(std::string_view path) const;
    const AssetLibrary& assets() const { return assets_; }
    const ComponentRegistry& registry() const { return registry_; }

    void fail(std::string_view message);
    // In the order they were reported; empty when nothing failed.
    const std::vector<std::string>& errors() const { return errors_; }

    // The reader moves these along as it goes, and fail() puts them into its message, leaving out
    // an empty object, component or field. Code that changes one for a nested value has to put it
    // back.
    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;
    SceneObject* instanceRoot = nullptr;

private:
    Scene& scene_;
    const AssetLibrary& assets_;
    const ComponentRegistry& registry_;
    std::vector<std::string> errors_;
};

// How a binding of type M is read from a scene file and re-pointed in a copy.
template <class M, class Enable = void>
struct BindingTraits;

// bool is kept out because it counts as arithmetic too, and would otherwise accept numbers instead
// of true and false.
template <class M>
struct BindingTraits<M, std::enable_if_t<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>>> {
    static void load(const json& j, M& out, LoadContext& ctx) {
        // An integral M refuses 3.0, which the parser holds as a floating number; a floating M
        // takes 3 as well as 3.5. On a fault `out` keeps its value.
        if (!j.is_number() || (std::is_integral_v<M> && !j.is_number_integer())) {
            ctx.fail(std::is_integral_v<M> ? "expected a whole number" : "expected a number");
            return;
        }
        out = j.get<M>();
    }
    // A plain value refers to nothing in the tree, so the assignment made before remap is already
    // the whole copy. The other empty remaps rest on the same reason.
    static void remap(M&, const CloneMap&) {}
};

template <>
struct BindingTraits<bool> {
    static void load(const json& j, bool& out, LoadContext& ctx);
    static void remap(bool&, const CloneMap&) {}
};

template <>
struct BindingTraits<std::string> {
    static void load(const json& j, std::string& out, LoadContext& ctx);
    static void remap(std::string&, const CloneMap&) {}
};

// [r, g, b] or [r, g, b, a]; false, leaving `out` alone, for anything else.
bool readColor(const json& j, Color& out);

template <>
struct BindingTraits<Color> {
    static void load(const json& j, Color& out, LoadContext& ctx);
    static void remap(Color&, const CloneMap&) {}
};

template <>
struct BindingTraits<Vec3> {
    static void load(const json& j, Vec3& out, LoadContext& ctx);
    static void remap(Vec3&, const CloneMap&) {}
};

template <>
struct BindingTraits<Rect> {
    static void load(const json& j, Rect& out, LoadContext& ctx);
    static void remap(Rect&, const CloneMap&) {}
};

template <>
struct BindingTraits<SceneObject*> {
    static void load(const json& j, SceneObject*& out, LoadContext& ctx);
    // Needed because the copied pointer still names the original's object; one outside the copied
    // subtree is left alone.
    static void remap(SceneObject*& p, const CloneMap& m) { p = m.map(p); }
};

template <>
struct BindingTraits<ActionList> {
    static void load(const json& j, ActionList& out, LoadContext& ctx);
    static void remap(ActionList& list, const CloneMap& m);
};

// A component on the object the path names.
template <class T>
struct BindingTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void load(const json& j, T*& out, LoadContext& ctx) {
        SceneObject* object = nullptr;
        BindingTraits<SceneObject*>::load(j, object, ctx);
        // The path's fault has been reported already, so this returns without a second error and
        // leaves `out` as it was.
        if (object == nullptr) {
            return;
        }
        // `out` is overwritten even when the object lacks such a component, and is null then.
        out = object->getComponent<T>();
        if (out == nullptr) {
            ctx.fail("object '" + object->path() + "' has no component of the type this needs");
        }
    }
    static void remap(T*& p, const CloneMap& m) { p = m.map(p); }
};

// A shared asset by name.
template <class T>
struct BindingTraits<T*, std::enable_if_t<AssetLibrary::holds<std::remove_const_t<T>>>> {
    static void load(const json& j, T*& out, LoadContext& ctx) {
        if (!j.is_string()) {
            ctx.fail("expected an asset name");
            return;
        }
        // A member may be declared as a pointer to const, while the library is asked by the plain
        // type, hence the remove_const_t.
        out = ctx.assets().find<std::remove_const_t<T>>(j.get<std::string>());
        if (out == nullptr) {
            ctx.fail("no " + std::string(AssetLibrary::kind<std::remove_const_t<T>>()) +
                     " named '" + j.get<std::string>() + "'");
        }
    }
    // Assets are shared, so a copy goes on using the original's asset.
    static void remap(T*&, const CloneMap&) {}
};

template <class E>
struct BindingTraits<std::vector<E>> {
    static void load(const json& j, std::vector<E>& out, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.fail("expected a list");
            return;
        }
        // Drops what the list held and sizes it before reading. An element that fails to load
        // keeps its place, so positions and size still match the JSON.
        out.assign(j.size(), E{});
        // Each level of nesting adds its own index and restores the name afterwards: an inner list
        // under "rows[1]" reports "rows[1][2]", and the next outer element starts from "rows"
        // again.
        std::string field = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            BindingTraits<E>::load(j[i], out[i], ctx);
        }
        ctx.field = field;
    }
    static void remap(std::vector<E>& list, const CloneMap& m) {
        // Goes down element by element, so a list of object or component pointers is re-pointed
        // one by one, null entries included.
        for (E& e : list) {
            BindingTraits<E>::remap(e, m);
        }
    }
};

// Lets bind() ask every member type for a size without a special case; whatever is not a
// std::vector counts as no list, of size 0.
template <class M>
struct ListSize {
    static size_t of(const M&) { return 0; }
    static constexpr bool isList = false;
};
template <class E>
struct ListSize<std::vector<E>> {
    static size_t of(const std::vector<E>& v) { return v.size(); }
    static constexpr bool isList = true;
};

// One binding with its member type erased. The functions cast the Component to the declaring type
// unchecked, so they may only be given components of that type.
struct BindingInfo {
    std::string name;
    bool optional = false;
    bool isList = false;
    // Stays 0, which asks for nothing, unless atLeast() sets it.
    size_t minSize = 0;
    std::function<void(Component&, const json&, LoadContext&)> load;
    // The copy comes first and the original second, the same order as in the pairs instantiate()
    // walks.
    std::function<void(Component& copy, const Component& original, const CloneMap&)> copy;
    std::function<size_t(const Component&)> size;
};

// Filled by add() and describe(), then handed out as const by the registry. std::type_index has no
// default constructor, so `type` must be given when one is made.
struct TypeInfo {
    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    // Kept in the order of declaration, which is also the order instantiate() copies them in; that
    // matters where one setter relies on another value.
    std::vector<BindingInfo> bindings;
    std::vector<OpInfo> ops;

    const BindingInfo* binding(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
};

// What a component type declares in its static describe(Describe<T>&).
template <class T>
class Describe {
public:
    // Only borrows `info`; the entries it adds live on in the TypeInfo after this object is gone.
    explicit Describe(TypeInfo& info) : info_(info) {}

    // A scene binding: the scene file must set it, unless marked optional().
    template <class M>
    Describe& bind(std::string name, M T::*member) {
        BindingInfo b;
        b.name = std::move(name);
        b.isList = ListSize<M>::isList;
        // Captures the member pointer by value and nothing of this Describe, which is gone long
        // before the function is called.
        b.load = [member](Component& c, const json& j, LoadContext& ctx) {
            BindingTraits<M>::load(j, static_cast<T&>(c).*member, ctx);
        };
        b.copy = [member](Component& to, const Component& from, const CloneMap& m) {
            M& value = static_cast<T&>(to).*member;
            // Plain assignment first, remap second: right after it the copy still refers to the
            // original's objects, and remap corrects that in place.
            value = static_cast<const T&>(from).*member;
            BindingTraits<M>::remap(value, m);
        };
        b.size = [member](const Component& c) {
            return ListSize<M>::of(static_cast<const T&>(c).*member);
        };
        info_.bindings.push_back(std::move(b));
        return *this;
    }

    // A binding kept behind a setter (a fill amount that saturates).
    template <class M>
    Describe& property(std::string name, M (T::*getter)() const, void (T::*setter)(M)) {
        BindingInfo b;
        b.name = std::move(name);
        // Optional from the start, unlike a bind().
        b.optional = true;
        b.load = [setter](Component& c, const json& j, LoadContext& ctx) {
            // Read into a local, since there is no member to write to directly; the setter applies
            // its own rules to the value.
            M value{};
            BindingTraits<M>::load(j, value, ctx);
            (static_cast<T&>(c).*setter)(value);
        };
        // Reads through the getter and writes through the setter. The map is not used, so a
        // property suits plain values, not references into the tree.
        b.copy = [getter, setter](Component& to, const Component& from, const CloneMap&) {
            (static_cast<T&>(to).*setter)((static_cast<const T&>(from).*getter)());
        };
        b.size = [](const Component&) { return size_t{0}; };
        info_.bindings.push_back(std::move(b));
        return *this;
    }

    // The last binding may be left out of the scene file; it keeps its default.
    Describe& optional() {
        // Acts on the newest entry, so it must follow a bind() or property(); with no binding yet,
        // back() would have nothing to refer to.
        info_.bindings.back().optional = true;
        return *this;
    }
    // The last binding is a list that needs at least n entries.
    Describe& atLeast(size_t n) {
        // Also needs an earlier binding. It can be chained with optional() in either order, since
        // each sets its own field of the same entry.
        info_.bindings.back().minSize = n;
        return *this;
    }

    // The method's signature picks the overload and with it the ArgKind: a void SetLevel(float)
    // lands in the float one and is given ArgKind::Float. The method must return void and not be
    // const.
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
    // Takes the text by const reference only; a method that takes std::string by value matches
    // none of these overloads.
    Describe& op(std::string name, void (T::*fn)(const std::string&)) {
        return addOp(std::move(name), ArgKind::Text, [fn](Component& c, const OpArg& a) {
            (static_cast<T&>(c).*fn)(std::get<std::string>(a));
        });
    }

private:
    Describe& addOp(std::string name, ArgKind kind,
                    std::function<void(Component&, const OpArg&)> invoke) {
        // Aggregate initialisation, so the values must follow the order of OpInfo's fields.
        info_.ops.push_back({std::move(name), kind, std::move(invoke)});
        return *this;
    }
    TypeInfo& info_;
};

class ComponentRegistry {
public:
    // Knows the engine's own components from the start; the game adds its controllers.
    ComponentRegistry();

    template <class T>
    void add(std::string name) {
        // T needs a default constructor, Component as a base and a static describe(Describe<T>&).
        // The two empty braces are the binding and operation lists that describe() fills.
        TypeInfo info{std::move(name),
                      std::type_index(typeid(T)),
                      [] { return std::make_unique<T>(); },
                      {},
                      {}};
        Describe<T> d(info);
        T::describe(d);
        // Moved only after describe() is done, because `d` refers to the local `info` until then.
        insert(std::move(info));
    }

    // Null when the name is not registered; the pointer stays good for as long as the registry
    // lives.
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(const Component& component) const;

    // Copies an object with its children and components under `parent`; references inside the
    // copied subtree point at the copies. The copy wakes once it is complete.
    SceneObject& instantiate(const SceneObject& original, SceneObject& parent) const;

private:
    void insert(TypeInfo info);
    // Gives back a detached tree with default-valued components, and adds to `map` and `pairs`
    // what instantiate() needs to finish it.
    std::unique_ptr<SceneObject> copyTree(
        const SceneObject& original, CloneMap& map,
        std::vector<std::pair<Component*, const Component*>>& pairs) const;

    // Owns the descriptions, while the two maps below only point at them. Each sits in its own
    // allocation, so adding a type does not move the earlier ones.
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace rs
