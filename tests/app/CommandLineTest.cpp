// The roadside executable as testers use it: headless play, scripts, and the prefs command.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/RoadsideRun.h"

namespace {

using rs::test::Outcome;
using rs::test::slurp;
namespace fs = std::filesystem;

using CommandLineTest = rs::test::RoadsideRun<>;

// Starts with no save, so what the list shows was written by this one run of 120 frames.
TEST_F(CommandLineTest, FirstHeadlessRunLeavesTheFirstLaunchSave) {
    ASSERT_EQ(roadside("play --headless --frames 120").exitCode, 0);
    Outcome list = roadside("prefs list");
    EXPECT_EQ(list.exitCode, 0);
    for (const char* line :
         {"Para\tint\t5000\n", "ilkkit\tint\t1\n", "SesDuzeyi\tfloat\t0.5\n",
          "qualityIndexPref\tint\t0\n", "HamgiKalite\tint\t0\n", "SonSeciliArac\tint\t0\n"}) {
        EXPECT_NE(list.out.find(line), std::string::npos) << line << "in\n" << list.out;
    }
    // A clean quit leaves the save as one file.
    EXPECT_FALSE(fs::exists(data_ / "prefs.sqlite-journal"));
    // SQLite removes its write-ahead file when the last connection closes properly, so one left
    // here would mean the game ended without closing the save.
    EXPECT_FALSE(fs::exists(data_ / "prefs.sqlite-wal"));
}

TEST_F(CommandLineTest, SelectionOfAVehicleNotOwnedFallsBackToTheLastOwnedOne) {
    // Vehicle 3 is selected while Arac3 is 0, and SonSeciliArac holds 2. The run has to rewrite
    // the selection from 3 to 2, not merely show another vehicle.
    ASSERT_EQ(roadside("prefs set SeciliArac int 3").exitCode, 0);
    ASSERT_EQ(roadside("prefs set Arac3 int 0").exitCode, 0);
    ASSERT_EQ(roadside("prefs set SonSeciliArac int 2").exitCode, 0);
    ASSERT_EQ(roadside("play --headless --frames 120").exitCode, 0);
    EXPECT_EQ(roadside("prefs get SeciliArac").out, "2\n");
}

TEST_F(CommandLineTest, GarbageSaveIsKeptAsideAndTheRunStartsAfresh) {
    // No run has made the data folder yet, and an ofstream does not create folders.
    fs::create_directories(data_);
    // A full 4096 bytes without SQLite's file header, so the save cannot be opened as a database,
    // yet it is not empty, which SQLite would take for a new one.
    std::ofstream(data_ / "prefs.sqlite", std::ios::binary) << std::string(4096, '\x5a');
    Outcome run = roadside("play --headless --frames 30");
    EXPECT_EQ(run.exitCode, 0);
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(data_)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 only tests whether the name starts with this text, so whatever
        // follows "damaged" in the name does not matter.
        if (name.rfind("prefs.sqlite.damaged", 0) == 0) {
            // The bytes are compared as well as the name: the player's old file must survive
            // unchanged, not just leave an entry behind.
            keptAside = slurp(entry.path()) == std::string(4096, '\x5a');
        }
    }
    EXPECT_TRUE(keptAside);
    EXPECT_EQ(roadside("prefs get Para").out, "5000\n");
}

TEST_F(CommandLineTest, MalformedSceneFileStopsTheGameWithTheFileAndField) {
    fs::path content = contentCopy();
    std::string scene = slurp(fs::path(ROADSIDE_CONTENT_DIR) / "garage.json");
    std::string field = "\"ParaText\": \"Canvas/Header/ParaText\"";
    ASSERT_NE(scene.find(field), std::string::npos);
    // The file stays valid JSON and the field keeps its type. Only the path it refers to leads
    // nowhere, so the fault shows when the reference is resolved, not when the text is parsed.
    scene.replace(scene.find(field), field.size(), "\"ParaText\": \"Canvas/NoSuchLabel\"");
    std::ofstream(content / "garage.json") << scene;

    // The third argument goes in front of the command, here to set the content folder through the
    // environment. The tests below use --content-dir for the same purpose.
    Outcome run = roadside("play --headless --frames 10", {},
                           "ROADSIDE_CONTENT_DIR='" + content.string() + "'");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find((content / "garage.json").string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ParaText"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Canvas/NoSuchLabel"), std::string::npos) << run.err;
}

