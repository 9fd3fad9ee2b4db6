// Component registry: value readers, action-list wiring, lookups and copy-as-child.
#include "platform/content/Registry.h"

#include <cfloat>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Widgets.h"

namespace rs {

// Turns scene-file JSON into component values and copies object trees together with their
// bindings. Each load() checks the shape of one value and, on a fault, reports through
// LoadContext::fail and returns, so a single run can gather many errors. The action-list loader
// looks up the target object through the context and the operation through the registry, then
// stores a bound call. instantiate() works in passes whose order matters: first the tree, then the
// bindings against a finished CloneMap, then the attaching of the components.
LoadContext::LoadContext(Scene& scene, const AssetLibrary& assets,
                         const ComponentRegistry& registry, std::string fileName)
    : file(std::move(fileName)), scene_(scene), assets_(assets), registry_(registry) {}

// An empty path would name the scene's invisible root, which no scene file can mean.
SceneObject* LoadContext::object(std::string_view path) const {
    // The empty path is answered here and never reaches the scene's own lookup; callers get null
    // for it and must check.
    return path.empty() ? nullptr : scene_.find(path);
}

// Collects the error instead of throwing, so the reader carries on. Empty parts are left out: with
// file "a.json", object "Menu/Play", component "Button" and field "onClick[0]" the line starts
// "a.json: object 'Menu/Play', component Button, field 'onClick[0]': ", and with the file alone it
// starts "a.json: ".
void LoadContext::fail(std::string_view message) {
    std::string where = file;
    if (!objectPath.empty()) {
        where += ": object '" + objectPath + "'";
    }
    if (!component.empty()) {
        where += ", component " + component;
    }
    if (!field.empty()) {
        where += ", field '" + field + "'";
    }
    errors_.push_back(where + ": " + std::string(message));
}

void BindingTraits<bool>::load(const json& j, bool& out, LoadContext& ctx) {
    // Only JSON true and false pass; 0, 1 and "true" are faults, and `out` keeps the value it had.
    if (!j.is_boolean()) {
        ctx.fail("expected true or false");
        return;
    }
    out = j.get<bool>();
}

void BindingTraits<std::string>::load(const json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.fail("expected a text");
        return;
    }
    out = j.get<std::string>();
}

namespace {
// Only numbers a float holds: 1e300 would not survive the conversion.
bool numbers(const json& j, std::initializer_list<size_t> sizes, float* out) {
    // The size is checked before anything is written, since `out` is a bare pointer: no entry of
    // `sizes` may exceed the room behind it.
    if (!j.is_array() || std::find(sizes.begin(), sizes.end(), j.size()) == sizes.end()) {
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        // Written as a negated <= so that a NaN, which fails every comparison, is refused too.
        // Elements before the bad one are already in `out` by then, which is why callers pass a
        // local array and copy it over only on success.
        if (!j[i].is_number() || !(std::abs(j[i].get<double>()) <= FLT_MAX)) {
            return false;
        }
        out[i] = static_cast<float>(j[i].get<double>());
    }
    return true;
}
}  // namespace

