// Binding loader: reads any described binding from a scene file's JSON, naming where it stands.
#pragma once

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentJson.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Types.h"

namespace rs {

class Scene;
class AssetLibrary;

// Where the loader stands, so every error names the file, the object and the field.
class LoadContext {
public:
    LoadContext(Scene& scene, const AssetLibrary& assets, const ComponentRegistry& registry,
                std::string file);
    // For values read outside any scene (a file of named records): there are no objects to
    // point at and no operations to wire.
    LoadContext(const AssetLibrary& assets, std::string file);

    // An object by its path from the scene root; "./Label" (or "." itself) starts from
    // `instanceRoot` instead, so a template's bindings can name the objects of their own instance.
    SceneObject* object(std::string_view path) const;
    const AssetLibrary& assets() const { return assets_; }
    // Only inside a scene.
    const ComponentRegistry* registry() const { return registry_; }

    void fail(std::string_view message);
    const std::vector<std::string>& errors() const { return errors_; }

    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;
    // The object whose component is being read: a file gives rects from its position.
    SceneObject* owner = nullptr;
    SceneObject* instanceRoot = nullptr;

private:
    Scene* scene_;
    const AssetLibrary& assets_;
    const ComponentRegistry* registry_;
    std::vector<std::string> errors_;
};

// False, with an error naming the first number of `j` (a number or a list of them) outside
// `range`.
bool checkRange(const json& j, const ValueRange& range, LoadContext& ctx);

// Reads `j` into a value of `type` at `out`, held to `range`; faults go to ctx.
void loadValue(const ValueType& type, const json& j, void* out, LoadContext& ctx,
               const std::optional<ValueRange>& range);

// Reads one binding of `component` from `j`, held to its range; faults go to ctx. Lists, component
// references and records are read by their shape; plain values by the reader of their type
// (BindingTraits).
void loadBinding(const BindingInfo& binding, Component& component, const json& j, LoadContext& ctx);

// The reader of one plain value type.
template <class M>
struct BindingTraits;

// A JSON number as an M, when an M holds it: a whole number within the range for an integral M,
// a finite number within the range for a floating one. 1e12 read as an int, or 1e300 as a float,
// would not survive the conversion.
template <class M>
requires std::is_arithmetic_v<M>
bool readNumber(const json& j, M& out) {
    if constexpr (std::is_integral_v<M>) {
        if (j.is_number_unsigned()) {
            const auto v = j.get<unsigned long long>();
            if (v > static_cast<unsigned long long>(std::numeric_limits<M>::max())) {
                return false;
            }
            out = static_cast<M>(v);
            return true;
        }
        if (!j.is_number_integer()) {
            return false;
        }
        const auto v = j.get<long long>();
        if (v < static_cast<long long>(std::numeric_limits<M>::lowest()) ||
            v > static_cast<long long>(std::numeric_limits<M>::max())) {
            return false;
        }
        out = static_cast<M>(v);
        return true;
    } else {
        if (!j.is_number()) {
            return false;
        }
        const double v = j.get<double>();
        if (!(std::abs(v) <= static_cast<double>(std::numeric_limits<M>::max()))) {
            return false;
        }
        out = static_cast<M>(v);
        return true;
    }
}

template <class M>
requires(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) struct BindingTraits<M> {
    static void load(const json& j, M& out, LoadContext& ctx) {
        if (readNumber(j, out)) {
            return;
        }
        if constexpr (std::is_integral_v<M>) {
            ctx.fail("expected a whole number from " +
                     std::to_string(std::numeric_limits<M>::lowest()) + " to " +
                     std::to_string(std::numeric_limits<M>::max()));
        } else {
            ctx.fail("expected a number of at most " +
                     std::to_string(std::numeric_limits<M>::max()) + " either way");
        }
    }
};

template <>
struct BindingTraits<bool> {
    static void load(const json& j, bool& out, LoadContext& ctx);
};

template <>
struct BindingTraits<std::string> {
    static void load(const json& j, std::string& out, LoadContext& ctx);
};

// [r, g, b] or [r, g, b, a]; false, leaving `out` alone, for anything else.
bool readColor(const json& j, Color& out);

template <>
struct BindingTraits<Color> {
    static void load(const json& j, Color& out, LoadContext& ctx);
};

template <>
struct BindingTraits<Vec3> {
    static void load(const json& j, Vec3& out, LoadContext& ctx);
};

template <>
struct BindingTraits<Rect> {
    static void load(const json& j, Rect& out, LoadContext& ctx);
};

template <>
struct BindingTraits<SceneObject*> {
    static void load(const json& j, SceneObject*& out, LoadContext& ctx);
};

template <>
struct BindingTraits<ActionList> {
    static void load(const json& j, ActionList& out, LoadContext& ctx);
};

}  // namespace rs
