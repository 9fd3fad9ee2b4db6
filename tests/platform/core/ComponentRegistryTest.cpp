// Component registry tests: a type whose bindings would let a scene file hold any number, or
// whose names collide, is refused when it registers, naming the type and the field.
#include "platform/core/ComponentRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

// Registers component types whose declarations each break one rule, and checks that registration
// throws an error naming the culprit. A Refusal carries the faulty registration as a callable, and
// registering() builds most of them by storing a describe body in Part<Case>::declare and then
// adding that Part. One parameterized test runs each callable against a fresh registry, while the
// last test registers properly bound fields. Gear leaves its ratio without a range, which is what
// gets a list of Gear refused.
struct Gear {
    static void describe(Describe<Gear>& d) { d.bind("ratio", &Gear::ratio); }
    float ratio = 1;
};

// Gives the range on its own field, so a list of these can be bound with no range on the list.
struct RangedGear {
    static void describe(Describe<RangedGear>& d) {
        d.bind("ratio", &RangedGear::ratio).range(0.1, 10);
    }
    float ratio = 1;
};

// One component type for each way of declaring bindings: `declare` is its describe().
template <int Case>
class Part : public Component {
public:
    // Each Case is a separate type with its own slot, so cases don't overwrite one another's
    // bindings. Fill it before registering: an empty std::function throws std::bad_function_call,
    // which is not a std::logic_error and would not count as a refusal.
    static inline std::function<void(Describe<Part>&)> declare;
    static void describe(Describe<Part>& d) { declare(d); }
    void Honk() {}
    void Beep() {}

    float power = 0;
    int count = 0;
    Vec3 offset;
    Rect area;
    std::vector<std::vector<int>> streets;
    std::vector<Gear> gears;
    std::vector<RangedGear> rangedGears;
    std::string label;
};

struct Refusal {
    const char* name;
    std::function<void(ComponentRegistry&)> add;
    // What the refusal names.
    std::vector<std::string> names;
};

template <int Case>
std::function<void(ComponentRegistry&)> registering(std::function<void(Describe<Part<Case>>&)> d) {
    // Copies d, since the callable runs only once the test does, after this function has returned.
    return [d](ComponentRegistry& registry) {
        Part<Case>::declare = d;
        registry.add<Part<Case>>("Part");
    };
}

class RegistryRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(RegistryRefusalTest, RefusesTheTypeNamingItAndTheField) {
    ComponentRegistry registry;
    try {
        GetParam().add(registry);
        // Reached only if nothing was thrown. An exception of another type slips past the catch
        // below and GoogleTest reports it as a failure.
        FAIL() << "registered";
    } catch (const std::logic_error& e) {
        const std::string message = e.what();
        // Looks for fragments, so the wording around them may change. A miss doesn't stop the
        // loop, and one run shows all that are absent.
        for (const std::string& name : GetParam().names) {
            EXPECT_NE(message.find(name), std::string::npos)
                << "'" << name << "' not in: " << message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RegistryRefusalTest,
    testing::Values(
        Refusal{"FloatWithoutARange",
                registering<0>([](auto& d) { d.bind("power", &Part<0>::power).optional(); }),
                {"'Part'", "field 'power'", ".range(min, max)"}},
        Refusal{"WholeNumberWithoutARange",
                registering<1>([](auto& d) { d.bind("count", &Part<1>::count); }),
                {"'Part'", "field 'count'"}},
        Refusal{"VectorWithoutARange",
                registering<2>([](auto& d) { d.bind("offset", &Part<2>::offset); }),
                {"field 'offset'"}},
        Refusal{"RectWithoutARange",
                registering<3>([](auto& d) { d.bind("area", &Part<3>::area); }),
                {"field 'area'"}},
        Refusal{"ListOfListsOfNumbersWithoutARange",
                registering<4>([](auto& d) { d.bind("streets", &Part<4>::streets); }),
                {"field 'streets'"}},
        Refusal{"RecordFieldWithoutARange",
                registering<5>([](auto& d) { d.bind("gears", &Part<5>::gears); }),
                {"field 'gears'", "field 'ratio'"}},
        Refusal{"RangeOnAText",
                registering<6>([](auto& d) { d.bind("label", &Part<6>::label).range(0, 1); }),
                {"field 'label'", "holds no numbers"}},
        Refusal{"RangeTheWrongWayRound",
                registering<7>([](auto& d) { d.bind("power", &Part<7>::power).range(10, 1); }),
                {"field 'power'"}},
        Refusal{"TwoBindingsOfOneName",
                registering<8>([](auto& d) {
                    // The two bindings point at different members, so only the name collides. The
                    // second also lacks a range, yet the message must speak of the second binding.
                    d.bind("power", &Part<8>::power).range(0, 1).bind("power", &Part<8>::count);
                }),
                {"field 'power'", "second binding"}},
        Refusal{"TwoOperationsOfOneName",
                registering<9>([](auto& d) {
                    d.op("Horn", &Part<9>::Honk).op("Horn", &Part<9>::Beep);
                }),
                {"operation 'Horn'"}},
        Refusal{"RuleOfAFieldTheTypeLacks",
                registering<10>([](auto& d) {
                    // The misspelt name is the point: the rule reads power, but no field is bound
                    // as 'powr'.
                    d.rule("powr", "must be positive",
                           [](const Part<10>& p) { return p.power > 0; });
                }),
                {"'powr'"}},
        Refusal{"TwoTypesOfOneName",
                [](ComponentRegistry& registry) {
                    // Both describe bodies are empty, leaving the shared type name as the only
                    // thing to refuse. The first add must succeed for the second to collide.
                    Part<11>::declare = [](auto&) {};
                    Part<12>::declare = [](auto&) {};
                    registry.add<Part<11>>("Part");
                    registry.add<Part<12>>("Part");
                },
                {"'Part'", "twice"}}),
    test::RowName{});

TEST(RegistryTest, RangedBindingsOfEveryKindRegister) {
    ComponentRegistry registry;
    Part<20>::declare = [](Describe<Part<20>>& d) {
        // The offset takes finite() in place of a range, rangedGears relies on the range inside
        // RangedGear, and label needs none because it is text.
        d.bind("power", &Part<20>::power)
            .range(0, 100)
            .bind("count", &Part<20>::count)
            .range(0, 9)
            .bind("offset", &Part<20>::offset)
            .finite()
            .bind("area", &Part<20>::area)
            .range(-10, 10)
            .bind("streets", &Part<20>::streets)
            .range(0, 99)
            .bind("rangedGears", &Part<20>::rangedGears)
            .bind("label", &Part<20>::label);
    };
    registry.add<Part<20>>("Part");
    EXPECT_NE(registry.find("Part"), nullptr);
}

}  // namespace
}  // namespace rs