// The last line a run writes.
std::string lastLine(const std::string& text) {
    // Trailing newlines go first, then all up to the last one left: "a\nb\n\n" becomes "a\nb" and
    // then "b". Text without a newline comes back whole and empty text stays empty, because npos +
    // 1 wraps to 0 in both steps.
    std::string trimmed = text.substr(0, text.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.rfind('\n') + 1);
}

// One way to break the content: the first match of `was` in `file` becomes `becomes`, and the
// error has to mention each of `names`.
struct BrokenCity {
    // Also the suffix of the test's name, so it may hold only letters, digits and underscores, as
    // GoogleTest requires.
    const char* name;
    // Text of the shipped file and what replaces it.
    std::string was;
    std::string becomes;
    // Pieces rather than the whole message, so its wording may change as long as object,
    // component, field and value can still be found in it.
    std::vector<std::string> names;
    // Comes last so that a row may leave it out. Only the row that breaks the tuning file gives
    // its own.
    const char* file = "driving.json";
};

// Passes the parameterised GoogleTest base to RoadsideRun, so the tests have both GetParam() and
// the helpers that run the executable.
class BrokenCityTest : public rs::test::RoadsideRun<testing::TestWithParam<BrokenCity>> {};

// The city is checked when the game starts, so a player learns of it before picking a mission,
// and neither command reports a run that never started as a success.
TEST_P(BrokenCityTest, StopsPlayAndAutoplayWithExitOneNamingTheFault) {
    const BrokenCity& c = GetParam();
    fs::path content = contentCopy();
    std::string text = slurp(content / c.file);
    // Guards the shipped text: if an edit to the content removes it, the test stops here instead
    // of playing an unbroken city.
    ASSERT_NE(text.find(c.was), std::string::npos);
    text.replace(text.find(c.was), c.was.size(), c.becomes);
    std::ofstream(content / c.file) << text;

    // Both commands run on the same data folder, so the second also relies on the first having
    // saved nothing.
    for (const char* command : {"play --headless --frames 10", "autoplay"}) {
        SCOPED_TRACE(command);
        Outcome run = roadside(std::string(command) + " --content-dir '" + content.string() + "'");
        EXPECT_EQ(run.exitCode, 1) << run.err;
        // Only the last line is searched: the fault has to be the final thing the tester reads,
        // with file and field together on one line.
        std::string last = lastLine(run.err);
        EXPECT_NE(last.find((content / c.file).string()), std::string::npos) << run.err;
        for (const std::string& name : c.names) {
            EXPECT_NE(last.find(name), std::string::npos) << "'" << name << "' not in: " << last;
        }
        // Nothing was played: the garage never made its first-launch save.
        EXPECT_EQ(roadside("prefs list").out, "");
    }
}

