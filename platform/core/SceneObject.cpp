// Scene object: tree structure, visibility and world transform.
#include "platform/core/SceneObject.h"

#include <atomic>

#include "platform/core/Scene.h"

namespace rs {

namespace {

// Rotating by the quaternion as Quat::rotate does (q v q*), as a matrix.
void rotationRows(const Quat& q, float r[9]) {
    float ww = q.w * q.w, xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    r[0] = ww + xx - yy - zz;
    r[1] = 2 * (xy - wz);
    r[2] = 2 * (xz + wy);
    r[3] = 2 * (xy + wz);
    r[4] = ww - xx + yy - zz;
    r[5] = 2 * (yz - wx);
    r[6] = 2 * (xz - wy);
    r[7] = 2 * (yz + wx);
    r[8] = ww - xx - yy + zz;
}

float inverseScale(float s) {
    return s != 0 ? 1 / s : 0;
}

}  // namespace

Vec3 SceneObject::Mat3::operator*(const Vec3& v) const {
    return {m[0] * v.x + m[1] * v.y + m[2] * v.z, m[3] * v.x + m[4] * v.y + m[5] * v.z,
            m[6] * v.x + m[7] * v.y + m[8] * v.z};
}

SceneObject::Mat3 SceneObject::Mat3::operator*(const Mat3& o) const {
    Mat3 r{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            r.m[row * 3 + col] = m[row * 3] * o.m[col] + m[row * 3 + 1] * o.m[3 + col] +
                                 m[row * 3 + 2] * o.m[6 + col];
        }
    }
    return r;
}

namespace {
// Scenes are built on the loader thread while the frame thread builds copies.
std::atomic<std::uint64_t> nextSerial{1};
}  // namespace

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), serial_(nextSerial.fetch_add(1)) {}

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
// The lists of what was here are the scene's, kept from walk to walk, so showing and hiding
// allocates nothing; a walk a hook starts inside this one works past the end of this one's part
// and gives it back when it is done.
void SceneObject::setVisibleFromParents(bool wasVisible) {
    bool visible = activeInHierarchy();
    if (visible == wasVisible) {
        return;
    }
    std::vector<Component*>& components = scene_->walkedComponents_;
    std::vector<SceneObject*>& children = scene_->walkedChildren_;
    const size_t firstComponent = components.size();
    const size_t firstChild = children.size();
    for (const auto& c : components_) {
        components.push_back(c.get());
    }
    for (const auto& child : children_) {
        children.push_back(child.get());
    }
    const size_t endComponent = components.size();
    const size_t endChild = children.size();
    for (size_t i = firstComponent; i < endComponent; ++i) {
        Component* c = components[i];
        if (c->removed_) {
            continue;
        }
        if (visible) {
            scene_->componentShown(*c);
        } else {
            scene_->componentHidden(*c);
        }
    }
    for (size_t i = firstChild; i < endChild; ++i) {
        SceneObject* child = children[i];
        if (child->active_) {
            child->setVisibleFromParents(wasVisible);
        }
    }
    components.resize(firstComponent);
    children.resize(firstChild);
}

// Each parent's scale, rotation and position apply in turn up to the root, so a scaled
// grandparent moves its grandchildren apart too. Only what moved since the last read is worked
// out again, from the nearest parent that still knows its pose.
const SceneObject::WorldPose& SceneObject::world() const {
    if (!worldStale_) {
        return world_;
    }
    const Transform& t = transform_;
    float r[9];
    rotationRows(t.localRotation, r);
    Mat3 toParent{};
    for (int row = 0; row < 3; ++row) {
        toParent.m[row * 3] = r[row * 3] * t.localScale.x;
        toParent.m[row * 3 + 1] = r[row * 3 + 1] * t.localScale.y;
        toParent.m[row * 3 + 2] = r[row * 3 + 2] * t.localScale.z;
    }
    if (parent_ == nullptr) {
        world_.position = t.localPosition;
        world_.rotation = t.localRotation;
        world_.toWorld = toParent;
    } else {
        const WorldPose& above = parent_->world();
        world_.position = above.position + above.toWorld * t.localPosition;
        world_.rotation = above.rotation * t.localRotation;
        world_.toWorld = above.toWorld * toParent;
    }
    worldStale_ = false;
    inverseStale_ = true;
    return world_;
}

// Only asked for by a child put somewhere in world terms, so only those parents pay for it.
const SceneObject::WorldPose& SceneObject::inverseWorld() const {
    world();
    if (!inverseStale_) {
        return world_;
    }
    const Transform& t = transform_;
    float r[9];
    rotationRows(t.localRotation, r);
    const float d[3] = {inverseScale(t.localScale.x), inverseScale(t.localScale.y),
                        inverseScale(t.localScale.z)};
    Mat3 fromParent{};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            fromParent.m[row * 3 + col] = d[row] * r[col * 3 + row];
        }
    }
    if (parent_ == nullptr) {
        world_.fromWorld = fromParent;
        world_.fromWorldOffset = fromParent * (Vec3{} - t.localPosition);
    } else {
        const WorldPose& above = parent_->inverseWorld();
        world_.fromWorld = fromParent * above.fromWorld;
        world_.fromWorldOffset = fromParent * (above.fromWorldOffset - t.localPosition);
    }
    inverseStale_ = false;
    return world_;
}

void SceneObject::moved() {
    if (worldStale_) {
        return;
    }
    worldStale_ = true;
    for (const auto& child : children_) {
        child->moved();
    }
}

void SceneObject::setLocalPosition(Vec3 position) {
    transform_.localPosition = position;
    moved();
}

void SceneObject::setLocalRotation(Quat rotation) {
    transform_.localRotation = rotation;
    moved();
}

void SceneObject::setLocalScale(Vec3 scale) {
    transform_.localScale = scale;
    moved();
}

void SceneObject::setWorldPosition(Vec3 position) {
    if (parent_ == nullptr) {
        setLocalPosition(position);
        return;
    }
    const WorldPose& above = parent_->inverseWorld();
    setLocalPosition(above.fromWorld * position + above.fromWorldOffset);
}

void SceneObject::setWorldRotation(Quat rotation) {
    setLocalRotation(parent_ == nullptr ? rotation : parent_->worldRotation().inverse() * rotation);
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
