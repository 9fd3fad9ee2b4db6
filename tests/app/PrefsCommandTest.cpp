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

// Runs the prefs command against a table of cases: each gives the arguments and the exit code,
// output, error text and saved value they must lead to. The fixture fills a shared record, the
// parameterised test puts a recording backend over it into a store, runs the command on that store
// and reads the record again to see what reached the backend. A second test runs list, get and set
// over a record marked as failing. The expected exit codes are 0 for done, 1 for a key never
// written, 2 for bad arguments and 3 for a save that cannot be used.
struct CommandCase {
    // Ends up in the gtest name, so it must be unique in the table and hold only letters, digits
    // and underscores.
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    // Compared in full, unlike the error, which only has to occur somewhere in what was written.
    std::string out;
    // What the error says; empty: the command writes no error.
    std::string error;
    // The value of "Key" afterwards, when the case writes one.
    std::optional<PrefValue> written;
};

// gtest finds this by argument-dependent lookup and shows a failing case by its name instead of
// dumping the struct's bytes.
void PrintTo(const CommandCase& tested, std::ostream* out) {
    *out << tested.name;
}

// gtest builds a new fixture for each case, so a value written by one case cannot show up in the
// next.
class PrefsCommandTest : public ::testing::TestWithParam<CommandCase> {
protected:
    PrefsCommandTest() {
        // Between them the values cover the three types and the awkward output: a float with no
        // exact binary form, a whole float, and a text with a tab, a newline and a backslash,
        // which list escapes and get prints raw. "Key" must stay absent, because
        // GetNeverWrittenKey relies on that.
        saved_->initial = {{"Para", 2500},
                           {"GazBas", 0.2f},
                           {"Kilometre", 5000.0f},
                           {"plaka", std::string("34 RS 01")},
                           {"not", std::string("a\tb\nc\\d")}};
    }

    // Shared, because the store takes ownership of the backend while the test still has to read
    // the record. The initialiser here runs before the constructor body, which already
    // dereferences the pointer.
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
            // ASSERT leaves the test here when the key is missing, before the lookup below is
            // tried on it.
            ASSERT_EQ(saved_->stored.count("Key"), 1u);
            EXPECT_EQ(saved_->stored.at("Key"), *c.written);
        } else {
            // Reached by reads and by refused sets alike: neither may leave "Key" in the backend.
            std::lock_guard lock(saved_->mutex);
            EXPECT_EQ(saved_->stored.count("Key"), 0u);
        }
    }
    EXPECT_EQ(out.str(), c.out);
    // The empty case needs its own branch: searching for an empty string succeeds in any text, so
    // an unexpected error would pass unnoticed.
    if (c.error.empty()) {
        EXPECT_EQ(err.str(), "");
    } else {
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
    }
}

