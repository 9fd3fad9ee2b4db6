// The game in a window, as a tester checks it without a person: on an X server of its own, a
// script plays the garage and drives into the city, and the screenshot of the last frame shows
// a game, not a blank.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "tests/support/VirtualDisplay.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    int width = 0, height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

    // Colours counted with 4 bits a channel, so gradients do not count every shade.
    std::map<int, int> colourCounts(int x0, int y0, int x1, int y1) const {
        std::map<int, int> counts;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * width + x) * 3;
                ++counts[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
            }
        }
        return counts;
    }
};

class WindowPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!display_.start(why)) {
            GTEST_SKIP() << "no X server for the window test: " << why;
        }
        dir_ = fs::temp_directory_path() / ("roadside-window-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Plays `script` in a hidden window on the test's display and returns what it printed.
    std::string play(const std::string& script, const std::string& options, int& exitCode) {
        std::ofstream(dir_ / "script.play") << script;
        std::string command = display_.environment() + " " + ROADSIDE_EXE + " play --data-dir '" +
                              (dir_ / "data").string() + "' --script '" +
                              (dir_ / "script.play").string() + "' " + options + " >'" +
                              (dir_ / "out").string() + "' 2>'" + (dir_ / "err").string() + "'";
        int status = std::system(command.c_str());
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream out(dir_ / "out"), err(dir_ / "err");
        std::stringstream text;
        text << out.rdbuf();
        errors_ << err.rdbuf();
        return text.str();
    }

    // `roadside prefs ARGS` on the test's save; its exit code.
    int prefs(const std::string& args) {
        const std::string command = std::string(ROADSIDE_EXE) + " prefs " + args + " --data-dir '" +
                                    (dir_ / "data").string() + "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    Shot load(const fs::path& png) {
        Shot shot;
        int channels = 0;
        shot.pixels.reset(stbi_load(png.c_str(), &shot.width, &shot.height, &channels, 3));
        return shot;
    }

    rs::test::VirtualDisplay display_;
    fs::path dir_;
    std::stringstream errors_;
};

TEST_F(WindowPlayTest, GarageScreenshotShowsTheShowroomAndTheMissionList) {
    int exitCode = -1;
    const fs::path png = dir_ / "garage.png";
    const std::string out = play(
        "seconds 1.5\n"
        "click ConsentForm/NoConsent\n"
        "print Canvas/Header/ParaText\n"
        "click Canvas/PlayBtn\n",
        "--screenshot '" + png.string() + "' --frames 20 --size 640x360", exitCode);
    ASSERT_EQ(exitCode, 0) << errors_.str();
    EXPECT_EQ(out, "Canvas/Header/ParaText: 5,000\n");

    const Shot shot = load(png);
    ASSERT_NE(shot.pixels, nullptr) << "no picture at " << png;
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 360);
    EXPECT_GE(shot.colourCounts(0, 0, shot.width, shot.height).size(), 20u);
    // The mission list lies over the middle: its buttons and labels are not one flat colour.
    auto centre = shot.colourCounts(220, 120, 420, 240);
    int largest = 0;
    for (const auto& [colour, count] : centre) {
        largest = std::max(largest, count);
    }
    EXPECT_GE(centre.size(), 5u);
    EXPECT_LT(largest, 200 * 120 * 9 / 10);
}

// The bright pixels where the chase camera keeps the vehicle, just below the middle, between
// the white lines of its lane.
int brightBelowTheMiddle(const Shot& shot) {
    int bright = 0;
    for (const auto& [colour, count] : shot.colourCounts(275, 160, 365, 270)) {
        const int r = colour >> 8, g = (colour >> 4) & 15, b = colour & 15;
        bright += r >= 12 && g >= 12 && b >= 12 ? count : 0;
    }
    return bright;
}

