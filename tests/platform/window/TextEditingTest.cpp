// Typing into an input field: a tap starts editing with the field's text, typing and backspace
// change only what the window shows, and the whole text reaches the field once, when finished.
#include "platform/window/TextEditing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

// A scene built in code holds one input field with the text "34 AB", and typing goes straight to
// the editor, so the tests can compare two texts: the one being edited and the field's own. The
// fixture's tap runs the click, an engine step and afterFrame in that order, so the editor looks
// at the scene only once the click has been through a frame. Commit or the next pointer press then
// hands the edited text to the field, while cancel drops it.
class TextEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness.start([this](Scene& s) {
            field = &s.addObject("Canvas").addChild("Plate").addComponent<InputField>();
            field->rect = {100, 100, 300, 60};
            field->setTextWithoutNotify("34 AB");
        });
    }

    void tap() {
        harness.engine.controls.click("Canvas/Plate");
        harness.step();
        editing.afterFrame(harness.scene());
    }

    test::CoreHarness harness;
    InputField* field = nullptr;
    TextEditing editing;
};

TEST_F(TextEditingTest, TypedTextReachesTheFieldOnlyWhenFinished) {
    tap();
    ASSERT_TRUE(editing.isEditing(*harness.scene().find("Canvas/Plate")));
    // "34 AB" loses its B, gains "C 12ğ", and the second backspace must take the whole ğ, which is
    // two bytes in UTF-8.
    editing.backspace();
    editing.type("C 12ğ");
    editing.backspace();
    EXPECT_EQ(editing.text(), "34 AC 12");
    EXPECT_EQ(field->text(), "34 AB");
    editing.commit(harness.engine.controls);
    EXPECT_EQ(field->text(), "34 AC 12");
    EXPECT_FALSE(editing.editing());
    EXPECT_FALSE(field->isFocused());
}

TEST_F(TextEditingTest, NextPressFinishesAndCancelGivesTheOldTextBack) {
    tap();
    editing.type("C");
    editing.pointerPressed(harness.engine.controls);
    EXPECT_FALSE(editing.editing());
    EXPECT_EQ(field->text(), "34 ABC");

    tap();
    editing.type("D");
    editing.cancel(harness.engine.controls);
    EXPECT_EQ(field->text(), "34 ABC");
    EXPECT_FALSE(field->isFocused());
}

TEST_F(TextEditingTest, TypingStopsAtTheFieldsLimitInWholeCharacters) {
    // The field starts with five characters, so three more fit: the space, Ç and Ş. The result is
    // ten bytes long in UTF-8, so a limit counted in bytes would cut it short.
    field->characterLimit = 8;
    tap();
    editing.type(" ÇŞ 1234");
    EXPECT_EQ(editing.text(), "34 AB ÇŞ");
    editing.commit(harness.engine.controls);
    EXPECT_EQ(field->text(), "34 AB ÇŞ");
}

}  // namespace
}  // namespace rs