// The value 3.4e38 lies just under the largest float, about 3.4028e38, so it parses as a finite
// number and only a range check can refuse it. Rows that add a "set" repeat the original text
// first, so the object keeps its name and place and gains just the override. The messages write
// the value as 3.4e+38, which is why the expected pieces differ from the JSON.
INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenCityTest,
    testing::Values(
        BrokenCity{"ParticleRateOfTheLargestFloat",
                   "\"rate\": 24",
                   "\"rate\": 3.4e38",
                   {"component ParticleEffect", "field 'rate'", "3.4e+38"}},
        BrokenCity{"BodyMassOfTheLargestFloat",
                   "\"name\": \"Arac0\", \"position\": [30, 1.0, -8.5], \"rotation\": [0, 90, 0]",
                   "\"name\": \"Arac0\", \"position\": [30, 1.0, -8.5], \"rotation\": [0, 90, 0], "
                   "\"set\": {\"RigidBody.mass\": 3.4e38}",
                   {"object 'Araclar/Arac0'", "component RigidBody", "field 'mass'"}},
        BrokenCity{"VehicleMassOfTheLargestFloat",
                   "\"name\": \"Arac0\", \"position\": [30, 1.0, -8.5], \"rotation\": [0, 90, 0]",
                   "\"name\": \"Arac0\", \"position\": [30, 1.0, -8.5], \"rotation\": [0, 90, 0], "
                   "\"set\": {\"VehicleController.tuning.mass\": 3.4e38}",
                   {"object 'Araclar/Arac0'", "component VehicleController", "field 'tuning.mass'",
                    "not 3.4e+38"}},
        BrokenCity{"WheelRadiusOfNothing",
                   "\"name\": \"Arac1\", \"position\": [37, 1.0, -8.5], \"rotation\": [0, 90, 0]",
                   "\"name\": \"Arac1\", \"position\": [37, 1.0, -8.5], \"rotation\": [0, 90, 0], "
                   "\"set\": {\"VehicleController.tuning.wheelRadius\": 0}",
                   {"object 'Araclar/Arac1'", "component VehicleController",
                    "field 'tuning.wheelRadius'", "from 0.1 to 2"}},
        BrokenCity{
            "TuningNoEntryHas",
            "\"name\": \"Arac5\", \"position\": [65, 1.0, -8.5], \"rotation\": [0, 90, 0]",
            "\"name\": \"Arac5\", \"position\": [65, 1.0, -8.5], \"rotation\": [0, 90, 0], "
            "\"set\": {\"VehicleController.tuning.use\": \"Ford Van\"}",
            {"object 'Araclar/Arac5'", "field 'tuning.use'", "no tuning named \"Ford Van\""}},
        BrokenCity{"TuningFileMassOfTheLargestFloat",
                   "\"mass\": 2100",
                   "\"mass\": 3.4e38",
                   {"'Mini Van'", "field 'tuning.mass'", "not 3.4e+38"},
                   "vehicle-tuning.json"}),
    [](const testing::TestParamInfo<BrokenCity>& row) { return std::string(row.param.name); });

// A sound slider of the widest range a scene may give, dragged to both ends: the level saved is
// each end, never NaN (which the save would keep as nothing).
TEST_F(CommandLineTest, SoundSliderOfTheWidestRangeSavesAFiniteLevelAtEitherEnd) {
    fs::path content = contentCopy();
    std::string scene = slurp(content / "driving.json");
    const std::string range = "\"minValue\": 0.0001, \"maxValue\": 1,";
    ASSERT_NE(scene.find(range), std::string::npos);
    // Each end fits in a float but their distance, 6.8e38, does not: computed as a float it is
    // infinite, and dividing by it can give NaN. The level therefore has to be worked out without
    // that overflow.
    scene.replace(scene.find(range), range.size(), "\"minValue\": -3.4e38, \"maxValue\": 3.4e38,");
    std::ofstream(content / "driving.json") << scene;

    // The mission has to be running before the pause panel and its slider can be reached. The
    // drags are long enough to pass the slider's ends, so they also show that the level stops
    // there.
    Outcome run = roadside("play --headless --script - --content-dir '" + content.string() + "'",
                           "seconds 1.5\n"
                           "click ConsentForm/NoConsent\n"
                           "click Canvas/PlayBtn\n"
                           "click Canvas/MissionPanel/Missions/Mission0\n"
                           "seconds 2.5\n"
                           "click Canvas/PauseBtn\n"
                           "drag Canvas/PausePanel/SesSlider -1000 0\n"
                           "pref SesDuzeyi\n"
                           "drag Canvas/PausePanel/SesSlider 2000 0\n"
                           "pref SesDuzeyi\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "SesDuzeyi: -3.4e+38\nSesDuzeyi: 3.4e+38\n");
    // The last drag is what remains in the save: the level survives being written and read again
    // as the same float.
    EXPECT_EQ(roadside("prefs get SesDuzeyi").out, "3.4e+38\n");
}

TEST_F(CommandLineTest, ScriptDrivesTheShowroomThroughItsControls) {
    // Refused clicks are part of the normal output: the script carries on after each and the run
    // still exits with 0. The print after "quit" must leave no line, which shows that nothing past
    // it is run.
    Outcome run = roadside("play --headless --script -",
                           "seconds 1.5\n"
                           "click ConsentForm/NoConsent\n"
                           "print Canvas/Header/ParaText\n"
                           "click Canvas/BuyBtn\n"
                           "click Canvas/Sonrakibtn\n"
                           "print Canvas/VehicleInfo/AracFiyatText\n"
                           "click Canvas/PlayBtn\n"
                           "print Canvas/BuyBtn\n"
                           "seconds 0.5\n"
                           "print Canvas/VehicleInfo/TSimg\n"
                           "click Canvas/NoSuchButton\n"
                           "quit\n"
                           "print Canvas/Header/ParaText\n");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "Canvas/Header/ParaText: 5,000\n"
              "refused: Canvas/BuyBtn (hidden)\n"
              "Canvas/VehicleInfo/AracFiyatText: 10,000\n"
              "refused: Canvas/PlayBtn (not interactable)\n"
              "Canvas/BuyBtn: shown\n"
              "Canvas/VehicleInfo/TSimg: 0.5400001\n"
              "refused: Canvas/NoSuchButton (no such object)\n");
}

