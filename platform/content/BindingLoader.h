// Binding loader: reads any described binding from a scene file's JSON, naming where it stands.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Types.h"

namespace rs {

class Scene;
class AssetLibrary;

using json = nlohmann::json;

// Where the loader stands, so every error names the file, the object and the field.
class LoadContext {
public:
    LoadContext(Scene& scene, const AssetLibrary& assets, const ComponentRegistry& registry,
                std::string file);

    SceneObject* object(std::string_view path) const;
    const AssetLibrary& assets() const { return assets_; }
    const ComponentRegistry& registry() const { return registry_; }

    void fail(std::string_view message);
    const std::vector<std::string>& errors() const { return errors_; }

    std::string file;
    std::string objectPath;
    std::string component;
    std::string field;

private:
    Scene& scene_;
    const AssetLibrary& assets_;
    const ComponentRegistry& registry_;
    std::vector<std::string> errors_;
};

// Reads one binding of `component` from `j`; faults go to ctx. Lists, component references and
// records are read by their shape; plain values by the reader of their type (BindingTraits).
void loadBinding(const BindingInfo& binding, Component& component, const json& j, LoadContext& ctx);

// The reader of one plain value type.
template <class M>
struct BindingTraits;

template <class M>
requires(std::is_arithmetic_v<M> && !std::is_same_v<M, bool>) struct BindingTraits<M> {
    static void load(const json& j, M& out, LoadContext& ctx) {
        if (!j.is_number() || (std::is_integral_v<M> && !j.is_number_integer())) {
            ctx.fail(std::is_integral_v<M> ? "expected a whole number" : "expected a number");
            return;
        }
        out = j.get<M>();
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
