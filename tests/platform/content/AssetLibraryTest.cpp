// Asset file tests: the shipped file loads, and every hostile value is refused with its place.
#include "platform/content/AssetLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace rs {
namespace {

TEST(AssetLibraryTest, ShippedAssetsLoadWithTheirSizesAndLengths) {
    AssetLibrary assets;
    std::vector<std::string> errors;
    // The streamed message is evaluated only when the load fails, and it reads the first error, so
    // a failed load must have reported at least one.
    ASSERT_TRUE(assets.loadFile(std::string(ROADSIDE_CONTENT_DIR) + "/assets.json", errors))
        << errors.front();
    const Texture* wrap = assets.find<Texture>("Wrap0");
    ASSERT_NE(wrap, nullptr);
    EXPECT_EQ(wrap->width(), 128);
    const AudioClip* click = assets.find<AudioClip>("Click");
    ASSERT_NE(click, nullptr);
    EXPECT_DOUBLE_EQ(click->seconds, 0.05);
    // Loading describes the sound; its samples wait until something sounds it.
    EXPECT_FALSE(click->samplesMade());
    // Asking for the samples is what makes them, so this has to come after the check that none
    // exist. The count is the length times the sample rate, with any fraction cut off.
    EXPECT_EQ(click->samples().size(), static_cast<std::size_t>(0.05 * click->sampleRate));
}

// The twelve wraps must be told apart on a vehicle: each shows at least two colours, and no two
// are the same picture.
TEST(AssetLibraryTest, ShippedWrapsAreTwelveDifferentPatternsAndTheColourFieldSpansHues) {
    AssetLibrary assets;
    std::vector<std::string> errors;
    ASSERT_TRUE(assets.loadFile(std::string(ROADSIDE_CONTENT_DIR) + "/assets.json", errors));
    std::vector<std::vector<Color>> pictures;
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("Wrap" + std::to_string(i));
        const Texture* wrap = assets.find<Texture>("Wrap" + std::to_string(i));
        ASSERT_NE(wrap, nullptr);
        std::vector<Color> picture;
        // Every fourth pixel in both directions is enough to tell patterns apart and keeps the
        // comparisons short: a row of 128 pixels gives 32 samples.
        for (int y = 0; y < wrap->height(); y += 4) {
            for (int x = 0; x < wrap->width(); x += 4) {
                picture.push_back(wrap->getPixel(x, y));
            }
        }
        // Counts the samples equal to the first one. If that were all of them, the wrap would be a
        // single flat colour.
        EXPECT_NE(std::count(picture.begin(), picture.end(), picture.front()),
                  static_cast<long>(picture.size()));
        // Each picture is compared with all those before it, so every pair of the twelve is met
        // once, 66 in total. The comparison is exact: one differing sample makes two wraps
        // different.
        for (const auto& other : pictures) {
            EXPECT_NE(picture, other);
        }
        pictures.push_back(picture);
    }
    const Texture* field = assets.find<Texture>("ColorField");
    ASSERT_NE(field, nullptr);
    // Row 0 is the dark edge of the field and the last row the light one, so the sum of the three
    // channels runs from 0 for black to 3 for white. Pure hues lie on the middle row.
    const int top = field->height() - 1, middle = field->height() / 2;
    EXPECT_NEAR(field->getPixel(10, 0).r + field->getPixel(10, 0).g + field->getPixel(10, 0).b, 0,
                0.05);
    EXPECT_NEAR(
        field->getPixel(90, top).r + field->getPixel(90, top).g + field->getPixel(90, top).b, 3,
        0.05);
    // Hue runs across the width: red at the left edge, green a third of the way along and blue at
    // two thirds. The latter two get a wider tolerance, as the integer division may land slightly
    // off the exact hue.
    EXPECT_NEAR(field->getPixel(0, middle).r, 1, 0.02);
    EXPECT_NEAR(field->getPixel(field->width() / 3, middle).g, 1, 0.05);
    EXPECT_NEAR(field->getPixel(2 * field->width() / 3, middle).b, 1, 0.05);
}

struct LimitCase {
    const char* name;
    std::string file;
    // What the one error must say, after "assets.json: ".
    std::string error;
};

// GoogleTest finds this function by the type's namespace and uses it to print a case. Without it a
// failure would show the raw bytes of the struct. It must stay in the same namespace as LimitCase.
void PrintTo(const LimitCase& tested, std::ostream* out) {
    *out << tested.name;
}

class AssetLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(AssetLimitTest, IsRefusedWithTheFileEntryAndField) {
    const LimitCase& c = GetParam();
    AssetLibrary assets;
    std::vector<std::string> errors;
    std::istringstream in(c.file);
    EXPECT_FALSE(assets.load(in, "assets.json", errors));
    // This has to be an assertion that ends the test, because the next check reads the first
    // error.
    ASSERT_FALSE(errors.empty());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. A row may therefore leave off the end of a message, as the one for a name that is not
    // a text does by stopping after the field.
    EXPECT_EQ(errors[0].rfind("assets.json: " + c.error, 0), 0u) << errors[0];
    // Holds for every error reported, not just the first: the JSON library's own exception text
    // must not leak into messages meant for whoever edits the file.
    for (const std::string& error : errors) {
        EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    }
}

// Wraps the fields in a file with one texture named T. They follow a comma, so they must not be
// empty: a trailing comma would make the JSON invalid, and the case would meet the parse error in
// place of the one it is after.
std::string texture(const std::string& fields) {
    return R"({"textures": [{"name": "T", )" + fields + "}]}";
}

// The same for a single clip named C, and again the fields must not be empty.
std::string clip(const std::string& fields) {
    return R"({"clips": [{"name": "C", )" + fields + "}]}";
}

// `count` entries split by commas, each `entry` with its "#" replaced by its index.
std::string listOf(int count, const std::string& entry) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        std::string item = entry;
        // Only the first mark in an entry is replaced, and an entry without one is repeated
        // unchanged. Two entries of "T#" become "T0, T1", which keeps names unique where a
        // repeated name would be refused first.
        if (const auto mark = item.find('#'); mark != std::string::npos) {
            item.replace(mark, 1, std::to_string(i));
        }
        list += (i == 0 ? "" : ", ") + item;
    }
    return list;
}

// The size fields and the cell count share this range and wording, so a change to the limit is
// made here once for all their cases.
const std::string kSide = "must be a whole number from 1 to 4096";

