// Scene object: a named node of the scene tree with an active flag, a transform and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

class Scene;

struct Transform {
    Vec3 localPosition;
    Quat localRotation;
    Vec3 localScale{1, 1, 1};
};

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    // A number no other object of this run has had: a holder of an object across frames tells it
    // from a later one built at the same address.
    std::uint64_t serial() const { return serial_; }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    // Names from the scene root, separated by '/', as scene files address objects.
    std::string path() const;

    Scene& scene() const { return *scene_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }

    bool activeSelf() const { return active_; }
    // Shown: active itself and every parent active. Kept up to date on every show, hide,
    // re-parenting and removal, so asking costs nothing.
    bool activeInHierarchy() const { return shown_; }
    // Showing or hiding fires the enable / disable hooks of every component whose visibility
    // changes; hiding also ends their timed sequences.
    void setActive(bool active);

    // The pose relative to the parent. Every change reaches the world pose of this object and of
    // everything below it at once: a read right after a move sees the new pose.
    const Transform& transform() const { return transform_; }
    void setLocalPosition(Vec3 position);
    void setLocalRotation(Quat rotation);
    void setLocalScale(Vec3 scale);
    // Kept from one read to the next until this object or a parent moves, so the objects that
    // are read every frame but stand still (volumes, route points) cost nothing to ask.
    Vec3 worldPosition() const { return world().position; }
    Quat worldRotation() const { return world().rotation; }
    void setWorldPosition(Vec3 position);
    void setWorldRotation(Quat rotation);

    // Adds an empty child; a child added to a live scene is live at once.
    SceneObject& addChild(std::string name);
    // Moves this object under another parent, keeping where it stands in the world.
    void setParent(SceneObject& parent);
    // A descendant by relative path ("Panel/Label"), or nullptr.
    SceneObject* find(std::string_view relativePath) const;
    SceneObject* child(std::string_view name) const;

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto owned = makeComponent<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned));
        return ref;
    }
    void attach(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Removed at the end of the frame, with every child; the caller's step runs on.
    void destroy();
    // This object or a parent waits for removal at the end of the frame.
    bool removalPending() const;

private:
    friend class Scene;
    friend class ComponentRegistry;

    // A linear map of 3D space, row by row.
    struct Mat3 {
        float m[9];
        Vec3 operator*(const Vec3& v) const;
        Mat3 operator*(const Mat3& o) const;
    };
    // Where this object stands in the world, and the maps between the world and the space it
    // places its children in (its scale, rotation and position, then every parent's in turn).
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Mat3 toWorld;
        // A world point in child space is fromWorld * point + fromWorldOffset; a zero scale
        // maps that axis to 0 instead of dividing by it.
        Mat3 fromWorld;
        Vec3 fromWorldOffset;
    };

    // The pose with its maps to the world; inverseWorld() also with the maps back.
    const WorldPose& world() const;
    const WorldPose& inverseWorld() const;
    // This object and everything below it must work out their world pose again. Whatever is
    // stale has a stale subtree already, so a run of moves walks the tree once.
    void moved();
    void setVisibleFromParents(bool wasVisible);
    // Brings the cached shown state of this subtree in line with the active flags; `all` walks
    // the whole subtree even where an object's own state did not change (a fresh copy).
    void refreshShown(bool all = false);

    Scene* scene_;
    std::string name_;
    std::uint64_t serial_;
    std::string tag_;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_;
    mutable WorldPose world_{};
    mutable bool worldStale_ = true;
    mutable bool inverseStale_ = true;
    bool active_ = true;
    bool shown_ = true;
    bool removalPending_ = false;
    // Its components have had their removal hooks; it leaves its parent with the rest of its
    // batch.
    bool retired_ = false;
};

}  // namespace rs
