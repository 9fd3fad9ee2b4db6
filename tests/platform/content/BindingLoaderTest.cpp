// Binding value tests: a scene file's numbers are refused when the binding's type cannot hold them.
#include "platform/content/BindingLoader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

// Turns a JSON number, written as text, into one C++ type through BindingTraits and checks either
// the value that comes out or the single error left in the LoadContext. Each table row pairs an
// instantiation of readAs with a text; readAs prints what it read, so rows of different types
// share one signature. The test gives each row its own harness, scene and context, so an error
// cannot carry over to the next. An empty expected text selects the refusal branch, where the
// printed value is ignored.
struct ValueCase {
    const char* name;
    // Reads `value` into a binding of one type; the read value printed, for the fitting cases.
    std::function<std::string(const json&, LoadContext&)> read;
    const char* value;
    // Empty: refused.
    std::string reads;
};

void PrintTo(const ValueCase& tested, std::ostream* out) {
    *out << tested.name;
}

template <class M>
std::string readAs(const json& value, LoadContext& ctx) {
    // Value-initialised because a refused number is still printed below, and the print needs
    // something defined to read.
    M out{};
    BindingTraits<M>::load(value, out, ctx);
    // One component is enough for these two types: the rows that use them expect a refusal, which
    // is judged by the error and not by this text.
    if constexpr (std::is_same_v<M, Color>) {
        return std::to_string(out.r);
    } else if constexpr (std::is_same_v<M, Vec3>) {
        return std::to_string(out.x);
    } else {
        return std::to_string(out);
    }
}

class BindingValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(BindingValueTest, IsReadOnlyWhenTheTypeHoldsIt) {
    const ValueCase& c = GetParam();
    test::CoreHarness harness;
    Scene scene(harness.runtime(), 0, "values");
    LoadContext ctx(scene, harness.engine.assets, harness.engine.registry, "scene.json");
    ctx.field = "Value";
    const std::string read = c.read(json::parse(c.value), ctx);
    if (c.reads.empty()) {
        ASSERT_EQ(ctx.errors().size(), 1u);
        // rfind with position 0 matches only at the start, so the message must open with the file
        // and field; what follows "expected" may differ by type.
        EXPECT_EQ(ctx.errors()[0].rfind("scene.json, field 'Value': expected", 0), 0u)
            << ctx.errors()[0];
    } else {
        EXPECT_TRUE(ctx.errors().empty()) << ctx.errors()[0];
        EXPECT_EQ(read, c.reads);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BindingValueTest,
    ::testing::Values(ValueCase{"IntAtItsLowest", readAs<int>, "-2147483648", "-2147483648"},
                      ValueCase{"IntPastItsHighest", readAs<int>, "2147483648", ""},
                      ValueCase{"IntOfATrillion", readAs<int>, "1000000000000", ""},
                      ValueCase{"IntPastEveryInteger", readAs<int>, "18446744073709551616", ""},
                      ValueCase{"UnsignedBelowZero", readAs<unsigned>, "-1", ""},
                      ValueCase{"LongLongAtItsHighest", readAs<long long>, "9223372036854775807",
                                "9223372036854775807"},
                      ValueCase{"LongLongPastItsHighest", readAs<long long>, "9223372036854775808",
                                ""},
                      ValueCase{"FloatOfAWholeNumber", readAs<float>, "3", "3.000000"},
                      ValueCase{"FloatPastTheFloats", readAs<float>, "1e300", ""},
                      ValueCase{"DoubleOf1e300", readAs<double>, "1e300", std::to_string(1e300)},
                      ValueCase{"ColourPastTheFloats", readAs<Color>, "[1e39, 0, 0]", ""},
                      ValueCase{"PositionPastTheFloats", readAs<Vec3>, "[0, -1e39, 0]", ""}),
    [](const ::testing::TestParamInfo<ValueCase>& tested) {
        return std::string(tested.param.name);
    });

}  // namespace
}  // namespace rs