// From a first launch: once the logo has gone and the consent form is answered, mission 0 in the
// garage, then the driving scene with
// vehicle 0 on mission 0's start point, its slot shown, and the throttle, fuel and speed fix at
// work.
const std::string firstDrive =
    "seconds 1.5\n"
    "click ConsentForm/NoConsent\n"
    "click Canvas/PlayBtn\n"
    "click Canvas/MissionPanel/Missions/Mission0\n"
    "seconds 2\n"
    "where Arac0\n"
    "where GorevKonumlari/GorevKonum0\n"
    "shown Gorevler/Gorev0\n"
    "shown Gorevler/Gorev1\n"
    "print Canvas/Benzin/BenzinCircle\n"
    "hold Canvas/SurusPanel/Gaz\n"
    "seconds 10\n"
    "release Canvas/SurusPanel/Gaz\n"
    "where Arac0\n"
    "print Canvas/Benzin/BenzinCircle\n"
    "click Canvas/SurusPanel/HizSabit/HizSabitImg\n"
    "seconds 6\n"
    "speed Arac0\n"
    "seconds 2\n"
    "speed Arac0\n"
    "seconds 2\n"
    "speed Arac0\n";

// The numbers of every output line that starts with `prefix`, line by line.
std::vector<std::vector<double>> numbersAfter(const std::string& out, const std::string& prefix) {
    // One entry for each matching line, even when no number follows, so the caller can check how
    // many lines there were. The prefixes end in a colon and a space, which keeps "Arac0" from
    // matching a longer name.
    std::vector<std::vector<double>> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        std::istringstream rest(line.substr(prefix.size()));
        std::vector<double> numbers;
        // Reading stops at the first thing that is not a number: "1 2 x 3" gives 1 and 2.
        for (double n; rest >> n;) {
            numbers.push_back(n);
        }
        lines.push_back(numbers);
    }
    return lines;
}

