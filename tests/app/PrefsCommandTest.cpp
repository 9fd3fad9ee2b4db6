// `roadside prefs` tests: the command run in-process over a store with a memory backend.
#include "app/PrefsCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/PrefStore.h"
#include "tests/support/RecordingBackend.h"

namespace rs {
namespace {

struct CommandCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    bool errorMessage;
    // The value of "Key" afterwards, when the case writes one.
    std::optional<PrefValue> written;
};

void PrintTo(const CommandCase& tested, std::ostream* out) {
    *out << tested.name;
}

class PrefsCommandTest : public ::testing::TestWithParam<CommandCase> {
protected:
    PrefsCommandTest() {
        saved_->initial = {{"Para", 2500},
                           {"GazBas", 0.2f},
                           {"Kilometre", 5000.0f},
                           {"plaka", std::string("34 RS 01")}};
    }

    std::shared_ptr<test::BackendRecord> saved_ = std::make_shared<test::BackendRecord>();
    Log log_;
};

TEST_P(PrefsCommandTest, PrintsExitsAndSavesAsExpected) {
    const CommandCase& c = GetParam();
    std::ostringstream out;
    std::ostringstream err;
    {
        PrefStore store(std::make_unique<test::RecordingBackend>(saved_), log_);
        EXPECT_EQ(runPrefsCommand(c.args, store, out, err), c.exitCode);
        // Nothing may wait for the store's shutdown: the command saves before it returns.
        if (c.written) {
            std::lock_guard lock(saved_->mutex);
            ASSERT_EQ(saved_->stored.count("Key"), 1u);
            EXPECT_EQ(saved_->stored.at("Key"), *c.written);
        } else {
            std::lock_guard lock(saved_->mutex);
            EXPECT_EQ(saved_->stored.count("Key"), 0u);
        }
    }
    EXPECT_EQ(out.str(), c.out);
    EXPECT_EQ(!err.str().empty(), c.errorMessage) << err.str();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsCommandTest,
    ::testing::Values(
        CommandCase{"ListIsSortedWithTypesAndShortestFloats",
                    {"list"},
                    0,
                    "GazBas\tfloat\t0.2\nKilometre\tfloat\t5000\nPara\tint\t2500\n"
                    "plaka\ttext\t34 RS 01\n",
                    false,
                    {}},
        CommandCase{"GetInt", {"get", "Para"}, 0, "2500\n", false, {}},
        CommandCase{"GetFloatInShortestForm", {"get", "GazBas"}, 0, "0.2\n", false, {}},
        CommandCase{"GetWholeFloatWithoutDecimals", {"get", "Kilometre"}, 0, "5000\n", false, {}},
        CommandCase{"GetText", {"get", "plaka"}, 0, "34 RS 01\n", false, {}},
        CommandCase{"GetNeverWrittenKey", {"get", "Key"}, 1, "", true, {}},
        CommandCase{"SetInt", {"set", "Key", "int", "-2147483648"}, 0, "", false, -2147483647 - 1},
        CommandCase{"SetFloat", {"set", "Key", "float", "0.5"}, 0, "", false, 0.5f},
        CommandCase{"SetFloatWithExponent", {"set", "Key", "float", "1e-3"}, 0, "", false, 1e-3f},
        CommandCase{
            "SetText", {"set", "Key", "text", "12 abc"}, 0, "", false, std::string("12 abc")},
        CommandCase{"SetEmptyText", {"set", "Key", "text", ""}, 0, "", false, std::string()},
        CommandCase{"IntWithTrailingText", {"set", "Key", "int", "12abc"}, 2, "", true, {}},
        CommandCase{"IntWithLeadingSpace", {"set", "Key", "int", " 12"}, 2, "", true, {}},
        CommandCase{"IntAboveRange", {"set", "Key", "int", "2147483648"}, 2, "", true, {}},
        CommandCase{"IntAsDecimal", {"set", "Key", "int", "1.5"}, 2, "", true, {}},
        CommandCase{"EmptyInt", {"set", "Key", "int", ""}, 2, "", true, {}},
        CommandCase{"FloatWithTrailingText", {"set", "Key", "float", "0.5x"}, 2, "", true, {}},
        CommandCase{"InfiniteFloat", {"set", "Key", "float", "inf"}, 2, "", true, {}},
        CommandCase{"NotANumberFloat", {"set", "Key", "float", "nan"}, 2, "", true, {}},
        CommandCase{"FloatAboveRange", {"set", "Key", "float", "1e39"}, 2, "", true, {}},
        CommandCase{"UnknownTypeWord", {"set", "Key", "double", "1"}, 2, "", true, {}},
        CommandCase{"SetWithoutValue", {"set", "Key", "int"}, 2, "", true, {}},
        CommandCase{"GetWithoutKey", {"get"}, 2, "", true, {}},
        CommandCase{"ListWithExtraWord", {"list", "all"}, 2, "", true, {}},
        CommandCase{"NoSubcommand", {}, 2, "", true, {}},
        CommandCase{"UnknownSubcommand", {"delete", "Para"}, 2, "", true, {}}),
    [](const ::testing::TestParamInfo<CommandCase>& tested) {
        return std::string(tested.param.name);
    });

// A save that cannot be written (disk full, read-only) must not be reported as done.
TEST(PrefsCommandSaveTest, SetReportsASaveThatFailed) {
    Log log;
    std::ostringstream out;
    std::ostringstream err;
    auto unwritable = std::make_shared<test::BackendRecord>();
    unwritable->failing = true;
    PrefStore store(std::make_unique<test::RecordingBackend>(unwritable), log);
    EXPECT_EQ(runPrefsCommand({"set", "Para", "int", "7"}, store, out, err), 3);
    EXPECT_NE(err.str().find("could not be saved"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace rs