TEST_F(WindowPlayTest, MissionZeroFromTheGarageDrivesIntoTheCity) {
    const std::string drive =
        "seconds 1.5\n"
        "click ConsentForm/NoConsent\n"
        "print Canvas/Header/ParaText\n"
        "click Canvas/PlayBtn\n"
        "click Canvas/MissionPanel/Missions/Mission0\n"
        "seconds 2.5\n"
        "hold Canvas/SurusPanel/Gaz\n"
        "seconds 2\n";
    int exitCode = -1;
    const fs::path png = dir_ / "driving.png";
    const std::string out =
        play(drive, "--screenshot '" + png.string() + "' --frames 20 --size 640x360", exitCode);
    ASSERT_EQ(exitCode, 0) << errors_.str();
    EXPECT_EQ(out, "Canvas/Header/ParaText: 5,000\n");

    const Shot shot = load(png);
    ASSERT_NE(shot.pixels, nullptr) << "no picture at " << png;
    EXPECT_GE(shot.colourCounts(0, 0, shot.width, shot.height).size(), 20u);
    // The vehicle, white on a first launch, is what is bright there: the same drive with it
    // painted black leaves that place dark.
    const int white = brightBelowTheMiddle(shot);
    EXPECT_GT(white, 300);
    for (const char* key : {"CarColorRed", "CarColorGreen", "CarColorBlue"}) {
        ASSERT_EQ(prefs(std::string("set ") + key + " float 0"), 0);
    }
    ASSERT_EQ(prefs("set KayitKaplama int 12"), 0);
    ASSERT_EQ(prefs("set ilkkit int 1"), 0);
    const fs::path black = dir_ / "black.png";
    play(drive, "--screenshot '" + black.string() + "' --frames 20 --size 640x360", exitCode);
    ASSERT_EQ(exitCode, 0) << errors_.str();
    const Shot painted = load(black);
    ASSERT_NE(painted.pixels, nullptr) << "no picture at " << black;
    EXPECT_LT(brightBelowTheMiddle(painted), white / 4);
}

// The window's own loop, its frames as long as the clock made them: recorded there, the run
// replays headless, and in a window again, to the same store and the same places.
TEST_F(WindowPlayTest, ARunRecordedInTheWindowReplaysHeadlessAndInTheWindow) {
    int exitCode = -1;
    const fs::path file = dir_ / "window.rec";
    // The mission is picked by the script; the city loads in the window's own frames, which
    // hold the loading bar for a while.
    play(
        "seconds 1.5\n"
        "click ConsentForm/Consent\n"
        "click Canvas/PlayBtn\n"
        "click Canvas/MissionPanel/Missions/Mission0\n",
        "--frames 400 --size 320x180 --record '" + file.string() + "'", exitCode);
    ASSERT_EQ(exitCode, 0) << errors_.str();
    std::ifstream recorded(file);
    std::stringstream recording;
    recording << recorded.rdbuf();
    EXPECT_NE(recording.str().find("\tloading\t"), std::string::npos) << recording.str();
    EXPECT_NE(recording.str().find("\nscene\t1\n"), std::string::npos) << recording.str();

    for (const char* where : {"", " --window"}) {
        SCOPED_TRACE(where);
        std::string command = display_.environment() + " " + ROADSIDE_EXE + " replay '" +
                              file.string() + "'" + where + " >'" + (dir_ / "replay").string() +
                              "' 2>&1";
        int status = std::system(command.c_str());
        std::ifstream in(dir_ / "replay");
        std::stringstream said;
        said << in.rdbuf();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said.str();
        EXPECT_NE(said.str().find("as recorded\n"), std::string::npos) << said.str();
    }
}

TEST_F(WindowPlayTest, PictureNeedsItsFrameCount) {
    int exitCode = -1;
    play("", "--screenshot '" + (dir_ / "x.png").string() + "'", exitCode);
    EXPECT_EQ(exitCode, 2);
    EXPECT_NE(errors_.str().find("--frames"), std::string::npos) << errors_.str();
}

}  // namespace

// The local advert network's overlays are drawn over the scene: the consent form of a first
// launch lies over the garage until it is answered.
TEST_F(WindowPlayTest, TheConsentFormLiesOverTheGarageUntilItIsAnswered) {
    const fs::path form = dir_ / "form.png";
    const fs::path answered = dir_ / "answered.png";
    // The form's title row, on the 640 x 360 picture: the light card, with dark letters in it.
    auto paper = [&](const fs::path& png) {
        const Shot shot = load(png);
        EXPECT_NE(shot.pixels, nullptr) << "no picture at " << png;
        const auto counts = shot.colourCounts(160, 76, 480, 126);
        auto it = counts.find(0xFFF);
        return it == counts.end() ? 0 : it->second;
    };
    int exitCode = -1;
    play("seconds 2\nshown ConsentForm\n",
         "--ads-fail-rate 0 --screenshot '" + form.string() + "' --frames 1 --size 640x360",
         exitCode);
    ASSERT_EQ(exitCode, 0) << errors_.str();
    EXPECT_GT(paper(form), 320 * 50 / 2);

    const std::string out =
        play("seconds 2\nclick ConsentForm/Consent\nframes 1\nshown ConsentForm\n",
             "--ads-fail-rate 0 --screenshot '" + answered.string() + "' --frames 1 --size 640x360",
             exitCode);
    ASSERT_EQ(exitCode, 0) << errors_.str();
    EXPECT_EQ(out, "ConsentForm: no such object\n");
    EXPECT_LT(paper(answered), 320 * 50 / 20);
}
