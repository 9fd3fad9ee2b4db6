// Recorded runs as a tester uses them: a run recorded and replayed to the same store and
// places, a replay that went elsewhere saying where, another build named, a broken file refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/RoadsideRun.h"

namespace {

using rs::test::has;
using rs::test::Outcome;
namespace fs = std::filesystem;

using RecordingTest = rs::test::RoadsideRun<>;

// The recording with the first line that starts `line` changed by `change` (erased when empty).
void rewrite(const fs::path& file, const std::string& line, const std::string& change) {
    std::string text = rs::test::slurp(file);
    size_t at = text.rfind("\n" + line);
    ASSERT_NE(at, std::string::npos) << line;
    size_t end = text.find('\n', at + 1);
    text.replace(at + 1, end - at, change.empty() ? "" : change + "\n");
    std::ofstream(file) << text;
}

// From a save with money in it, the bot's first mission is recorded; the replay starts from
// that save as it was, ends with the vehicle in the slot and the same store, and writes no save.
TEST_F(RecordingTest, ARecordedMissionReplaysToTheSameStoreAndPlacesWithoutASave) {
    ASSERT_EQ(roadside("prefs set Para int 777").exitCode, 0);
    const fs::path file = dir_ / "mission.rec";
    Outcome run = roadside("autoplay --missions 1 --record '" + file.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::string recording = rs::test::slurp(file);
    EXPECT_TRUE(has(recording, "\nstore\tPara\tint\t777\n")) << recording;
    EXPECT_TRUE(has(recording, "\tclick\tCanvas/MissionPanel/Missions/Mission0\n"));

    const fs::path elsewhere = dir_ / "untouched";
    Outcome replay = roadside("replay '" + file.string() + "'", {}, {}, elsewhere.string());
    EXPECT_EQ(replay.exitCode, 0) << replay.out << replay.err;
    EXPECT_TRUE(has(replay.out, "frames the same store (")) << replay.out;
    EXPECT_TRUE(has(replay.out, " bodies) as recorded\n")) << replay.out;
    EXPECT_FALSE(has(replay.out, "recorded by build")) << replay.out;
    EXPECT_FALSE(fs::exists(elsewhere / "prefs.sqlite"));
}

// The monkey works every kind of control and device: its run plays back to the same end too.
TEST_F(RecordingTest, EveryKindOfControlEventReplaysIdentically) {
    const fs::path file = dir_ / "monkey.rec";
    Outcome run =
        roadside("autoplay --monkey --frames 4000 --seed 3 --record '" + file.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::string recording = rs::test::slurp(file);
    for (const char* kind :
         {"\tclick\t", "\thold\t", "\trelease\t", "\tdrag\t", "\tslider\t", "\ttext\t", "\tdown\t",
          "\tmove\t", "\tup\t", "\tkey\t", "\tscroll\t", "\tsecondary\t"}) {
        EXPECT_TRUE(has(recording, kind)) << "no" << kind << "event recorded";
    }
    Outcome replay = roadside("replay '" + file.string() + "'");
    EXPECT_EQ(replay.exitCode, 0) << replay.out << replay.err;
    EXPECT_TRUE(has(replay.out, "as recorded\n")) << replay.out;
}

// Without the press of mission 0 the replay stays in the garage: it says what differs.
TEST_F(RecordingTest, AReplayThatGoesElsewhereSaysWhatDiffers) {
    const fs::path file = dir_ / "mission.rec";
    ASSERT_EQ(roadside("autoplay --missions 1 --record '" + file.string() + "'").exitCode, 0);
    std::string text = rs::test::slurp(file);
    size_t click = text.find("\tclick\tCanvas/MissionPanel/Missions/Mission0");
    ASSERT_NE(click, std::string::npos);
    size_t start = text.rfind('\n', click) + 1;
    rewrite(file, text.substr(start, click - start) + "\tclick", "");

    Outcome replay = roadside("replay '" + file.string() + "'");
    EXPECT_EQ(replay.exitCode, 1) << replay.out << replay.err;
    EXPECT_TRUE(has(replay.out, "frames the run differs from the recording:\n")) << replay.out;
    EXPECT_TRUE(has(replay.out, "\n  scene: recorded 1, replayed 0\n")) << replay.out;
    EXPECT_TRUE(has(replay.out, "\n  SeciliGorev: recorded int 0, replayed not set\n"))
        << replay.out;
    EXPECT_TRUE(has(replay.out, "\n  Para: recorded int 5300, replayed int 5000\n")) << replay.out;
    EXPECT_TRUE(has(replay.out, "\n  bodies: recorded 16, replayed ")) << replay.out;
}

TEST_F(RecordingTest, AFileFromAnotherBuildOrOtherContentSaysSoAndStillPlays) {
    const fs::path file = dir_ / "garage.rec";
    ASSERT_EQ(roadside("play --headless --frames 30 --record '" + file.string() + "'").exitCode, 0);
    rewrite(file, "build\t", "build\tan-older-build Release GNU-12.2.0");
    rewrite(file, "content\t", "content\t0123456789abcdef");

    Outcome replay = roadside("replay '" + file.string() + "'");
    EXPECT_EQ(replay.exitCode, 0) << replay.out << replay.err;
    EXPECT_EQ(replay.out.rfind("replay: recorded by build an-older-build Release GNU-12.2.0, this "
                               "is build ",
                               0),
              0u)
        << replay.out;
    EXPECT_TRUE(has(replay.out,
                    ": the run may differ\nreplay: recorded on content "
                    "0123456789abcdef, this is content "))
        << replay.out;
    EXPECT_TRUE(has(replay.out, "as recorded\n")) << replay.out;
}

TEST_F(RecordingTest, AFileCutShortOrMangledIsRefusedWithItsLine) {
    const fs::path file = dir_ / "garage.rec";
    ASSERT_EQ(roadside("play --headless --frames 30 --record '" + file.string() + "'").exitCode, 0);
    const std::string whole = rs::test::slurp(file);
    struct Case {
        std::string text;
        std::string said;
    };
    const Case cases[] = {
        {whole.substr(0, whole.find("\nend\t") + 1), "the recording stops before its end line"},
        {"roadside recording 1\nbuild\tx\n3\tjump\tCanvas/PlayBtn\nend\t5\n",
         "line 3: cannot read \"3\tjump\tCanvas/PlayBtn\""},
        {"roadside recording 1\n9\tclick\tCanvas/PlayBtn\n2\tclick\tCanvas/PlayBtn\nend\t9\n",
         "line 3: cannot read"},
        {"roadside recording 1\n4\tclick\tCanvas/PlayBtn\nend\t3\n",
         "an event after the last frame"},
        {"#!/bin/sh\n", "line 1: not a roadside recording"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        std::ofstream(file) << c.text;
        Outcome replay = roadside("replay '" + file.string() + "'");
        EXPECT_EQ(replay.exitCode, 2) << replay.out << replay.err;
        EXPECT_TRUE(has(replay.err, c.said)) << replay.err;
    }
}

}  // namespace
