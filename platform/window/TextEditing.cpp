// Typing into input fields.
#include "platform/window/TextEditing.h"

#include <utility>

#include "platform/core/Scene.h"
#include "platform/input/Controls.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Controls.h"

namespace rs {

namespace {

// Searches depth first and returns the first match. An inactive object hides its whole subtree.
const InputField* focusedField(const SceneObject& object) {
    if (!object.activeSelf()) {
        return nullptr;
    }
    if (const auto* field = object.getComponent<InputField>();
        field != nullptr && field->isFocused() && field->acceptsInput()) {
        return field;
    }
    for (const auto& child : object.children()) {
        if (const InputField* found = focusedField(*child)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

void TextEditing::afterFrame(const Scene& scene) {
    if (editing()) {
        return;
    }
    for (const auto& root : scene.roots()) {
        if (const InputField* field = focusedField(*root)) {
            path_ = field->object().path();
            // The second copy is what cancel() puts back.
            text_ = before_ = field->text();
            limit_ = field->characterLimit;
            return;
        }
    }
}

bool TextEditing::isEditing(const SceneObject& field) const {
    return editing() && field.path() == path_;
}

void TextEditing::type(std::string_view typed) {
    if (editing()) {
        text_ += typed;
        // The field keeps no more than its limit, so what the window shows never runs past it.
        if (limit_ > 0) {
            // The cut falls on the joined text, so the excess is lost from the end; a limit of 0
            // or less means no cap.
            text_ = utf8::prefix(text_, static_cast<size_t>(limit_));
        }
    }
}

void TextEditing::backspace() {
    if (!editing() || text_.empty()) {
        return;
    }
    // Whole UTF-8 characters go: continuation bytes are 10xxxxxx.
    size_t end = text_.size() - 1;
    // For "é", bytes C3 A9, the scan starts on A9, steps back to C3 and both are erased. Stopping
    // at 0 keeps malformed text in range.
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) {
        --end;
    }
    text_.erase(end);
}

void TextEditing::commit(Controls& controls) {
    if (!editing()) {
        return;
    }
    // Both members are emptied before typeText() runs, so anything it sets off already sees
    // editing() as false.
    const std::string path = std::exchange(path_, {});
    controls.typeText(path, std::exchange(text_, {}));
}

void TextEditing::cancel(Controls& controls) {
    // The old text still goes through commit(), so the field receives it as an entry like any
    // other.
    text_ = before_;
    commit(controls);
}

}  // namespace rs
