// Typing into input fields.
#include "platform/window/TextEditing.h"

#include "platform/core/Scene.h"
#include "platform/input/Controls.h"
#include "platform/ui/Controls.h"

namespace rs {

namespace {

// The input field a pointer holds pressed now, if any.
const InputField* pressedField(const SceneObject& object, const Controls& controls) {
    if (!object.activeSelf()) {
        return nullptr;
    }
    if (const auto* field = object.getComponent<InputField>();
        field != nullptr && field->acceptsInput() && controls.pressed(object)) {
        return field;
    }
    for (const auto& child : object.children()) {
        if (const InputField* found = pressedField(*child, controls)) {
            return found;
        }
    }
    return nullptr;
}

bool anythingPressed(const SceneObject& object, const Controls& controls) {
    if (!object.activeSelf()) {
        return false;
    }
    if (controls.pressed(object)) {
        return true;
    }
    for (const auto& child : object.children()) {
        if (anythingPressed(*child, controls)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void TextEditing::afterFrame(Scene& scene, Controls& controls) {
    const InputField* field = nullptr;
    bool pressed = false;
    for (const auto& root : scene.roots()) {
        if (field == nullptr) {
            field = pressedField(*root, controls);
        }
        pressed = pressed || anythingPressed(*root, controls);
    }
    // Only a new press changes what is edited; holding the field down keeps it.
    const bool newPress = pressed && !pressSeen_;
    pressSeen_ = pressed;
    if (!newPress) {
        return;
    }
    const std::string pressedPath = field != nullptr ? field->object().path() : std::string();
    if (pressedPath == path_) {
        return;
    }
    if (editing()) {
        commit(controls);
    }
    if (field != nullptr) {
        path_ = pressedPath;
        text_ = field->text();
    }
}

bool TextEditing::isEditing(const SceneObject& field) const {
    return editing() && field.path() == path_;
}

void TextEditing::type(std::string_view typed) {
    if (editing()) {
        text_ += typed;
    }
}

void TextEditing::backspace() {
    if (!editing() || text_.empty()) {
        return;
    }
    // Whole UTF-8 characters go: continuation bytes are 10xxxxxx.
    size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
        --end;
    }
    text_.erase(end);
}

void TextEditing::commit(Controls& controls) {
    if (!editing()) {
        return;
    }
    std::string path = std::move(path_);
    path_.clear();
    controls.typeText(path, text_);
    text_.clear();
}

void TextEditing::cancel() {
    path_.clear();
    text_.clear();
}

}  // namespace rs