bool readColor(const json& j, Color& out) {
    // Alpha starts at 1 and is overwritten only by a fourth number: [1, 0, 0] becomes {1, 0, 0,
    // 1}.
    float v[4] = {1, 1, 1, 1};
    if (!numbers(j, {3, 4}, v)) {
        return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

void BindingTraits<Color>::load(const json& j, Color& out, LoadContext& ctx) {
    if (!readColor(j, out)) {
        ctx.fail("expected a colour [r, g, b] or [r, g, b, a]");
    }
}

void BindingTraits<Vec3>::load(const json& j, Vec3& out, LoadContext& ctx) {
    float v[3] = {0, 0, 0};
    if (!numbers(j, {3}, v)) {
        ctx.fail("expected [x, y, z]");
        return;
    }
    out = {v[0], v[1], v[2]};
}

void BindingTraits<Rect>::load(const json& j, Rect& out, LoadContext& ctx) {
    float v[4] = {0, 0, 0, 0};
    if (!numbers(j, {4}, v)) {
        ctx.fail("expected [x, y, width, height]");
        return;
    }
    out = {v[0], v[1], v[2], v[3]};
}

void BindingTraits<SceneObject*>::load(const json& j, SceneObject*& out, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.fail("expected an object path");
        return;
    }
    // From here `out` is overwritten even when the lookup fails, and becomes null; a value that is
    // no text leaves it as it was. A caller that tests `out` afterwards must therefore start it at
    // null.
    out = ctx.object(j.get<std::string>());
    if (out == nullptr) {
        ctx.fail("no object at path '" + j.get<std::string>() + "'");
    }
}

namespace {

// True only when the call may be bound: the argument is stored in `arg`, or none is wanted and
// none was given. Each false comes with an error in ctx, except the one after the switch.
bool readArg(const json& call, ArgKind kind, OpArg& arg, LoadContext& ctx) {
    bool has = call.contains("arg");
    if (kind == ArgKind::None) {
        if (has) {
            ctx.fail("this operation takes no argument");
        }
        return !has;
    }
    if (!has) {
        ctx.fail("this operation needs an 'arg'");
        return false;
    }
    // Reached only when the key exists, because operator[] on a const json must not be given a
    // missing key.
    const json& a = call["arg"];
    switch (kind) {
        case ArgKind::Int:
            // A number written 2.0 is held as a floating one and is refused here, while the Float
            // case below takes both 2 and 2.0. The type given to get<>() decides what `arg` holds,
            // and it has to match the std::get in the operation's wrapper (Describe::op).
            if (a.is_number_integer()) {
                arg = a.get<int>();
                return true;
            }
            ctx.fail("'arg' must be a whole number");
            return false;
        case ArgKind::Float:
            if (a.is_number()) {
                arg = a.get<float>();
                return true;
            }
            ctx.fail("'arg' must be a number");
            return false;
        case ArgKind::Bool:
            if (a.is_boolean()) {
                arg = a.get<bool>();
                return true;
            }
            ctx.fail("'arg' must be true or false");
            return false;
        case ArgKind::Text:
            if (a.is_string()) {
                arg = a.get<std::string>();
                return true;
            }
            ctx.fail("'arg' must be a text");
            return false;
        // Already answered at the top; it is listed so that the switch names every ArgKind.
        case ArgKind::None:
            break;
    }
    return false;
}

}  // namespace

// Appends to `out` without clearing it. A faulty call is reported and skipped while the others are
// still bound, so the list can end up shorter than the JSON.
void BindingTraits<ActionList>::load(const json& j, ActionList& out, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.fail("expected a list of calls");
        return;
    }
    // Kept because ctx.field is rewritten for each call, "onClick" becoming "onClick[0]",
    // "onClick[1]" and so on. Faults inside the loop use continue, not return, so that the
    // restoring line at the end is always reached.
    std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.field = field + "[" + std::to_string(i) + "]";
        const json& call = j[i];
        // The order counts: both keys must be known to exist before call["op"] is looked at.
        if (!call.is_object() || !call.contains("target") || !call.contains("op") ||
            !call["op"].is_string()) {
            ctx.fail("a call is {\"target\": PATH, \"op\": \"Type.Operation\", \"arg\": VALUE}");
            continue;
        }
        for (const auto& [key, value] : call.items()) {
            if (key != "target" && key != "op" && key != "arg") {
                // Reported without skipping the call, so its other faults show up in the same run.
                ctx.fail("unknown key '" + key + "' in a call");
            }
        }
        SceneObject* target = nullptr;
        BindingTraits<SceneObject*>::load(call["target"], target, ctx);
        if (target == nullptr) {
            continue;
        }
        std::string op = call["op"].get<std::string>();
        // Split at the first dot: "AudioSource.Play" gives "AudioSource" and "Play". Without a
        // dot, substr(0, npos) takes the whole text as the type and the operation name stays
        // empty.
        size_t dot = op.find('.');
        std::string typeName = op.substr(0, dot);
        std::string opName = dot == std::string::npos ? std::string{} : op.substr(dot + 1);
        ActionCall bound;
        // Activity belongs to the object, not to a component, so this one operation is handled
        // before the registry is asked. Such a call carries `object` and leaves `component` unset.
        if (typeName == "SceneObject" && opName == "SetActive") {
            if (readArg(call, ArgKind::Bool, bound.arg, ctx)) {
                bound.object = target;
                out.add(std::move(bound));
            }
            continue;
        }
        const TypeInfo* type = ctx.registry().find(typeName);
        const OpInfo* info = type == nullptr ? nullptr : type->op(opName);
        if (info == nullptr) {
            ctx.fail("no operation '" + op + "'");
            continue;
        }
        for (const auto& c : target->components()) {
            const Component& component = *c;
            // Compares the exact dynamic type, so a component of a class derived from the named
            // one does not match. There is no break: with several matches the last one is bound.
            if (std::type_index(typeid(component)) == type->type) {
                bound.component = c.get();
            }
        }
        if (bound.component == nullptr) {
            ctx.fail("object '" + target->path() + "' has no " + typeName);
            continue;
        }
        // `info` points into the registry's own TypeInfo, not at a copy.
        bound.op = info;
        if (readArg(call, info->arg, bound.arg, ctx)) {
            out.add(std::move(bound));
        }
    }
    ctx.field = field;
}

