// Typing into an input field in the window: the field a tap focused is edited, typed text and
// backspace change what the window shows in it, and Return or the next press anywhere hands the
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
    // After a frame: a field a tap focused starts being edited, with the text it has.
    void afterFrame(const Scene& scene);
    // A pointer went down somewhere: the field being edited is done (a tap on that same field
    // focuses it again and editing goes on).
    void pointerPressed(Controls& controls) { commit(controls); }

    bool editing() const { return !path_.empty(); }
    // The field being edited and what it shows meanwhile.
    bool isEditing(const SceneObject& field) const;
    const std::string& text() const { return text_; }

    void type(std::string_view typed);
    void backspace();
    // Hands the text to the field (its wired operations run) and stops editing.
    void commit(Controls& controls);
    // Stops editing and gives the field back the text it had.
    void cancel(Controls& controls);

private:
    std::string path_;
    std::string text_;
    std::string before_;
    int limit_ = 0;
};

}  // namespace rs
