// Typing into an input field in the window: a press on a field starts editing it, keys and
// typed text change what the window shows in it, and Return or a press elsewhere hands the
// whole text to the field through the controls layer, as one finished entry.
#pragma once

#include <string>
#include <string_view>

namespace rs {

class Controls;
class Scene;
class SceneObject;

class TextEditing {
public:
    // After a frame: a field the pointer now holds pressed becomes the one being edited; a press
    // anywhere else ends the editing of the one before.
    void afterFrame(Scene& scene, Controls& controls);

    bool editing() const { return !path_.empty(); }
    // The field being edited and what it shows meanwhile.
    bool isEditing(const SceneObject& field) const;
    const std::string& text() const { return text_; }

    void type(std::string_view typed);
    void backspace();
    // Hands the text to the field (its wired operations run) and stops editing.
    void commit(Controls& controls);
    // Stops editing; the field keeps the text it had.
    void cancel();

private:
    std::string path_;
    std::string text_;
    bool pressSeen_ = false;
};

}  // namespace rs