// Runs on a list already copied from the original, whose calls still aim at the original's parts.
// Targets inside the copied subtree move to their copies; the map returns others unchanged, so a
// call to an object elsewhere in the scene keeps its target.
void BindingTraits<ActionList>::remap(ActionList& list, const CloneMap& m) {
    for (ActionCall& call : list.calls()) {
        call.component = m.map(call.component);
        call.object = call.object == nullptr ? nullptr : m.map(call.object);
    }
}

// The result points into the `bindings` vector, so it holds only as long as that vector does not
// grow. The first entry with the name wins; null means there is none.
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

// The text given here is the name scene files must use, letter for letter, including the part of
// an "op" before its dot.
ComponentRegistry::ComponentRegistry() {
    add<Text>("Text");
    add<Image>("Image");
    add<Button>("Button");
    add<AudioSource>("AudioSource");
    add<MeshRenderer>("MeshRenderer");
    add<Camera>("Camera");
}

// The TypeInfo goes to the heap first, so the pointers in both maps stay good when types_ grows.
// For a name used twice the later entry wins by name; for a type added twice, emplace keeps the
// first entry by type.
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
    // Looks up the component's own dynamic type; a class derived from a registered one is not
    // found unless it is registered itself.
    auto it = byType_.find(std::type_index(typeid(component)));
    return it == byType_.end() ? nullptr : it->second;
}

// The copy is built apart from the tree, so copying an object under one of its own children
// never walks into the copy being made.
std::unique_ptr<SceneObject> ComponentRegistry::copyTree(
    const SceneObject& original, CloneMap& map,
    std::vector<std::pair<Component*, const Component*>>& pairs) const {
    auto copy = std::make_unique<SceneObject>(original.scene(), original.name());
    copy->tag_ = original.tag_;
    copy->transform_ = original.transform_;
    copy->active_ = original.active_;
    // Recorded as soon as the copy exists; `map` and `pairs` are shared by the whole recursion and
    // fill up across all levels.
    map.add(&original, copy.get());
    // Only registered types can be copied; every component a scene file makes is one.
    for (const auto& c : original.components_) {
        // A component skipped here gets no entry in `map`, so a copied reference to it goes on
        // pointing at the original.
        const TypeInfo* info = find(*c);
        if (info == nullptr) {
            continue;
        }
        // Freshly made with its defaults; its bindings are filled by instantiate() once the whole
        // tree exists.
        std::unique_ptr<Component> made = info->create();
        made->object_ = copy.get();
        made->enabled_ = c->enabled_;
        map.add(c.get(), made.get());
        pairs.emplace_back(made.get(), c.get());
        copy->components_.push_back(std::move(made));
    }
    for (const auto& child : original.children_) {
        std::unique_ptr<SceneObject> childCopy = copyTree(*child, map, pairs);
        // Links children only; the parent of the topmost copy stays for instantiate() to set.
        childCopy->parent_ = copy.get();
        copy->children_.push_back(std::move(childCopy));
    }
    return copy;
}

// The copy takes its scene from `original`, not from `parent`, and `parent` becomes its owner.
SceneObject& ComponentRegistry::instantiate(const SceneObject& original,
                                            SceneObject& parent) const {
    CloneMap map;
    std::vector<std::pair<Component*, const Component*>> pairs;
    std::unique_ptr<SceneObject> made = copyTree(original, map, pairs);
    // Waits until copyTree has finished, because a binding may refer to an object or component
    // that comes later in the tree; with a half-filled map it would keep the original's pointer.
    for (auto [copy, from] : pairs) {
        // find() cannot give null here: copyTree adds a pair only for a registered type.
        for (const BindingInfo& b : find(*from)->bindings) {
            b.copy(*copy, *from, map);
        }
    }
    // Taken before `made` is moved away; the move hands over ownership, and the object itself
    // stays where it is.
    SceneObject& copy = *made;
    copy.parent_ = &parent;
    parent.children_.push_back(std::move(made));
    // Last, when bindings, parents and children are all in place. It walks the local `pairs`, not
    // the tree, parents before their children.
    for (auto [component, from] : pairs) {
        copy.scene().componentAttached(*component);
    }
    return copy;
}

}  // namespace rs
