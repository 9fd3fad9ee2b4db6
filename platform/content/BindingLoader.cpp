// Binding loader: value readers by type, reading by shape, and action-list wiring.
#include "platform/content/BindingLoader.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "platform/content/AssetLibrary.h"
#include "platform/core/Scene.h"

namespace rs {

// Keeps the addresses of the scene and the registry, so both must outlive the context. With them
// set, absolute object paths can resolve and action lists can be wired.
LoadContext::LoadContext(Scene& scene, const AssetLibrary& assets,
                         const ComponentRegistry& registry, std::string fileName)
    : file(std::move(fileName)), scene_(&scene), assets_(assets), registry_(&registry) {}

// Leaves scene and registry null. object() then answers only paths that start from instanceRoot,
// and the ActionList reader refuses its value.
LoadContext::LoadContext(const AssetLibrary& assets, std::string fileName)
    : file(std::move(fileName)), scene_(nullptr), assets_(assets), registry_(nullptr) {}

// An empty path would name the scene's invisible root, which no scene file can mean.
SceneObject* LoadContext::object(std::string_view path) const {
    // Tested before the scene, so instance paths work without one. "./wheel" looks up "wheel"
    // under instanceRoot, while "." and "./" both look up the empty path there.
    if (path == "." || path.starts_with("./")) {
        std::string_view inside = path.size() > 2 ? path.substr(2) : std::string_view{};
        return instanceRoot == nullptr ? nullptr : instanceRoot->find(inside);
    }
    return path.empty() || scene_ == nullptr ? nullptr : scene_->find(path);
}

// Only records the message; nothing is thrown, so the caller must stop or carry on by itself.
// Empty parts are left out: file "a.json", object "car" and field "gears[2]" with no component
// give "a.json: object 'car', field 'gears[2]': " and then the message.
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

// On a mismatch `out` keeps the value it had. Numbers such as 0 and 1 are refused too.
void BindingTraits<bool>::load(const json& j, bool& out, LoadContext& ctx) {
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
// The length is checked against `sizes` before anything is written, so `out` needs room for the
// largest size listed. A bad element stops the loop after earlier ones were stored, which is why
// callers pass a local array and copy it only on success.
bool numbers(const json& j, std::initializer_list<size_t> sizes, float* out) {
    if (!j.is_array() || std::find(sizes.begin(), sizes.end(), j.size()) == sizes.end()) {
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!readNumber(j[i], out[i])) {
            return false;
        }
    }
    return true;
}
}  // namespace