// The budget cases keep each entry within its own limit, so that only the total can be at fault. A
// 4096 by 4096 texture holds 16777216 pixels, exactly the budget, and two hold 33554432; eleven
// clips of 60 s last 660 s against 600. Other values sit just past a limit, such as 4097, 17
// colours or 1025 entries, or beyond an integer type: 3000000000 overflows a signed 32-bit
// integer, and 18446744073709551616 is one more than an unsigned 64-bit integer can hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, AssetLimitTest,
    ::testing::Values(
        LimitCase{"NotJson", "{\"textures\": [", "not a valid JSON object"},
        LimitCase{"NotAnObject", "[1, 2]", "not a valid JSON object"},
        LimitCase{"UnknownSection", R"({"meshes": []})", "unknown section 'meshes'"},
        LimitCase{"SectionNotAList", R"({"textures": {"name": "T"}})",
                  "section 'textures' must be a list"},
        LimitCase{"EntryOfTheWrongType", R"({"textures": [5]})",
                  "textures[0]: every texture is an object"},
        LimitCase{"EntryWithoutAName", R"({"clips": [{"seconds": 1}]})",
                  "clips[0], field 'name': every clip needs a name"},
        LimitCase{"NameNotAText", R"({"materials": [{"name": 7}]})", "materials[0], field 'name'"},
        LimitCase{"NameTwice", R"({"sprites": [{"name": "S"}, {"name": "S"}]})",
                  "sprite 'S', field 'name': another sprite has this name"},
        LimitCase{"UnknownField", texture(R"("colour": [1, 0, 0])"),
                  "texture 'T', field 'colour': unknown field"},
        LimitCase{"TextureOfAHundredThousandSquare", texture(R"("size": [100000, 100000])"),
                  "texture 'T', field 'size[0]': " + kSide},
        LimitCase{"TextureHeightPastTheLimit", texture(R"("size": [64, 4097])"),
                  "texture 'T', field 'size[1]': " + kSide},
        LimitCase{"TextureSideZero", texture(R"("size": [0, 64])"),
                  "texture 'T', field 'size[0]': " + kSide},
        LimitCase{"TextureSideNegative", texture(R"("size": [64, -64])"),
                  "texture 'T', field 'size[1]': " + kSide},
        LimitCase{"TextureSideFractional", texture(R"("size": [64.5, 64])"),
                  "texture 'T', field 'size[0]': " + kSide},
        LimitCase{"TextureSideBeyondEveryInteger", texture(R"("size": [18446744073709551616, 1])"),
                  "texture 'T', field 'size[0]': " + kSide},
        LimitCase{"TextureSizeNotAPair", texture(R"("size": [64])"),
                  "texture 'T', field 'size': must be [width, height]"},
        LimitCase{"CellsPastEveryInt", texture(R"("cells": 3000000000)"),
                  "texture 'T', field 'cells': " + kSide},
        LimitCase{"CellsAsAHugeFloat", texture(R"("cells": 1e12)"),
                  "texture 'T', field 'cells': " + kSide},
        LimitCase{"UnknownPattern", texture(R"("pattern": "plaid")"),
                  "texture 'T', field 'pattern': must be one of solid, stripes"},
        LimitCase{"PatternNotAText", texture(R"("pattern": ["stripes"])"),
                  "texture 'T', field 'pattern'"},
        LimitCase{"ColoursNotAList", texture(R"("colors": "red")"),
                  "texture 'T', field 'colors': must be a list of at most 16 colours"},
        LimitCase{"SeventeenColours", texture(R"("colors": [)" + listOf(17, "[1, 1, 1]") + "]"),
                  "texture 'T', field 'colors': must be a list of at most 16 colours"},
        LimitCase{"ColourAboveOne", texture(R"("colors": [[1, 1, 1], [2, 0, 0]])"),
                  "texture 'T', field 'colors[1]': expected a colour"},
        LimitCase{"ColourPastTheFloats", texture(R"("colors": [[1e300, 0, 0]])"),
                  "texture 'T', field 'colors[0]': expected a colour"},
        LimitCase{"ColourOfTexts", texture(R"("colors": [["red", "green", "blue"]])"),
                  "texture 'T', field 'colors[0]': expected a colour"},
        LimitCase{"TexturesPastTheFileBudget",
                  R"({"textures": [)" + listOf(2, R"({"name": "T#", "size": [4096, 4096]})") + "]}",
                  "section 'textures': its textures hold 33554432 pixels, more than 16777216"},
        LimitCase{"ClipOfATrillionSeconds", clip(R"("seconds": 1e12)"),
                  "clip 'C', field 'seconds': must be a number from 0 to 60"},
        LimitCase{"ClipOfNegativeLength", clip(R"("seconds": -1)"),
                  "clip 'C', field 'seconds': must be a number from 0 to 60"},
        LimitCase{"ClipLengthNotANumber", clip(R"("seconds": "long")"),
                  "clip 'C', field 'seconds': must be a number from 0 to 60"},
        LimitCase{"ToneAboveHearing", clip(R"("tone": 1e9)"),
                  "clip 'C', field 'tone': must be a number from 0 to 20000"},
        LimitCase{"SeventeenNotes", clip(R"("notes": [)" + listOf(17, "440") + "]"),
                  "clip 'C', field 'notes': must be a list of 1 to 16 pitches in Hz"},
        LimitCase{"NoNotes", clip(R"("notes": [])"),
                  "clip 'C', field 'notes': must be a list of 1 to 16 pitches in Hz"},
        LimitCase{"NoteBelowZero", clip(R"("notes": [440, -5])"),
                  "clip 'C', field 'notes[1]': must be a pitch above 0 and at most 20000 Hz"},
        LimitCase{"ChordNotAFlag", clip(R"("notes": [392, 494], "chord": "yes")"),
                  "clip 'C', field 'chord': must be true or false"},
        LimitCase{"DecayBelowZero", clip(R"("decay": -40)"),
                  "clip 'C', field 'decay': must be a number from 0 to 1000"},
        LimitCase{"PulsePastTheLimit", clip(R"("pulse": 1e9)"),
                  "clip 'C', field 'pulse': must be a number from 0 to 100"},
        LimitCase{"UnknownWave", clip(R"("wave": "saw")"),
                  "clip 'C', field 'wave': must be one of sine, square, triangle, noise"},
        LimitCase{"ClipsPastTheFileBudget",
                  R"({"clips": [)" + listOf(11, R"({"name": "C#", "seconds": 60})") + "]}",
                  "section 'clips': its clips last 660 seconds, more than 600"},
        LimitCase{"EntriesPastTheLimit",
                  R"({"sprites": [)" + listOf(1025, R"({"name": "S#"})") + "]}",
                  "section 'sprites' has 1025 entries, more than 1024"},
        LimitCase{"SpriteOfAMissingTexture", R"({"sprites": [{"name": "S", "texture": "T"}]})",
                  "sprite 'S', field 'texture': no texture named 'T'"},
        LimitCase{"MaterialTextureNotAText",
                  R"({"materials": [{"name": "M", "texture": {"name": "T"}}]})",
                  "material 'M', field 'texture': expected a texture name"},
        LimitCase{"MaterialColourOfThreeNumbersAndAText",
                  R"({"materials": [{"name": "M", "color": [1, 1, 1, "opaque"]}]})",
                  "material 'M', field 'color': expected a colour"}),
    [](const ::testing::TestParamInfo<LimitCase>& tested) {
        // GoogleTest appends this to the test's name, so each row's name must be unique and made
        // of letters and digits, without spaces or punctuation.
        return std::string(tested.param.name);
    });

}  // namespace
}  // namespace rs
