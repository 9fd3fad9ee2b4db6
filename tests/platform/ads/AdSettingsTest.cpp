// Advert settings tests: the shipped file reads clean; a wrong one is one error naming the field.
#include "platform/ads/AdSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

namespace fs = std::filesystem;

// Reads advert settings from the shipped file, from copies of it with one change each, and from a
// path that does not exist. A good file leaves the error empty. A bad one gives a single line that
// starts with the path, and a failure rate of 1, so that every request fails.
TEST(AdSettings, TheShippedSettingsReadWithoutAnError) {
    std::string error;
    AdSettings s = readAdSettings(std::string(ROADSIDE_CONTENT_DIR) + "/ads.json", error);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(s.units.bannerid.empty());
    EXPECT_FALSE(s.units.interstitialid.empty());
    EXPECT_FALSE(s.units.Rewardid.empty());
    EXPECT_FALSE(s.units.keyword.empty());
    EXPECT_LT(s.network.failureRate, 1);
}

struct BadRow {
    const char* name;
    // The shipped file's text with one change.
    std::string from;
    std::string to;
    // What the one error names.
    std::string names;
};

class BadSettings : public testing::TestWithParam<BadRow> {};

TEST_P(BadSettings, AreOneErrorNamingFileAndFieldAndEveryRequestFails) {
    std::ifstream in(std::string(ROADSIDE_CONTENT_DIR) + "/ads.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find(GetParam().from);
    // Stops the test if the shipped file no longer holds the text to change; otherwise the
    // unchanged file would be read.
    ASSERT_NE(at, std::string::npos) << GetParam().from;
    text.replace(at, GetParam().from.size(), GetParam().to);
    // The process id and row name keep parallel runs from sharing a file.
    const fs::path path =
        fs::temp_directory_path() /
        ("roadside-ads-" + std::to_string(::getpid()) + "-" + GetParam().name + ".json");
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(path) << text;

    std::string error;
    AdSettings s = readAdSettings(path.string(), error);
    fs::remove(path);
    EXPECT_EQ(error.rfind(path.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().names), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(s.network.failureRate, 1);
}

// The first match in the file is the one replaced, so NotJson turns the opening brace into a
// bracket. MissingField removes the comma too, which keeps the rest valid JSON. UnknownField also
// leaves "keyword" missing, yet the error must name the unknown "keywords".
INSTANTIATE_TEST_SUITE_P(
    AdSettings, BadSettings,
    testing::Values(BadRow{"RateAboveOne", "\"fillRate\": 1", "\"fillRate\": 1.5", "\"fillRate\""},
                    BadRow{"RateAsText", "\"failureRate\": 0.02", "\"failureRate\": \"low\"",
                           "\"failureRate\""},
                    BadRow{"NegativeLatency", "\"latency\": 0.5", "\"latency\": -1", "\"latency\""},
                    BadRow{"EmptyAdUnit", "\"roadside-rewarded-bonus\"", "\"\"", "\"Rewardid\""},
                    BadRow{"FractionalReward", "\"rewardAmount\": 10", "\"rewardAmount\": 2.5",
                           "\"rewardAmount\""},
                    BadRow{"MissingField", "\"keyword\": \"cars\",", "", "\"keyword\" is missing"},
                    BadRow{"UnknownField", "\"keyword\"", "\"keywords\"", "\"keywords\""},
                    BadRow{"NotJson", "{", "[", "not a JSON object"}),
    test::RowName());

TEST(AdSettings, AFileThatCannotBeReadFailsEveryRequest) {
    std::string error;
    AdSettings s = readAdSettings("/nonexistent/ads.json", error);
    EXPECT_EQ(error, "/nonexistent/ads.json: cannot be read");
    EXPECT_EQ(s.network.failureRate, 1);
}

}  // namespace
}  // namespace rs