bool readColor(const json& j, Color& out) {
    // The fourth slot keeps its 1 when the file gives three numbers, so [0.2, 0.4, 0.6] reads with
    // alpha 1. The 0 to 1 range is not checked here but in the Color reader below.
    float v[4] = {1, 1, 1, 1};
    if (!numbers(j, {3, 4}, v)) {
        return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

// Channels past 1 or below 0 mean nothing to a material, a label or a fog.
void BindingTraits<Color>::load(const json& j, Color& out, LoadContext& ctx) {
    Color read;
    if (!readColor(j, read) || !(read.r >= 0 && read.r <= 1 && read.g >= 0 && read.g <= 1 &&
                                 read.b >= 0 && read.b <= 1 && read.a >= 0 && read.a <= 1)) {
        ctx.fail("expected a colour [r, g, b] or [r, g, b, a] of numbers from 0 to 1");
        return;
    }
    out = read;
}

void BindingTraits<Vec3>::load(const json& j, Vec3& out, LoadContext& ctx) {
    float v[3] = {0, 0, 0};
    if (!numbers(j, {3}, v)) {
        ctx.fail("expected [x, y, z]");
        return;
    }
    out = {v[0], v[1], v[2]};
}

// A file places a widget from its object's position, so a template's widgets stand where its
// instance stands; the engine reads rects as canvas pixels from then on.
void BindingTraits<Rect>::load(const json& j, Rect& out, LoadContext& ctx) {
    float v[4] = {0, 0, 0, 0};
    if (!numbers(j, {4}, v) || v[2] < 0 || v[3] < 0) {
        ctx.fail("expected [x, y, width, height], the width and height not below 0");
        return;
    }
    // An owner at (100, 50) with [10, 5, 80, 20] stores x 110, y 55, width 80, height 20. The sum
    // is taken once, at load, so the owner must already stand in its place when this runs.
    Vec3 at = ctx.owner == nullptr ? Vec3{} : ctx.owner->worldPosition();
    out = {at.x + v[0], at.y + v[1], v[2], v[3]};
}

// A path that resolves to nothing writes null into `out`, but a value that is not a text leaves
// `out` alone. Callers that test the result for null must therefore start it at null.
void BindingTraits<SceneObject*>::load(const json& j, SceneObject*& out, LoadContext& ctx) {
    if (!j.is_string()) {
        ctx.fail("expected an object path");
        return;
    }
    const std::string& path = j.get_ref<const std::string&>();
    out = ctx.object(path);
    bool relative = path == "." || path.starts_with("./");
    if (out == nullptr && relative && ctx.instanceRoot == nullptr) {
        ctx.fail("'" + path + "' starts from a template instance, and this object is in none");
    } else if (out == nullptr) {
        ctx.fail("no object at path '" + path + "'");
    }
}

namespace {

// The phrases are set into sentences after "takes", "passes" and "must be", so each has to read
// well in all three.
const char* kindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::Int:
            return "a whole number";
        case ArgKind::Float:
            return "a number";
        case ArgKind::Bool:
            return "true or false";
        case ArgKind::Text:
            return "a text";
        case ArgKind::None:
            break;
    }
    return "nothing";
}

// A call without an 'arg' gets the control's value at run time, so its kind must be the one
// the operation takes.
bool readArg(const json& call, ArgKind kind, ArgKind passed, OpArg& arg, LoadContext& ctx) {
    // True means the call may be added to the list; each false has already been reported through
    // ctx.
    bool has = call.contains("arg");
    if (kind == ArgKind::None) {
        if (has) {
            ctx.fail("this operation takes no argument");
        }
        return !has;
    }
    if (!has) {
        // `arg` stays as it was, to be supplied by the control. The kinds must be equal, with no
        // conversion: an operation taking a Float under a control passing an Int still needs its
        // own 'arg'.
        if (kind == passed) {
            return true;
        }
        if (passed == ArgKind::None) {
            ctx.fail("this operation needs an 'arg'");
        } else {
            ctx.fail(std::string("this operation takes ") + kindName(kind) +
                     " but the control passes " + kindName(passed) + "; give the call an 'arg'");
        }
        return false;
    }
    const json& a = call["arg"];
    bool fits = false;
    // Each case reads into a variable of the operation's own kind before assigning, so `arg` holds
    // exactly that type. A whole number in the file for a Float operation is stored as a float.
    switch (kind) {
        case ArgKind::Int: {
            int value = 0;
            if ((fits = readNumber(a, value))) {
                arg = value;
            }
            break;
        }
        case ArgKind::Float: {
            float value = 0;
            if ((fits = readNumber(a, value))) {
                arg = value;
            }
            break;
        }
        case ArgKind::Bool:
            if ((fits = a.is_boolean())) {
                arg = a.get<bool>();
            }
            break;
        case ArgKind::Text:
            if ((fits = a.is_string())) {
                arg = a.get<std::string>();
            }
            break;
        case ArgKind::None:
            break;
    }
    if (!fits) {
        ctx.fail(std::string("'arg' must be ") + kindName(kind));
    }
    return fits;
}

}  // namespace

// Calls are appended to `out`, which must already know what its control passes. A call that cannot
// be bound is reported and skipped while the rest are still read, so one load shows the faults of
// the whole list.
void BindingTraits<ActionList>::load(const json& j, ActionList& out, LoadContext& ctx) {
    if (ctx.registry() == nullptr) {
        ctx.fail("calls are wired in a scene file");
        return;
    }
    if (!j.is_array()) {
        ctx.fail("expected a list of calls");
        return;
    }
    // The saved name is the base for every index, as in "onClick[2]", so a `continue` needs no
    // cleanup. It is put back after the loop for the caller's later messages.
    std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
        ctx.field = field + "[" + std::to_string(i) + "]";
        const json& call = j[i];
        if (!call.is_object() || !call.contains("target") || !call.contains("op") ||
            !call["op"].is_string()) {
            ctx.fail("a call is {\"target\": PATH, \"op\": \"Type.Operation\", \"arg\": VALUE}");
            continue;
        }
        for (const auto& [key, value] : call.items()) {
            if (key != "target" && key != "op" && key != "arg") {
                ctx.fail("unknown key '" + key + "' in a call");
            }
        }
        SceneObject* target = nullptr;
        BindingTraits<SceneObject*>::load(call["target"], target, ctx);
        // The path reader has already reported why, so no second message is added.
        if (target == nullptr) {
            continue;
        }
        std::string op = call["op"].get<std::string>();
        // Splits at the first dot: "Door.Open" gives "Door" and "Open". Without a dot the whole
        // text becomes the type name and the operation name is empty.
        size_t dot = op.find('.');
        std::string typeName = op.substr(0, dot);
        std::string opName = dot == std::string::npos ? std::string{} : op.substr(dot + 1);
        ActionCall bound;
        // This operation belongs to the object itself, so it is settled before the registry lookup
        // and fills bound.object instead of a component and an op.
        if (typeName == "SceneObject" && opName == "SetActive") {
            if (readArg(call, ArgKind::Bool, out.passes(), bound.arg, ctx)) {
                bound.object = target;
                out.add(std::move(bound));
            }
            continue;
        }
        const TypeInfo* type = ctx.registry()->find(typeName);
        const OpInfo* info = type == nullptr ? nullptr : type->op(opName);
        if (info == nullptr) {
            ctx.fail("no operation '" + op + "'");
            continue;
        }
        // With two of the type on the object, the file cannot say which one it means.
        int found = 0;
        // Compares the exact dynamic type, so a component of a derived class does not count.
        // bound.component ends as the last match, which is used only when there was exactly one.
        for (const auto& c : target->components()) {
            const Component& component = *c;
            if (std::type_index(typeid(component)) == type->type) {
                bound.component = c.get();
                ++found;
            }
        }
        if (found != 1) {
            ctx.fail("object '" + target->path() + "' has " + (found == 0 ? "no " : "two ") +
                     typeName + (found == 0 ? "" : " components; the call cannot say which"));
            continue;
        }
        // Holds a pointer to the registry's description of the operation, so that description must
        // live as long as the call.
        bound.op = info;
        if (readArg(call, info->arg, out.passes(), bound.arg, ctx)) {
            out.add(std::move(bound));
        }
    }
    ctx.field = field;
}