TEST_F(CommandLineTest, PickingAMissionDrivesOnInTheCityFromItsStartPoint) {
    Outcome run = roadside("play --headless --script -", firstDrive);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Gorevler/Gorev0: shown\nGorevler/Gorev1: hidden\n"), std::string::npos)
        << run.out;

    // "where" gives three numbers, "speed" one.
    std::vector<std::vector<double>> positions, speeds;
    // Both actions print lines that start with "Arac0: ", so the count of numbers sorts them. The
    // script asks "where" twice and "speed" three times, hence the sizes checked below.
    for (auto& line : numbersAfter(run.out, "Arac0: ")) {
        (line.size() == 3 ? positions : speeds).push_back(line);
    }
    auto start = numbersAfter(run.out, "GorevKonumlari/GorevKonum0: ");
    // The sizes are asserted before any indexing, so a missing line fails with the output shown
    // rather than reading past the end of a vector.
    ASSERT_EQ(positions.size(), 2u) << run.out;
    ASSERT_EQ(start.size(), 1u) << run.out;
    // Only x and z are compared with the start point, at indexes 0 and 2. The height at index 1 is
    // left out here and in the distance below.
    EXPECT_NEAR(positions[0][0], start[0][0], 0.05);
    EXPECT_NEAR(positions[0][2], start[0][2], 0.05);
    EXPECT_GT(std::hypot(positions[1][0] - positions[0][0], positions[1][2] - positions[0][2]), 30);

    auto fuel = numbersAfter(run.out, "Canvas/Benzin/BenzinCircle: ");
    ASSERT_EQ(fuel.size(), 2u) << run.out;
    // Ten seconds at 60 frames a second are 600 frames, each using 0.000008 of the tank: 0.0048 in
    // all. The tolerance of 0.0001 is worth about 12 frames.
    EXPECT_NEAR(fuel[0][0] - fuel[1][0], 600 * 0.000008, 0.0001);

    ASSERT_EQ(speeds.size(), 3u) << run.out;
    // Three readings two seconds apart, the first six seconds after the speed fix is pressed. Each
    // must lie in the band, so a speed that drifts away after first reaching it fails.
    for (const auto& kmh : speeds) {
        EXPECT_GE(kmh[0], 55) << run.out;
        EXPECT_LE(kmh[0], 62) << run.out;
    }
    EXPECT_EQ(roadside("prefs get SeciliGorev").out, "0\n");
    EXPECT_EQ(roadside("prefs get FreeAktif").out, "0\n");
}

TEST_F(CommandLineTest, TheSameScriptPlaysTheSameToTheLastDigit) {
    Outcome first = roadside("play --headless --script -", firstDrive);
    // Without this the second run would start from the first one's save, not from a first launch,
    // and the two outputs could differ for that reason alone.
    fs::remove_all(data_);
    Outcome second = roadside("play --headless --script -", firstDrive);
    EXPECT_EQ(first.exitCode, 0) << first.err;
    // Compares the whole text, positions and speeds included, so a difference in the last printed
    // digit is enough to fail.
    EXPECT_EQ(first.out, second.out);
}

TEST_F(CommandLineTest, MisuseAndUnusableInputAreRefusedWithAMessage) {
    // One command that must be refused: its script goes to standard input and matters only to the
    // rows that end in "-".
    struct Case {
        std::string args;
        std::string script;
        // In this table 2 marks a command or script that is wrong in itself, and 3 a sound command
        // whose save cannot be read or written.
        int exitCode;
        std::string message;
        // The data directory, when the case is about it.
        std::optional<std::string> dataDir = std::nullopt;
    };
    // A regular file where the data directory's parent should be.
    std::ofstream(dir_ / "file") << "";
    // A path below a regular file cannot be created or opened by anyone, root included, so these
    // cases hold whichever user runs the tests. Permission bits would not stop root.
    const std::string blocked = (dir_ / "file" / "data").string();
    const std::string script = "play --headless --script ";
    for (const Case& c : {
             Case{script + "-", "frames many\n", 2, "script line 1"},
             Case{script + "-", "dance\n", 2, "script line 1"},
             Case{script + "-", "frames 1\nseconds 1e300\n", 2, "script line 2"},
             Case{script + "-", "seconds 86401\n", 2, "script line 1"},
             Case{script + "-", "seconds -1\n", 2, "script line 1"},
             Case{script + "-", "seconds nan\n", 2, "script line 1"},
             Case{"play --headless", "", 2, "--frames N or --script FILE"},
             Case{"play --headless --frames x", "", 2, "--frames"},
             Case{"play extra --headless --frames 1", "", 2, "\"extra\""},
             Case{"fly", "", 2, "unknown command fly"},
             Case{script + "/no/such/file", "", 2, "/no/such/file"},
             Case{script + "'" + dir_.string() + "'", "", 2, "is a directory"},
             Case{script + "'" + blocked + "'", "", 2, "cannot read the script"},
             Case{"--bogus", "", 2, "unknown option --bogus"},
             Case{"play --headless --frames 1 --seed -4", "", 2, "--seed"},
             Case{"prefs list --seed x", "", 2, "--seed"},
             Case{"prefs list", "", 2, "--data-dir", ""},
             Case{"prefs list", "", 3, "the save cannot be read", blocked},
             Case{"prefs get Para", "", 3, "the save cannot be read", blocked},
             Case{"prefs set Para int 1", "", 3, "could not be saved", blocked},
             Case{"prefs set \"$(printf 'Pa\\tra')\" int 1", "", 2, "tab"},
         }) {
        Outcome run = roadside(c.args, c.script, {}, c.dataDir);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << " / " << c.script << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ":\n" << run.err;
        // Errors go to standard error alone, so a caller that reads the output of "prefs get"
        // never takes a message for a value.
        EXPECT_EQ(run.out, "") << c.args;
    }
}

