// Scene files: two passes, objects first so that every binding can point anywhere in the scene.
#include "platform/content/SceneFile.h"

#include <fstream>
#include <set>

#include "platform/content/BindingLoader.h"

namespace rs {

namespace {

struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    const json* entry;
    std::string objectPath;
};

class Builder {
public:
    explicit Builder(LoadContext& ctx) : ctx_(ctx) {}

    void objects(const json& list, SceneObject& parent) {
        if (!list.is_array()) {
            ctx_.fail("'children' must be a list of objects");
            return;
        }
        std::set<std::string> names;
        for (const json& entry : list) {
            object(entry, parent, names);
        }
    }

    void bindings() {
        for (const PendingComponent& p : pending_) {
            ctx_.objectPath = p.objectPath;
            ctx_.component = p.type->name;
            for (const auto& [key, value] : p.entry->items()) {
                if (key != "type" && p.type->binding(key) == nullptr) {
                    ctx_.field = key;
                    ctx_.fail("unknown field");
                }
            }
            for (const BindingInfo& b : p.type->bindings) {
                ctx_.field = b.name;
                if (!p.entry->contains(b.name)) {
                    if (!b.optional) {
                        ctx_.fail("missing; the scene must set it");
                    }
                    continue;
                }
                size_t errorsBefore = ctx_.errors().size();
                loadBinding(b, *p.component, (*p.entry)[b.name], ctx_);
                if (ctx_.errors().size() == errorsBefore && b.size(p.component) < b.minSize) {
                    ctx_.fail("needs at least " + std::to_string(b.minSize) + " entries, has " +
                              std::to_string(b.size(p.component)));
                }
            }
        }
        ctx_.objectPath.clear();
        ctx_.component.clear();
        ctx_.field.clear();
    }

private:
    void object(const json& entry, SceneObject& parent, std::set<std::string>& siblings) {
        std::string parentPath = parent.path();
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
            ctx_.objectPath = parentPath;
            ctx_.fail("every object needs a \"name\"");
            return;
        }
        std::string name = entry["name"].get<std::string>();
        std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        ctx_.objectPath = path;
        ctx_.component.clear();
        ctx_.field.clear();
        if (name.empty() || name.find('/') != std::string::npos) {
            ctx_.fail("an object name is not empty and has no '/'");
            return;
        }
        if (!siblings.insert(name).second) {
            ctx_.fail("two objects share this path");
            return;
        }
        SceneObject& made = parent.addChild(name);
        for (const auto& [key, value] : entry.items()) {
            ctx_.field = key;
            if (key == "name" || key == "children" || key == "components") {
                continue;
            }
            if (key == "active") {
                bool active = true;
                BindingTraits<bool>::load(value, active, ctx_);
                made.setActive(active);
            } else if (key == "tag") {
                std::string tag;
                BindingTraits<std::string>::load(value, tag, ctx_);
                made.setTag(tag);
            } else if (key == "position") {
                BindingTraits<Vec3>::load(value, made.transform().localPosition, ctx_);
            } else if (key == "rotation") {
                Vec3 euler;
                BindingTraits<Vec3>::load(value, euler, ctx_);
                made.transform().localRotation = Quat::fromEulerDegrees(euler);
            } else if (key == "scale") {
                BindingTraits<Vec3>::load(value, made.transform().localScale, ctx_);
            } else {
                ctx_.fail("unknown key");
            }
        }
        ctx_.field.clear();
        if (entry.contains("components")) {
            components(entry["components"], made, path);
        }
        if (entry.contains("children")) {
            objects(entry["children"], made);
        }
    }

    void components(const json& list, SceneObject& owner, const std::string& path) {
        if (!list.is_array()) {
            ctx_.field = "components";
            ctx_.fail("must be a list");
            return;
        }
        for (const json& entry : list) {
            ctx_.objectPath = path;
            ctx_.field.clear();
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                ctx_.fail("every component needs a \"type\"");
                continue;
            }
            std::string typeName = entry["type"].get<std::string>();
            const TypeInfo* type = ctx_.registry().find(typeName);
            if (type == nullptr) {
                ctx_.component = typeName;
                ctx_.fail("unknown component type");
                ctx_.component.clear();
                continue;
            }
            std::unique_ptr<Component> made = type->create();
            Component* raw = made.get();
            owner.attach(std::move(made));
            pending_.push_back({raw, type, &entry, path});
        }
    }

    LoadContext& ctx_;
    std::vector<PendingComponent> pending_;
};

}  // namespace

bool JsonSceneSource::build(Scene& scene, SceneLoad& load, std::string& error) {
    std::ifstream in(path_);
    if (!in) {
        error = path_ + ": cannot be read";
        return false;
    }
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = path_ + ": not valid JSON";
        return false;
    }
    load.reportProgress(0.3f);
    LoadContext ctx(scene, scene.runtime().assets(), scene.runtime().registry(), path_);
    if (!doc.is_object() || !doc.contains("objects")) {
        ctx.fail("a scene file is an object with an \"objects\" list");
    } else {
        for (const auto& [key, value] : doc.items()) {
            if (key != "objects" && key != "scene") {
                ctx.fail("unknown key '" + key + "'");
            }
        }
        Builder builder(ctx);
        builder.objects(doc["objects"], scene.root());
        load.reportProgress(0.6f);
        builder.bindings();
    }
    load.reportProgress(0.9f);
    if (!ctx.errors().empty()) {
        error = ctx.errors().front();
        for (size_t i = 1; i < ctx.errors().size() && i < 20; ++i) {
            error += "\n" + ctx.errors()[i];
        }
        if (ctx.errors().size() > 20) {
            error += "\n(" + std::to_string(ctx.errors().size() - 20) + " more)";
        }
        return false;
    }
    return true;
}

}  // namespace rs