namespace {

using PlainReader = std::function<void(const json&, void*, LoadContext&)>;

template <class M>
void addReader(std::unordered_map<std::type_index, PlainReader>& readers) {
    // The cast is unchecked: `out` must point to a live M. Looking the reader up by the type's own
    // index is what keeps the two in step.
    readers[typeid(M)] = [](const json& j, void* out, LoadContext& ctx) {
        BindingTraits<M>::load(j, *static_cast<M*>(out), ctx);
    };
}

// A shared asset by name.
template <class A>
void addAssetReader(std::unordered_map<std::type_index, PlainReader>& readers) {
    PlainReader read = [](const json& j, void* out, LoadContext& ctx) {
        if (!j.is_string()) {
            ctx.fail("expected an asset name");
            return;
        }
        // The library keeps ownership and the field gets a plain pointer. An unknown name writes
        // null as well as reporting.
        A* found = ctx.assets().find<A>(j.get<std::string>());
        if (found == nullptr) {
            ctx.fail("no " + std::string(AssetLibrary::kind<A>()) + " named '" +
                     j.get<std::string>() + "'");
        }
        *static_cast<A**>(out) = found;
    };
    // A pointer to const is a different type to typeid, so each form needs its own key. Without
    // the second, a field declared as const A* would be refused as one set in code.
    readers[typeid(A*)] = read;
    readers[typeid(const A*)] = read;
}

const std::unordered_map<std::type_index, PlainReader>& plainReaders() {
    // Built on the first call and unchanged afterwards. A plain type without an entry here cannot
    // be read from a file.
    static const std::unordered_map<std::type_index, PlainReader> readers = [] {
        std::unordered_map<std::type_index, PlainReader> r;
        addReader<bool>(r);
        addReader<int>(r);
        addReader<unsigned>(r);
        addReader<long long>(r);
        addReader<float>(r);
        addReader<double>(r);
        addReader<std::string>(r);
        addReader<Color>(r);
        addReader<Vec3>(r);
        addReader<Rect>(r);
        addReader<SceneObject*>(r);
        addReader<ActionList>(r);
        addAssetReader<Texture>(r);
        addAssetReader<Sprite>(r);
        addAssetReader<Material>(r);
        addAssetReader<AudioClip>(r);
        return r;
    }();
    return readers;
}

// {"use": NAME, FIELD: VALUE, …}: the fields of the entry of that name in the records file the
// game loaded for this type (a vehicle's tuning), then the ones given over them.
void loadRecord(const ValueType& type, const json& j, void* out, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.fail("expected an object of named fields");
        return;
    }
    std::string field = ctx.field;
    if (auto use = j.find("use"); use != j.end()) {
        const NamedRecords* named = ctx.assets().records(type);
        const json* entry = nullptr;
        if (named == nullptr) {
            ctx.field = field + ".use";
            // `entry` is assigned inside the condition, so the last branch is reached only with a
            // found entry.
            ctx.fail("no named entries are loaded for this field");
        } else if (!use->is_string() || (entry = named->find(use->get<std::string>())) == nullptr) {
            ctx.field = field + ".use";
            ctx.fail("no " + named->kind + " named " + use->dump());
        } else {
            // Works on a copy, since the library's entry is shared by every binding that names it.
            // Entry {"mass": 900, "grip": 1.2} under {"use": "van", "grip": 0.8} reads as mass
            // 900, grip 0.8. Keys are replaced whole: a nested object given here takes the place
            // of the entry's one and is not merged into it.
            json merged = *entry;
            for (const auto& [key, value] : j.items()) {
                if (key != "use") {
                    merged[key] = value;
                }
            }
            ctx.field = field;
            loadRecord(type, merged, out, ctx);
        }
        ctx.field = field;
        return;
    }
    // Keys are checked apart from the fields, so a misspelt optional field is reported instead of
    // silently leaving its default.
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (const BindingInfo& f : *type.fields) {
            known = known || f.name == key;
        }
        if (!known) {
            ctx.field = field + "." + key;
            ctx.fail("unknown field");
        }
    }
    // Goes by the type's declared fields, so they are written in that order whatever the order in
    // the file. An absent optional field keeps what `out` already held.
    for (const BindingInfo& f : *type.fields) {
        ctx.field = field + "." + f.name;
        if (!j.contains(f.name)) {
            if (!f.optional) {
                ctx.fail("missing; the scene must set it");
            }
            continue;
        }
        f.write(out, [&](void* value) { loadValue(*f.type, j[f.name], value, ctx, f.range); });
    }
    ctx.field = field;
}

