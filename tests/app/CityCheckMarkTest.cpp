// The mark a checked city leaves beside the save: it stands only for the content and program it
// was left for, and never lets a broken city through a start.
#include "app/CityCheckMark.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/app/RoadsideRun.h"

namespace rs::test {
namespace {

class CityCheckMarkTest : public RoadsideRun<> {
protected:
    void SetUp() override {
        RoadsideRun::SetUp();
        content_ = contentCopy();
        fs::create_directories(data_);
    }

    bool stands() const { return CityCheckMark(content_.string(), data_.string()).stands(); }
    void leave() const { CityCheckMark(content_.string(), data_.string()).leave(); }

    fs::path content_;
};

TEST_F(CityCheckMarkTest, StandsOnlyForTheContentItWasLeftFor) {
    EXPECT_FALSE(stands());
    leave();
    EXPECT_TRUE(stands());

    // One byte more in one file, a file added, a file renamed: each checks again.
    std::ofstream(content_ / "garage.json", std::ios::app) << " ";
    EXPECT_FALSE(stands());
    leave();
    std::ofstream(content_ / "notes.txt") << "x";
    EXPECT_FALSE(stands());
    leave();
    fs::rename(content_ / "notes.txt", content_ / "notes2.txt");
    EXPECT_FALSE(stands());
}

TEST_F(CityCheckMarkTest, AMarkThatIsALinkOrTornDoesNotStand) {
    leave();
    const fs::path mark = data_ / "city-checked";
    fs::rename(mark, dir_ / "kept");
    fs::create_symlink(dir_ / "kept", mark);
    EXPECT_FALSE(stands());

    fs::remove(mark);
    fs::copy_file(dir_ / "kept", mark);
    fs::resize_file(mark, 8);
    EXPECT_FALSE(stands());
}

TEST_F(CityCheckMarkTest, NoDataFolderReadsAndLeavesNothing) {
    const CityCheckMark inMemory(content_.string(), "");
    inMemory.leave();
    EXPECT_FALSE(inMemory.stands());
    EXPECT_FALSE(fs::exists("city-checked"));
}

TEST_F(CityCheckMarkTest, AnotherUsersDataFolderIsLeftWithoutAMark) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "handing a folder to another user needs root";
    }
    ASSERT_EQ(::chown(data_.c_str(), 65534, 65534), 0);
    leave();
    EXPECT_FALSE(fs::exists(data_ / "city-checked"));
}

// The real fault the mark could hide: a city that passed at one start and was broken before the
// next is still refused, naming the field, and the save is not touched.
TEST_F(CityCheckMarkTest, ACityBrokenAfterItPassedIsStillRefusedAtStart) {
    const std::string args = "play --headless --frames 1 --content-dir '" + content_.string() + "'";
    ASSERT_EQ(roadside(args).exitCode, 0);
    const std::string mark = slurp(data_ / "city-checked");
    ASSERT_EQ(mark.size(), 17u);
    const std::string saved = roadside("prefs list").out;

    std::string scene = slurp(content_ / "driving.json");
    const std::string rate = "\"rate\": 24";
    ASSERT_NE(scene.find(rate), std::string::npos);
    scene.replace(scene.find(rate), rate.size(), "\"rate\": 3.4e38");
    std::ofstream(content_ / "driving.json") << scene;

    Outcome run = roadside(args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("field 'rate'"), std::string::npos) << run.err;
    EXPECT_EQ(slurp(data_ / "city-checked"), mark);
    EXPECT_EQ(roadside("prefs list").out, saved);
}

}  // namespace
}  // namespace rs::test