// Floats print in the shortest form that reads back the same: 0.2f as 0.2, not 0.200000003. The
// list sorts capitals before small letters, so Para comes before not. The int range is tried at
// its edges: -2147483648 is accepted, 2147483648 is one too many. 1e39 is above the largest float,
// about 3.4e38. The lowest int is spelled -2147483647 - 1 because 2147483648 is no int literal.
// KeyWithNul gives the length 4, as the plain literal would end at the NUL and leave just "Ke".
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsCommandTest,
    ::testing::Values(
        CommandCase{"ListIsSortedWithTypesAndShortestFloats",
                    {"list"},
                    0,
                    "GazBas\tfloat\t0.2\nKilometre\tfloat\t5000\nPara\tint\t2500\n"
                    "not\ttext\ta\\tb\\nc\\\\d\nplaka\ttext\t34 RS 01\n",
                    "",
                    {}},
        CommandCase{"GetInt", {"get", "Para"}, 0, "2500\n", "", {}},
        CommandCase{"GetFloatInShortestForm", {"get", "GazBas"}, 0, "0.2\n", "", {}},
        CommandCase{"GetWholeFloatWithoutDecimals", {"get", "Kilometre"}, 0, "5000\n", "", {}},
        CommandCase{"GetText", {"get", "plaka"}, 0, "34 RS 01\n", "", {}},
        CommandCase{"GetTextAsItIs", {"get", "not"}, 0, "a\tb\nc\\d\n", "", {}},
        CommandCase{"GetNeverWrittenKey",
                    {"get", "Key"},
                    1,
                    "",
                    "roadside prefs: Key was never written\n",
                    {}},
        CommandCase{"SetInt", {"set", "Key", "int", "-2147483648"}, 0, "", "", -2147483647 - 1},
        CommandCase{"SetFloat", {"set", "Key", "float", "0.5"}, 0, "", "", 0.5f},
        CommandCase{"SetFloatWithExponent", {"set", "Key", "float", "1e-3"}, 0, "", "", 1e-3f},
        CommandCase{"SetText", {"set", "Key", "text", "12 abc"}, 0, "", "", std::string("12 abc")},
        CommandCase{"SetEmptyText", {"set", "Key", "text", ""}, 0, "", "", std::string()},
        CommandCase{"SetTextWithTabAndNewline",
                    {"set", "Key", "text", "a\tb\n"},
                    0,
                    "",
                    "",
                    std::string("a\tb\n")},
        CommandCase{"KeyWithTab",
                    {"set", "Ke\ty", "int", "1"},
                    2,
                    "",
                    "roadside prefs: a key cannot hold a tab, a newline or a NUL\n",
                    {}},
        CommandCase{"KeyWithNewline",
                    {"set", "Key\n", "int", "1"},
                    2,
                    "",
                    "roadside prefs: a key cannot hold a tab, a newline or a NUL\n",
                    {}},
        CommandCase{"KeyWithNul",
                    {"set", std::string("Ke\0y", 4), "int", "1"},
                    2,
                    "",
                    "roadside prefs: a key cannot hold a tab, a newline or a NUL\n",
                    {}},
        CommandCase{"IntWithTrailingText",
                    {"set", "Key", "int", "12abc"},
                    2,
                    "",
                    "roadside prefs: \"12abc\" is not a whole number in the int range\n",
                    {}},
        CommandCase{"IntWithLeadingSpace",
                    {"set", "Key", "int", " 12"},
                    2,
                    "",
                    "roadside prefs: \" 12\" is not a whole number in the int range\n",
                    {}},
        CommandCase{"IntAboveRange",
                    {"set", "Key", "int", "2147483648"},
                    2,
                    "",
                    "roadside prefs: \"2147483648\" is not a whole number in the int range\n",
                    {}},
        CommandCase{"IntAsDecimal",
                    {"set", "Key", "int", "1.5"},
                    2,
                    "",
                    "roadside prefs: \"1.5\" is not a whole number in the int range\n",
                    {}},
        CommandCase{"EmptyInt",
                    {"set", "Key", "int", ""},
                    2,
                    "",
                    "roadside prefs: \"\" is not a whole number in the int range\n",
                    {}},
        CommandCase{"FloatWithTrailingText",
                    {"set", "Key", "float", "0.5x"},
                    2,
                    "",
                    "roadside prefs: \"0.5x\" is not a finite float\n",
                    {}},
        CommandCase{"InfiniteFloat",
                    {"set", "Key", "float", "inf"},
                    2,
                    "",
                    "roadside prefs: \"inf\" is not a finite float\n",
                    {}},
        CommandCase{"NotANumberFloat",
                    {"set", "Key", "float", "nan"},
                    2,
                    "",
                    "roadside prefs: \"nan\" is not a finite float\n",
                    {}},
        CommandCase{"FloatAboveRange",
                    {"set", "Key", "float", "1e39"},
                    2,
                    "",
                    "roadside prefs: \"1e39\" is not a finite float\n",
                    {}},
        CommandCase{"UnknownTypeWord",
                    {"set", "Key", "double", "1"},
                    2,
                    "",
                    "roadside prefs: unknown type \"double\" (int, float or text)\n",
                    {}},
        CommandCase{
            "SetWithoutValue", {"set", "Key", "int"}, 2, "", "usage: roadside prefs list\n", {}},
        CommandCase{"GetWithoutKey", {"get"}, 2, "", "usage: roadside prefs list\n", {}},
        CommandCase{
            "ListWithExtraWord", {"list", "all"}, 2, "", "usage: roadside prefs list\n", {}},
        CommandCase{"NoSubcommand", {}, 2, "", "usage: roadside prefs list\n", {}},
        CommandCase{
            "UnknownSubcommand", {"delete", "Para"}, 2, "", "usage: roadside prefs list\n", {}}),
    [](const ::testing::TestParamInfo<CommandCase>& tested) {
        // Replaces gtest's running number, so a single case can be picked with a filter that ends
        // in, say, /GetInt.
        return std::string(tested.param.name);
    });

// A save that cannot be read or written (no usable directory, read-only, disk full) must be
// reported with the reason, never as done, an empty list or a key never written.
TEST(PrefsCommandSaveTest, EveryCommandReportsASaveItCannotUseWithTheReason) {
    // The arguments are all well formed, so the save is the one thing left that can make a command
    // fail.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"list"}, {"get", "Para"}, {"set", "Para", "int", "7"}}) {
        Log log;
        std::ostringstream out;
        std::ostringstream err;
        auto unusable = std::make_shared<test::BackendRecord>();
        // Set before the store is built, so the failure is there from its first access.
        unusable->failing = true;
        unusable->problem = "/data is not a directory";
        PrefStore store(std::make_unique<test::RecordingBackend>(unusable), log);
        // A code of its own lets a script tell an unusable save from a missing key (1) or a
        // mistake in the arguments (2).
        EXPECT_EQ(runPrefsCommand(args, store, out, err), 3) << args[0];
        EXPECT_EQ(out.str(), "") << args[0];
        EXPECT_NE(err.str().find("/data is not a directory"), std::string::npos) << err.str();
    }
}

}  // namespace
}  // namespace rs