// Whole bounds as whole numbers, others in their shortest form.
std::string bound(double v) {
    // The 1e15 limit keeps the cast well inside long long and sends infinity to the other branch.
    // 4096.0 prints as "4096" and 0.5 as "0.5".
    if (v == std::floor(v) && std::abs(v) < 1e15) {
        return std::to_string(static_cast<long long>(v));
    }
    char text[32];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc{} ? std::string(text, end) : std::to_string(v);
}

}  // namespace

// `out` must point to storage of the type that `type` describes. Lists and records come back here
// for their parts, so nesting may go to whatever depth the types have.
void loadValue(const ValueType& type, const json& j, void* out, LoadContext& ctx,
               const std::optional<ValueRange>& range) {
    switch (type.kind) {
        case ValueKind::List: {
            if (!j.is_array()) {
                ctx.fail("expected a list");
                return;
            }
            // Sized before the loop so that every slot exists when at() is asked for it. The range
            // given for the list is applied to each element.
            type.resize(out, j.size());
            std::string field = ctx.field;
            for (size_t i = 0; i < j.size(); ++i) {
                ctx.field = field + "[" + std::to_string(i) + "]";
                loadValue(*type.element, j[i], type.at(out, i), ctx, range);
            }
            ctx.field = field;
            return;
        }
        case ValueKind::ComponentRef: {
            SceneObject* object = nullptr;
            BindingTraits<SceneObject*>::load(j, object, ctx);
            if (object == nullptr) {
                return;
            }
            Component* found = type.findOn(*object);
            if (found == nullptr) {
                ctx.fail("object '" + object->path() + "' has no component of the type this needs");
            }
            // Called even when nothing was found, so the reference is set to null instead of
            // keeping an earlier component. A path that failed above leaves it untouched.
            type.point(out, found);
            return;
        }
        case ValueKind::Record:
            loadRecord(type, j, out, ctx);
            return;
        case ValueKind::Plain:
            break;
    }
    const auto& readers = plainReaders();
    auto it = readers.find(type.type);
    if (it == readers.end()) {
        ctx.fail("this field is set in code, not in a scene file");
        return;
    }
    // The count shows whether the reader itself complained; if so, the range check is skipped and
    // one bad value gives one message. The check comes after the write, so an out-of-range value
    // stays in `out` beside its error.
    size_t errors = ctx.errors().size();
    it->second(j, out, ctx);
    if (range && type.numeric && ctx.errors().size() == errors) {
        checkRange(j, *range, ctx);
    }
}

// Takes a single number or a flat array such as a Vec3, with both bounds allowed. Only the first
// number outside is reported: [0.5, 2, 3] against 0 to 1 says "not 2". Values that are not numbers
// pass, as judging the kind is the reader's work.
bool checkRange(const json& j, const ValueRange& range, LoadContext& ctx) {
    auto outside = [&](const json& n) {
        return n.is_number() && !(n.get<double>() >= range.min && n.get<double>() <= range.max);
    };
    const json* bad = outside(j) ? &j : nullptr;
    for (size_t i = 0; bad == nullptr && j.is_array() && i < j.size(); ++i) {
        bad = outside(j[i]) ? &j[i] : nullptr;
    }
    if (bad != nullptr) {
        ctx.fail("must be from " + bound(range.min) + " to " + bound(range.max) + ", not " +
                 bad->dump());
    }
    return bad == nullptr;
}

void loadBinding(const BindingInfo& binding, Component& component, const json& j,
                 LoadContext& ctx) {
    binding.write(&component,
                  [&](void* value) { loadValue(*binding.type, j, value, ctx, binding.range); });
}

}  // namespace rs