TEST_F(CommandLineTest, ReadOnlySaveIsPlayedWithItsMoneyAndPrefsSetSaysWhyItCannotSave) {
    ASSERT_EQ(roadside("play --headless --frames 10").exitCode, 0);
    ASSERT_EQ(roadside("prefs set Para int 12345").exitCode, 0);
    fs::permissions(data_ / "prefs.sqlite", fs::perms(0444));
    // Read after the money is set and the mode changed, so the comparison at the end covers
    // exactly the commands that run against the read-only file.
    const std::string saved = slurp(data_ / "prefs.sqlite");

    Outcome run =
        roadside("play --headless --script -", "frames 2\nprint Canvas/Header/ParaText\n");
    // The player keeps playing with the saved 12345, and the failure to write is only a warning.
    // "prefs set" has nothing to do but save, so there the same condition is an error with exit
    // code 3.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Canvas/Header/ParaText: 12,345\n");
    EXPECT_NE(run.err.find("cannot be written"), std::string::npos) << run.err;
    EXPECT_EQ(roadside("prefs get Para").out, "12345\n");
    Outcome set = roadside("prefs set Para int 1");
    EXPECT_EQ(set.exitCode, 3);
    EXPECT_NE(set.err.find("read-only"), std::string::npos) << set.err;
    EXPECT_EQ(slurp(data_ / "prefs.sqlite"), saved);
}

