// Scene object: tree structure, visibility and world transform.
#include "platform/core/SceneObject.h"

#include "platform/core/Scene.h"

namespace rs {

namespace {

// A world point in the space `object` places its children in: the undoing of worldPosition,
// from the root down.
Vec3 pointInChildSpace(const SceneObject& object, Vec3 world) {
    Vec3 p = object.parent() == nullptr ? world : pointInChildSpace(*object.parent(), world);
    const Transform& t = object.transform();
    Vec3 local = t.localRotation.inverse().rotate(p - t.localPosition);
    const Vec3& s = t.localScale;
    return {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0,
            s.z != 0 ? local.z / s.z : 0};
}

}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

std::string SceneObject::path() const {
    if (parent_ == nullptr) {
        return {};
    }
    std::string above = parent_->path();
    return above.empty() ? name_ : above + "/" + name_;
}

bool SceneObject::removalPending() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
        if (o->removalPending_) {
            return true;
        }
    }
    return false;
}

void SceneObject::refreshShown(bool all) {
    bool shown = active_ && (parent_ == nullptr || parent_->shown_);
    if (shown == shown_ && !all) {
        return;
    }
    shown_ = shown;
    for (const auto& child : children_) {
        child->refreshShown(all);
    }
}

// The whole subtree's cached state is brought up to date before any hook runs, so a hook that
// looks at another object of the subtree sees it as it now is.
void SceneObject::setActive(bool active) {
    if (active_ == active) {
        return;
    }
    bool wasVisible = shown_;
    active_ = active;
    refreshShown();
    if (scene_->live()) {
        setVisibleFromParents(wasVisible);
    }
}

// Walks the subtree whose visibility may have changed and fires the hooks of each component
// whose visibility did change. Hooks may add components and children (a panel building its rows
// when first shown); those get their hooks as they are added, so only what was here is walked.
void SceneObject::setVisibleFromParents(bool wasVisible) {
    bool visible = activeInHierarchy();
    if (visible == wasVisible) {
        return;
    }
    std::vector<Component*> components;
    for (const auto& c : components_) {
        components.push_back(c.get());
    }
    std::vector<SceneObject*> children;
    for (const auto& child : children_) {
        children.push_back(child.get());
    }
    for (Component* c : components) {
        if (c->removed_) {
            continue;
        }
        if (visible) {
            scene_->componentShown(*c);
        } else {
            scene_->componentHidden(*c);
        }
    }
    for (SceneObject* child : children) {
        if (child->active_) {
            child->setVisibleFromParents(wasVisible);
        }
    }
}

// Each parent's scale, rotation and position apply in turn up to the root, so a scaled
// grandparent moves its grandchildren apart too.
Vec3 SceneObject::worldPosition() const {
    Vec3 p = transform_.localPosition;
    for (const SceneObject* o = parent_; o != nullptr; o = o->parent_) {
        const Transform& t = o->transform_;
        p = t.localPosition + t.localRotation.rotate(p.scaled(t.localScale));
    }
    return p;
}

Quat SceneObject::worldRotation() const {
    if (parent_ == nullptr) {
        return transform_.localRotation;
    }
    return parent_->worldRotation() * transform_.localRotation;
}

void SceneObject::setWorldPosition(Vec3 position) {
    transform_.localPosition =
        parent_ == nullptr ? position : pointInChildSpace(*parent_, position);
}

void SceneObject::setWorldRotation(Quat rotation) {
    transform_.localRotation =
        parent_ == nullptr ? rotation : parent_->worldRotation().inverse() * rotation;
}

SceneObject& SceneObject::addChild(std::string name) {
    auto child = std::make_unique<SceneObject>(*scene_, std::move(name));
    child->parent_ = this;
    child->shown_ = shown_;
    children_.push_back(std::move(child));
    return *children_.back();
}

void SceneObject::setParent(SceneObject& parent) {
    if (&parent == parent_ || parent_ == nullptr) {
        return;
    }
    for (const SceneObject* o = &parent; o != nullptr; o = o->parent_) {
        if (o == this) {
            return;
        }
    }
    Vec3 position = worldPosition();
    Quat rotation = worldRotation();
    bool wasVisible = activeInHierarchy();
    auto& siblings = parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == this) {
            std::unique_ptr<SceneObject> self = std::move(*it);
            siblings.erase(it);
            parent_ = &parent;
            parent.children_.push_back(std::move(self));
            break;
        }
    }
    setWorldPosition(position);
    setWorldRotation(rotation);
    refreshShown();
    if (scene_->live() && active_) {
        setVisibleFromParents(wasVisible);
    }
}

SceneObject* SceneObject::child(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) {
            return c.get();
        }
    }
    return nullptr;
}

SceneObject* SceneObject::find(std::string_view relativePath) const {
    const SceneObject* at = this;
    while (!relativePath.empty()) {
        size_t slash = relativePath.find('/');
        std::string_view head = relativePath.substr(0, slash);
        at = at->child(head);
        if (at == nullptr) {
            return nullptr;
        }
        relativePath =
            slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    components_.push_back(std::move(component));
    scene_->componentAttached(*components_.back());
}

void SceneObject::destroy() {
    scene_->requestRemoval(*this);
}

}  // namespace rs
