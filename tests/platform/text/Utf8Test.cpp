// UTF-8 from outside: cuts by characters, labels on one line, log lines escaped.
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace rs {
namespace {

// Pins how the utf8 helpers treat well-formed text, control characters and broken bytes. prefix
// cuts by characters but keeps broken bytes as they are, printable replaces what cannot be shown,
// and escaped spells it out in hex so the original bytes stay readable.
TEST(Utf8, APrefixCountsCharactersAndNeverSplitsOne) {
    struct Case {
        std::string text;
        size_t count;
        std::string prefix;
    };
    const Case cases[] = {
        {"34 ABC 12", 12, "34 ABC 12"},
        {"İSTANBUL 34 ÇŞ", 12, "İSTANBUL 34 "},
        {"ÇŞĞ", 2, "ÇŞ"},
        {"€€€", 1, "€"},
        // A stray continuation byte and a cut-off lead each count as one character.
        {"A\x80"
         "B\xE2\x82",
         3,
         "A\x80"
         "B"},
        {"A\xE2\x82", 2, "A\xE2"},
        {"", 4, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8::prefix(c.text, c.count), c.prefix);
    }
}

TEST(Utf8, APrintableTextHasNoBrokenSequenceAndNoControlCharacter) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const std::string mark = "\xEF\xBF\xBD";
    // Invalid sequences yield one mark per byte: the overlong C0 AF gives two, the surrogate ED A0
    // 80 three, and F4 90 80 80, beyond U+10FFFF, four. C2 85 is valid UTF-8 for the control
    // U+0085, so its two bytes share one mark.
    const Case cases[] = {
        {"34 ÇŞ 12", "34 ÇŞ 12"},
        {"34\nABC", "34" + mark + "ABC"},
        {"\t\x1B[31m", mark + mark + "[31m"},
        {"A\xC0\xAF"
         "B",
         "A" + mark + mark + "B"},
        {"\xED\xA0\x80", mark + mark + mark},
        {"\xF4\x90\x80\x80", mark + mark + mark + mark},
        {"x\xC2\x85y", "x" + mark + "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf8::printable(c.text), c.shown);
        // isPrintable must hold exactly when printable leaves the text unchanged.
        EXPECT_EQ(utf8::isPrintable(c.text), c.text == c.shown);
    }
}

TEST(Utf8, ALogLineEscapesControlsInvalidBytesAndBackslashes) {
    EXPECT_EQ(utf8::escaped("34 ÇŞ 12"), "34 ÇŞ 12");
    EXPECT_EQ(utf8::escaped("34\nABC"), "34\\x0AABC");
    // Doubling the backslash keeps a literal \x0A in the input distinct from an escaped newline.
    EXPECT_EQ(utf8::escaped("a\\b"), "a\\\\b");
    EXPECT_EQ(utf8::escaped("\xFF"
                            "A"),
              "\\xFFA");
    // Unlike printable, escaped writes both bytes of this one control character.
    EXPECT_EQ(utf8::escaped("x\xC2\x85y"), "x\\xC2\\x85y");
}

}  // namespace
}  // namespace rs