// Root's save in a directory anyone may write, opened by another user: nothing of it is theirs to
// read, rename or change, so every command leaves it as it is and says whose it is.
TEST_F(CommandLineTest, AnotherUsersSaveInASharedDirectoryIsLeftAsItIsAndNamesItsOwner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a save of root's opened by another user needs root to set up";
    }
    ASSERT_EQ(roadside("prefs set Para int 12345").exitCode, 0);
    const fs::path save = data_ / "prefs.sqlite";
    fs::permissions(save, fs::perms(0600));
    // Whoever may write a directory can rename or delete the files in it, whatever their own mode.
    // So 0600 on the save alone does not keep the other user from moving it aside: the program
    // itself has to hold back.
    fs::permissions(data_, fs::perms(0777));
    const std::string saved = slurp(save);
    // nobody, with no groups of root's, on a copy of the content that anyone may read (the
    // build's own folder may be root's alone, as a fresh clone in a private folder is).
    const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    const fs::path content = contentCopy();
    const std::string readable = " --content-dir '" + content.string() + "'";

    // Here the prefix changes the user instead of the environment: the same command and data
    // folder, run as uid 65534.
    Outcome get = roadside("prefs get Para", {}, asNobody);
    EXPECT_EQ(get.exitCode, 3);
    EXPECT_EQ(get.out, "");
    EXPECT_NE(get.err.find(save.string() + " is left alone: it belongs to user 'root' (uid 0)"),
              std::string::npos)
        << get.err;
    Outcome set = roadside("prefs set Para int 1", {}, asNobody);
    EXPECT_EQ(set.exitCode, 3);
    EXPECT_NE(set.err.find("user 'root'"), std::string::npos) << set.err;
    // The game plays from the first-launch values in memory, and says why it saves nothing.
    Outcome play = roadside("play --headless --script -" + readable,
                            "frames 2\nprint Canvas/Header/ParaText\n", asNobody);
    EXPECT_EQ(play.exitCode, 0) << play.err;
    EXPECT_EQ(play.out, "Canvas/Header/ParaText: 5,000\n");
    EXPECT_NE(play.err.find("is left alone"), std::string::npos) << play.err;

    // lstat does not follow links, so a link put in the save's place would be seen as such and not
    // mistaken for the file it points to.
    struct stat after {};
    ASSERT_EQ(::lstat(save.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 0u);
    // The mask drops the file type and keeps the permission bits with set-uid, set-gid and sticky,
    // so the mode must be exactly 0600.
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(slurp(save), saved);
    // One entry means the save alone: no copy moved aside, no journal, and nothing new made by the
    // other user's runs.
    EXPECT_EQ(std::distance(fs::directory_iterator(data_), fs::directory_iterator()), 1);
    EXPECT_EQ(roadside("prefs get Para").out, "12345\n");
}

