// Runs the roadside executable as a tester would, each test in a folder of its own.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace rs::test {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode;
    std::string out;
    std::string err;
};

inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `Base` is ::testing::Test, or ::testing::TestWithParam<T> for a table of runs.
template <class Base = ::testing::Test>
class RoadsideRun : public Base {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir_ =
            fs::temp_directory_path() / ("roadside-cli-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        data_ = dir_ / "data";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the game with `args` on the save in `dataDir` (the test's own unless given);
    // `script` goes to its standard input.
    Outcome roadside(const std::string& args, const std::string& script = {},
                     const std::string& env = {}, std::optional<std::string> dataDir = {}) {
        std::ofstream(dir_ / "stdin") << script;
        std::string command = env + " " + ROADSIDE_EXE + " " + args + " --data-dir '" +
                              dataDir.value_or(data_.string()) + "' <'" +
                              (dir_ / "stdin").string() + "' >'" + (dir_ / "stdout").string() +
                              "' 2>'" + (dir_ / "stderr").string() + "'";
        int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir_ / "stdout"),
                slurp(dir_ / "stderr")};
    }

    // A first launch whose player answers the consent form that covers the garage until then,
    // so later runs on the save find the garage open to them.
    void answerConsent() {
        ASSERT_EQ(
            roadside("play --headless --script -", "seconds 1.5\nclick ConsentForm/NoConsent\n")
                .out,
            "");
    }

    // A copy of the shipped content to change for one test.
    fs::path contentCopy() {
        fs::path content = dir_ / "content";
        fs::create_directories(content);
        for (const auto& entry : fs::directory_iterator(ROADSIDE_CONTENT_DIR)) {
            fs::copy(entry.path(), content / entry.path().filename(), fs::copy_options::recursive);
        }
        return content;
    }

    fs::path dir_;
    fs::path data_;
};

}  // namespace rs::test