// The game killed at any moment while it commits: the next run finds a whole save, never one
// moved aside, and every commit whole. Each quality button writes the level and the label in one
// commit, so a torn commit would show as a level with another button's label.
TEST_F(CommandLineTest, GameKilledWhileItSavesLeavesAWholeSaveEveryTime) {
    std::string script = "seconds 1.5\nclick ConsentForm/NoConsent\n";
    // Going round the three buttons makes each click change both values. The 3000 rounds of 61
    // frames are 183,000 frames, meant to outlast the longest wait before a kill.
    for (int i = 0; i < 3000; ++i) {
        script +=
            "click Canvas/Header/QualityButtons/Quality" + std::to_string(i % 3) + "\nframes 61\n";
    }
    const fs::path scriptFile = dir_ / "commits.play";
    std::ofstream(scriptFile) << script;
    // The clicks the killed runs make do reach the save.
    ASSERT_EQ(roadside("play --headless --script -",
                       "seconds 1.5\nclick ConsentForm/NoConsent\n"
                       "click Canvas/Header/QualityButtons/Quality2\n")
                  .out,
              "");
    ASSERT_EQ(roadside("prefs get qualityIndexPref").out, "5\n");
    // Pairs the level saved with the label the same button saves: button 2 stores level 5 and
    // label 2. Level 5 with label 1 would be half of one commit and half of another. The newlines
    // are there because the output of "prefs get" is compared as printed.
    const std::map<std::string, std::string> labelOfLevel{
        {"0\n", "0\n"}, {"2\n", "1\n"}, {"5\n", "2\n"}};
    // The six rounds share one data folder, so each game opens the save that the previous kill
    // left behind.
    for (int kill = 0; kill < 6; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        // Started directly and not through the helper, because the test needs the game's own
        // process id: a signal sent to a shell in between could leave the game running.
        const pid_t game = ::fork();
        ASSERT_GE(game, 0);
        if (game == 0) {
            // From here to the exec is the child. If the exec fails it leaves with 127 through
            // _exit, which skips the test program's own exit handlers, and the signal check below
            // then fails.
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execl(ROADSIDE_EXE, ROADSIDE_EXE, "play", "--headless", "--script",
                    scriptFile.c_str(), "--data-dir", data_.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Once the clicks are being saved (a slow build takes a while to start), a little more.
        for (int wait = 0; wait < 300 && roadside("prefs get qualityIndexPref").exitCode != 0;
             ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // Waits 50, 160, 270 and so on up to 600 milliseconds, so the kills fall at different
        // points of the saving.
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + 110 * kill));
        ::kill(game, SIGKILL);
        // The wait returns once the game is gone, so the checks that follow read a save no other
        // process is still writing.
        int status = 0;
        ::waitpid(game, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

        Outcome level = roadside("prefs get qualityIndexPref");
        // Stops the test if the save cannot be read, before its output is used to look up a label:
        // `at` would throw on a level that is not in the map.
        ASSERT_EQ(level.exitCode, 0) << level.err;
        ASSERT_TRUE(labelOfLevel.contains(level.out)) << level.out;
        EXPECT_EQ(roadside("prefs get HamgiKalite").out, labelOfLevel.at(level.out));
        EXPECT_EQ(roadside("prefs get Para").out, "5000\n");
        for (const auto& entry : fs::directory_iterator(data_)) {
            EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
                << entry.path();
        }
    }
}

TEST_F(CommandLineTest, SaveLinkedToAFileOutsideLeavesThatFileAloneAndTheGameSaves) {
    const fs::path outside = dir_ / "system.conf";
    // Plain text behind the save's name. Opening the save through the link would find no database
    // there, and both moving aside and writing afresh could hit the outside file.
    std::ofstream(outside) << "do not touch\n";
    fs::permissions(outside, fs::perms(0644));
    fs::create_directories(data_);
    fs::create_symlink(outside, data_ / "prefs.sqlite");

    EXPECT_EQ(roadside("play --headless --frames 30").exitCode, 0);
    EXPECT_EQ(slurp(outside), "do not touch\n");
    EXPECT_EQ(fs::status(outside).permissions(), fs::perms(0644));
    // symlink_status looks at the entry itself, so a regular file here means the link was replaced
    // by a real save. fs::status would follow a link and report its target.
    EXPECT_EQ(fs::symlink_status(data_ / "prefs.sqlite").type(), fs::file_type::regular);
    EXPECT_EQ(roadside("prefs get Para").out, "5000\n");
}

TEST_F(CommandLineTest, HelpListsEveryCommand) {
    Outcome run = roadside("--help");
    EXPECT_EQ(run.exitCode, 0);
    for (const char* word : {"play --headless --frames", "--script", "prefs list", "prefs get",
                             "prefs set", "--data-dir", "--culture"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

TEST_F(CommandLineTest, ContentDirPlaysTheScenesOfThatFolderBeforeTheEnvironmentOne) {
    // The environment names a folder that does not exist, so the run can only succeed if the
    // option wins over it.
    Outcome run = roadside(
        "play --headless --script - --content-dir '" ROADSIDE_FIXTURES_DIR "/controls'",
        "click Canvas/Modify\nshown Canvas/Panel\n", "ROADSIDE_CONTENT_DIR=/no/such/folder");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Canvas/Panel: shown\n");

    // An empty folder name is refused as misuse with exit code 2, not treated as if the option had
    // not been given.
    Outcome empty = roadside("play --headless --frames 1 --content-dir ''");
    EXPECT_EQ(empty.exitCode, 2);
    EXPECT_NE(empty.err.find("--content-dir"), std::string::npos) << empty.err;
}

TEST_F(CommandLineTest, HelpListsEveryScriptActionAndTheContentFolder) {
    Outcome run = roadside("--help");
    // Actions are searched with their arguments, as in "drag PATH DX DY", so the help has to show
    // how each is written and not just its name. An action added to scripts needs its own entry
    // here to be covered.
    for (const char* word : {"--content-dir",     "ROADSIDE_CONTENT_DIR",
                             "frames N",          "seconds S",
                             "click PATH",        "hold PATH",
                             "release PATH",      "drag PATH DX DY",
                             "slider PATH VALUE", "text PATH TEXT",
                             "key NAME down|up",  "print PATH",
                             "shown PATH",        "color PATH",
                             "where PATH",        "speed PATH",
                             "texture PATH",      "wheels PATH",
                             "pref KEY",          "quit"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

}  // namespace
