// Scene file tests: faults named by file, object and field; bindings, clicks, copy-as-child.
#include "platform/content/SceneFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/content/BindingLoader.h"
#include "platform/render/Animator.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgets.h"
#include "tests/support/CoreProbe.h"

namespace rs {
namespace {

// Counts the calls wired to it.
class Counter : public Component {
public:
    // "Bump" is registered under the type name the fixture gives, so scene files wire it as
    // "Counter.Bump".
    static void describe(Describe<Counter>& d) { d.op("Bump", &Counter::Bump); }
    void Bump() { ++bumps; }
    int bumps = 0;
};

// A shop controller with a binding of each kind a scene file sets.
class Shop : public Component {
public:
    // Each modifier applies to the bind just before it: atLeast(2) to Rows, range to Price,
    // optional to the four after that. A binding without optional() has to be in the file, so any
    // scene with a Shop must set Title, Rows and Price.
    static void describe(Describe<Shop>& d) {
        d.bind("Title", &Shop::Title)
            .bind("Rows", &Shop::Rows)
            .atLeast(2)
            .bind("Price", &Shop::Price)
            .range(0, 1000000)
            .bind("Tint", &Shop::Tint)
            .optional()
            .bind("Paint", &Shop::Paint)
            .optional()
            .bind("Chime", &Shop::Chime)
            .optional()
            .bind("Counters", &Shop::Counters)
            .optional()
            .op("Buy", &Shop::Buy)
            .op("Pick", &Shop::Pick)
            .op("Tune", &Shop::Tune);
    }
    // The three operations differ in what they take: nothing, a whole number, a float. The wiring
    // tests depend on this, as a slider's own value fits Tune but not Pick, and Buy refuses a
    // fixed argument.
    void Buy() { ++bought; }
    void Pick(int row) { picked.push_back(row); }
    void Tune(float level) { levels.push_back(level); }

    Text* Title = nullptr;
    std::vector<SceneObject*> Rows;
    int Price = 0;
    Color Tint;
    Material* Paint = nullptr;
    AudioClip* Chime = nullptr;
    // The file lists object paths here, and each is resolved to the Counter on that object,
    // whereas Rows keeps the objects themselves.
    std::vector<Counter*> Counters;

    int bought = 0;
    // Kept as a list rather than a count, so a test sees which argument arrived, how often and in
    // what order.
    std::vector<int> picked;
    std::vector<float> levels;
};

// References into and out of the subtree a copy is made of, and what one held at awake.
class Car : public Component {
public:
    // None of these is optional, so a scene with a Car sets all four. Between them they cover an
    // object, a component and a list that mixes targets inside and outside the copied subtree.
    static void describe(Describe<Car>& d) {
        d.bind("Wheel", &Car::Wheel)
            .bind("Home", &Car::Home)
            .bind("WheelCounter", &Car::WheelCounter)
            .bind("Parts", &Car::Parts);
    }

    SceneObject* Wheel = nullptr;
    SceneObject* Home = nullptr;
    Counter* WheelCounter = nullptr;
    std::vector<SceneObject*> Parts;

    // Wheel as it stood when awake ran. Comparing it with the copied wheel shows that references
    // were repointed before the copy woke, which the final value of Wheel alone could not show.
    SceneObject* wheelAtAwake = nullptr;
    int awakes = 0;

protected:
    void awake() override {
        wheelAtAwake = Wheel;
        ++awakes;
    }
};

// The helpers below reach into this scene by index, so the order of its objects, children,
// components and calls matters: Shop is object 0, Canvas object 1, and the children of Canvas run
// Title, Bar, List, BuyBtn, Volume, Lid from 0 to 5. Adding an entry anywhere but at the end of a
// list means changing those indices too.
constexpr const char* shopScene = R"({
  "scene": "shop",
  "objects": [
    {"name": "Shop", "components": [{"type": "Shop", "Title": "Canvas/Title",
      "Rows": ["Canvas/List/Row0", "Canvas/List/Row1"], "Price": 5000, "Tint": [1, 0, 0],
      "Paint": "Red", "Chime": "Beep", "Counters": ["Canvas/List/Row0"]}]},
    {"name": "Canvas", "children": [
      {"name": "Title", "components": [{"type": "Text", "text": "Cars"}]},
      {"name": "Bar", "components": [{"type": "Image", "fillAmount": 1.5}]},
      {"name": "List", "children": [
        {"name": "Row0", "components": [{"type": "Counter"}]},
        {"name": "Row1", "active": false}]},
      {"name": "BuyBtn", "components": [{"type": "Button", "onClick": [
        {"target": "Shop", "op": "Shop.Buy"},
        {"target": "Shop", "op": "Shop.Pick", "arg": 3},
        {"target": "Canvas/List/Row1", "op": "SceneObject.SetActive", "arg": true}]}]},
      {"name": "Volume", "components": [{"type": "Slider", "minValue": 0.0001, "value": 0.5,
        "onValueChanged": [
          {"target": "Shop", "op": "Shop.Tune"},
          {"target": "Shop", "op": "Shop.Pick", "arg": 2}]}]},
      {"name": "Lid", "components": [{"type": "Animator", "states": [
        {"name": "Open", "length": 0.5, "onEnd": [{"target": "Shop", "op": "Shop.Buy"}]}]}]}]}]
})";

// Car sits under an inactive Templates object, so it does not wake until it is copied elsewhere.
// Its bindings and its horn's calls point both to its own Wheel, which a copy must repoint, and to
// Garage outside it, which a copy must leave alone.
constexpr const char* garageScene = R"({
  "objects": [
    {"name": "Templates", "active": false, "children": [
      {"name": "Car", "components": [{"type": "Car", "Wheel": "Templates/Car/Wheel",
        "Home": "Garage", "WheelCounter": "Templates/Car/Wheel",
        "Parts": ["Templates/Car/Wheel", "Garage"]}],
       "children": [
         {"name": "Wheel", "components": [{"type": "Counter"}]},
         {"name": "Horn", "components": [{"type": "Button", "onClick": [
           {"target": "Templates/Car/Wheel", "op": "Counter.Bump"},
           {"target": "Garage", "op": "Counter.Bump"},
           {"target": "Templates/Car/Wheel", "op": "SceneObject.SetActive", "arg": false}]}]}]}]},
    {"name": "Garage", "components": [{"type": "Counter"}]}]
})";

// A scene file written for one test and loaded as scene 0.
class SceneFileTest : public testing::Test {
protected:
    // Types and assets have to be registered before any load, since a scene names them as text:
    // "type": "Shop", "Paint": "Red", "Chime": "Beep". A test that wants a fault uses a name not
    // added here, such as "Blue".
    SceneFileTest() {
        h.engine.registry.add<Counter>("Counter");
        h.engine.registry.add<Shop>("Shop");
        h.engine.registry.add<Car>("Car");
        h.engine.assets.add(std::make_unique<Material>(Material{"Red", {1, 0, 0, 1}, nullptr}));
        h.engine.assets.add(std::make_unique<AudioClip>(AudioClip::tone("Beep", 880, 0.1, "sine")));
    }
    // The error_code overload reports a failed removal through its argument instead of throwing,
    // which would end the program from a destructor.
    ~SceneFileTest() override {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
    }

    // Can be called more than once in a test: the file is overwritten and scene 0 is added again
    // with a new source before loading. On a refusal it returns false and the reason is in
    // `error`.
    bool load(const std::string& text, std::string& error) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the loader opens it.
        std::ofstream(path) << text;
        h.runtime().addScene(0, "test", std::make_unique<JsonSceneSource>(path));
        return h.runtime().loadScene(0, error);
    }
    template <class T>
    T& component(std::string_view objectPath) {
        SceneObject* object = h.scene().find(objectPath);
        T* found = object == nullptr ? nullptr : object->getComponent<T>();
        if (found == nullptr) {
            throw std::runtime_error("nothing to test at " + std::string(objectPath));
        }
        return *found;
    }

    // One file per test, named after it, so parallel test runs do not share one.
    static std::string filePath() {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        // Parameterised tests have slashes in their suite and test names, as in
        // "Faults/SceneFileFaultTest", which would be taken for folders. The suite becomes
        // "Faults.SceneFileFaultTest" and the file stays directly in the temporary folder.
        std::replace(name.begin(), name.end(), '/', '.');
        return (std::filesystem::path(testing::TempDir()) / (name + ".scene.json")).string();
    }

    test::CoreHarness h;
    // Set by the initialiser, before the constructor body of this class and before the members of
    // derived fixtures, which build their own file names from it.
    std::string path = filePath();
};

using Change = std::function<void(json&)>;

// The scene `base` with one change made, as a file's text.
std::string changed(const Change& change, const char* base = shopScene) {
    // Parsed afresh on each call, so a change made for one case does not reach another. The change
    // is called exactly once, before this function returns, which lets callers pass lambdas that
    // capture locals by reference.
    json scene = json::parse(base);
    change(scene);
    return scene.dump(1);
}

// The returned references point into the scene passed in and are good only while that json lives.
// Indexing a non-const json with an absent key creates it, so a wrong path here would alter the
// scene instead of failing.
json& shopOf(json& scene) {
    return scene["objects"][0]["components"][0];
}
// Index 0 is Title, 1 Bar, 2 List, 3 BuyBtn, 4 Volume and 5 Lid, in the order shopScene lists
// them.
json& canvasChild(json& scene, int index) {
    return scene["objects"][1]["children"][index];
}
// Call 0 is Shop.Tune, which takes the slider's value; call 1 is Shop.Pick with the fixed argument
// 2.
json& sliderCalls(json& scene) {
    return canvasChild(scene, 4)["components"][0]["onValueChanged"];
}
json& lidStates(json& scene) {
    return canvasChild(scene, 5)["components"][0]["states"];
}
// Call 0 is Shop.Buy without an argument, call 1 is Shop.Pick with 3 and call 2 is
// SceneObject.SetActive on Row1 with true. The fault cases choose the index by the kind of
// argument they want to break.
json& buyCalls(json& scene) {
    return canvasChild(scene, 3)["components"][0]["onClick"];
}

// One way to break a scene file. The text comes from a function, so it is built when the case runs
// and not when the table is set up.
struct Fault {
    const char* name;
    std::function<std::string()> file;
    // What the error must name besides the file.
    std::vector<std::string> names;
};

// Joins the fixture with gtest's parameter interface, so one test body serves the three tables of
// faults instantiated below.
class SceneFileFaultTest : public SceneFileTest, public testing::WithParamInterface<Fault> {};

TEST_P(SceneFileFaultTest, RefusesTheSceneNamingTheFileTheObjectAndTheField) {
    std::string error;
    EXPECT_FALSE(load(GetParam().file(), error));

    // A refusal is total: no scene is active afterwards, not even one built up to the point of the
    // fault.
    EXPECT_EQ(h.runtime().activeScene(), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // Each name is looked for on its own, so the cases fix what an error must mention but not its
    // order or the words between.
    for (const std::string& name : GetParam().names) {
        EXPECT_NE(error.find(name), std::string::npos) << "'" << name << "' not in: " << error;
    }
}

// Each case starts from a scene that loads and makes one change, so the error can be put down to
// that change. The expected names give the object's full path and the field with its index, as in
// 'Rows[1]' for the second entry of the list.
INSTANTIATE_TEST_SUITE_P(
    Faults, SceneFileFaultTest,
    testing::Values(
        Fault{"InvalidJson", [] { return std::string(shopScene).substr(0, 120); }, {"JSON"}},
        Fault{"UnknownTopLevelKey",
              [] { return changed([](json& s) { s["sceen"] = "shop"; }); },
              {"'sceen'"}},
        Fault{"UnknownComponentType",
              [] {
                  return changed(
                      [](json& s) { canvasChild(s, 0)["components"][0]["type"] = "Txet"; });
              },
              {"object 'Canvas/Title'", "Txet"}},
        Fault{"UnknownField",
              [] { return changed([](json& s) { shopOf(s)["Prise"] = 5000; }); },
              {"object 'Shop'", "field 'Prise'"}},
        Fault{"UnknownObjectKey",
              [] { return changed([](json& s) { canvasChild(s, 2)["visible"] = true; }); },
              {"object 'Canvas/List'", "field 'visible'"}},
        Fault{"BadPathInABinding",
              [] { return changed([](json& s) { shopOf(s)["Title"] = "Canvas/Titel"; }); },
              {"object 'Shop'", "field 'Title'", "Canvas/Titel"}},
        Fault{"BadPathInAList",
              [] { return changed([](json& s) { shopOf(s)["Rows"][1] = "Canvas/List/Row9"; }); },
              {"object 'Shop'", "field 'Rows[1]'", "Canvas/List/Row9"}},
        Fault{"EmptyPathInAList",
              [] { return changed([](json& s) { shopOf(s)["Rows"][0] = ""; }); },
              {"object 'Shop'", "field 'Rows[0]'"}},
        Fault{"PathToAnObjectWithoutTheComponent",
              [] { return changed([](json& s) { shopOf(s)["Title"] = "Canvas/List"; }); },
              {"object 'Shop'", "field 'Title'", "Canvas/List"}},
        Fault{"UnknownOperationInAnOnClick",
              [] { return changed([](json& s) { buyCalls(s)[0]["op"] = "Shop.Sell"; }); },
              {"object 'Canvas/BuyBtn'", "field 'onClick[0]'", "Shop.Sell"}},
        Fault{"BadTargetInAnOnClick",
              [] { return changed([](json& s) { buyCalls(s)[2]["target"] = "Canvas/Lisst"; }); },
              {"object 'Canvas/BuyBtn'", "field 'onClick[2]'", "Canvas/Lisst"}},
        Fault{"CallToAnObjectWithTwoComponentsOfTheType",
              [] {
                  // The added Shop sets its three required bindings, so it is valid in itself. The
                  // fault lies in the calls: "Shop.Buy" names a type on an object, and with two
                  // Shops there the target is ambiguous.
                  return changed([](json& s) {
                      s["objects"][0]["components"].push_back(
                          {{"type", "Shop"},
                           {"Title", "Canvas/Title"},
                           {"Price", 1},
                           {"Rows", {"Canvas/List/Row0", "Canvas/List/Row1"}}});
                  });
              },
              {"object 'Canvas/BuyBtn'", "field 'onClick[0]'", "two Shop components"}},
        Fault{"ArgumentOfTheWrongKind",
              [] { return changed([](json& s) { buyCalls(s)[1]["arg"] = "3"; }); },
              {"object 'Canvas/BuyBtn'", "field 'onClick[1]'"}},
        Fault{"ArgumentToAnOperationThatTakesNone",
              [] { return changed([](json& s) { buyCalls(s)[0]["arg"] = 1; }); },
              {"object 'Canvas/BuyBtn'", "field 'onClick[0]'"}},
        Fault{"TextForAWholeNumber",
              [] { return changed([](json& s) { shopOf(s)["Price"] = "5000"; }); },
              {"object 'Shop'", "field 'Price'"}},
        Fault{"FractionForAWholeNumber",
              [] { return changed([](json& s) { shopOf(s)["Price"] = 49.5; }); },
              {"object 'Shop'", "field 'Price'"}},
        Fault{"UnknownAsset",
              [] { return changed([](json& s) { shopOf(s)["Paint"] = "Blue"; }); },
              {"object 'Shop'", "field 'Paint'", "Blue"}},
        Fault{"ListShorterThanItsBindingNeeds",
              [] { return changed([](json& s) { shopOf(s)["Rows"] = {"Canvas/List/Row0"}; }); },
              {"object 'Shop'", "field 'Rows'"}},
        Fault{"MissingRequiredBinding",
              [] { return changed([](json& s) { shopOf(s).erase("Price"); }); },
              {"object 'Shop'", "field 'Price'"}},
        Fault{"SliderWiredToAWholeNumberOperationWithoutAnArgument",
              [] { return changed([](json& s) { sliderCalls(s)[1].erase("arg"); }); },
              {"object 'Canvas/Volume'", "field 'onValueChanged[1]'", "a whole number"}},
        Fault{"SliderWiredToShowAnObjectWithoutAnArgument",
              [] {
                  // A slider hands on a float, while SetActive wants true or false. Without a
                  // fixed "arg" nothing of the right kind can be passed, so the wiring is refused
                  // at load rather than at the first move of the slider.
                  return changed([](json& s) {
                      sliderCalls(s)[0] = {{"target", "Shop"}, {"op", "SceneObject.SetActive"}};
                  });
              },
              {"object 'Canvas/Volume'", "field 'onValueChanged[0]'", "true or false"}},
        Fault{"EnabledThatIsNotTrueOrFalse",
              [] {
                  // 0 is a number and not a boolean in JSON, and it is not converted.
                  return changed(
                      [](json& s) { canvasChild(s, 1)["components"][0]["enabled"] = 0; });
              },
              {"object 'Canvas/Bar'", "field 'enabled'"}},
        Fault{"RecordFieldMissing",
              [] { return changed([](json& s) { lidStates(s)[0].erase("length"); }); },
              {"object 'Canvas/Lid'", "field 'states[0].length'"}},
        Fault{"RecordFieldUnknown",
              [] { return changed([](json& s) { lidStates(s)[0]["lenght"] = 1; }); },
              {"object 'Canvas/Lid'", "field 'states[0].lenght'"}},
        Fault{"DuplicateSiblingNames",
              [] {
                  // Renaming Row1 to Row0 also leaves the paths to Row1 in Shop and BuyBtn without
                  // a target. The case asks that the error name the object whose name is taken,
                  // since a path must lead to one object only.
                  return changed(
                      [](json& s) { canvasChild(s, 2)["children"][1]["name"] = "Row0"; });
              },
              {"object 'Canvas/List/Row0'"}}),
    test::RowName{});

// The shop scene with `component` added to Canvas/Title.
std::function<std::string()> titleWith(json component) {
    // The component is captured by value because the returned function runs long after titleWith
    // has returned. The inner lambda may capture by reference, as changed calls it before the
    // outer one ends.
    return [component] {
        return changed([&](json& s) { canvasChild(s, 0)["components"].push_back(component); });
    };
}

// Numbers a sane scene never holds, of each kind a binding has: each refused with the file, the
// object, the field, the range and the number the file gave.
INSTANTIATE_TEST_SUITE_P(
    RangeFaults, SceneFileFaultTest,
    testing::Values(
        Fault{"ParticleRateOfTheLargestFloat",
              titleWith({{"type", "ParticleEffect"}, {"rate", 3.4e38}}),
              {"object 'Canvas/Title'", "component ParticleEffect", "field 'rate'",
               "from 0 to 10000", "not 3.4e+38"}},
        Fault{"ParticlesAliveAtOncePastTheBudget",
              titleWith({{"type", "ParticleEffect"}, {"rate", 10000}, {"lifetime", 60}}),
              {"object 'Canvas/Title'", "field 'lifetime'", "more than 10000 particles"}},
        Fault{"NegativeParticleLifetime",
              titleWith({{"type", "ParticleEffect"}, {"lifetime", -1}}),
              {"object 'Canvas/Title'", "field 'lifetime'", "not -1"}},
        Fault{"WholeNumberBelowItsRange",
              [] { return changed([](json& s) { shopOf(s)["Price"] = -1; }); },
              {"object 'Shop'", "component Shop", "field 'Price'", "from 0 to 1000000"}},
        Fault{"CharacterLimitPastItsRange",
              titleWith({{"type", "InputField"}, {"characterLimit", 2000000000}}),
              {"object 'Canvas/Title'", "field 'characterLimit'", "not 2000000000"}},
        Fault{"MeshOfANegativeSize",
              titleWith({{"type", "MeshRenderer"}, {"size", {1, -2, 1}}}),
              {"object 'Canvas/Title'", "component MeshRenderer", "field 'size'", "not -2"}},
        Fault{"PositionFarOutsideTheWorld",
              [] { return changed([](json& s) {
                       // Only the last of the three numbers is out of range, so each number of a
                       // position has to be checked and not just the first.
                       canvasChild(s, 2)["position"] = {0, 0, 1e30};
                   }); },
              {"object 'Canvas/List'", "field 'position'", "from -100000 to 100000", "1e+30"}},
        Fault{"RectFarOutsideTheCanvas",
              titleWith({{"type", "Button"}, {"rect", {2e5, 0, 10, 10}}}),
              {"object 'Canvas/Title'", "component Button", "field 'rect'", "200000"}},
        Fault{"RectOfANegativeWidth",
              titleWith({{"type", "Image"}, {"rect", {0, 0, -10, 10}}}),
              {"object 'Canvas/Title'", "component Image", "field 'rect'", "not below 0"}},
        Fault{"SliderWhoseEndsAreTheWrongWayRound",
              [] {
                  // Both ends are set because the check is between fields: 1 and -1 are each an
                  // ordinary number, and only together are they wrong. The error is put on
                  // maxValue.
                  return changed([](json& s) {
                      json& slider = canvasChild(s, 4)["components"][0];
                      slider["minValue"] = 1;
                      slider["maxValue"] = -1;
                  });
              },
              {"object 'Canvas/Volume'", "component Slider", "field 'maxValue'", "above minValue"}},
        Fault{"SliderOfOneValue",
              [] {
                  // Equal ends are refused as well: maxValue must be strictly above minValue,
                  // since a slider from 0.5 to 0.5 has no length along which to place a value.
                  return changed([](json& s) {
                      json& slider = canvasChild(s, 4)["components"][0];
                      slider["minValue"] = 0.5;
                      slider["maxValue"] = 0.5;
                  });
              },
              {"object 'Canvas/Volume'", "field 'maxValue'", "above minValue"}},
        Fault{"RecordFieldInAListPastItsRange",
              [] { return changed([](json& s) { lidStates(s)[0]["length"] = 0; }); },
              {"object 'Canvas/Lid'", "component Animator", "field 'states[0].length'", "not 0"}},
        Fault{"ColourChannelAboveOne",
              [] { return changed([](json& s) {
                       // The braces make a JSON array of three channels; the first, 2, lies above
                       // the upper bound of 1.
                       shopOf(s)["Tint"] = {2, 0, 0};
                   }); },
              {"object 'Shop'", "field 'Tint'", "from 0 to 1"}},
        Fault{"CameraThatSeesNothing",
              titleWith({{"type", "Camera"}, {"nearClip", 50}, {"farClip", 10}}),
              {"object 'Canvas/Title'", "component Camera", "field 'farClip'", "beyond nearClip"}}),
    test::RowName{});

// Loads the unchanged shop scene, which also shows that the fault cases fail because of their
// changes and not because of the scene they start from.
TEST_F(SceneFileTest, GoodFileBindsReferencesListsAssetsAndWiredClicks) {
    std::string error;
    ASSERT_TRUE(load(shopScene, error)) << error;

    Shop& shop = component<Shop>("Shop");
    EXPECT_EQ(shop.Title, &component<Text>("Canvas/Title"));
    EXPECT_EQ(shop.Title->text, "Cars");
    // The list keeps the order of the file. Row1 is in it although it is inactive, so path lookup
    // does not skip objects that are switched off.
    EXPECT_EQ(shop.Rows, (std::vector<SceneObject*>{h.scene().find("Canvas/List/Row0"),
                                                    h.scene().find("Canvas/List/Row1")}));
    EXPECT_EQ(shop.Counters, std::vector<Counter*>{&component<Counter>("Canvas/List/Row0")});
    EXPECT_EQ(shop.Price, 5000);
    // The file gives three channels, [1, 0, 0], and the fourth comes out as 1.
    EXPECT_EQ(shop.Tint, (Color{1, 0, 0, 1}));
    // Compared as pointers: the binding refers to the very asset the registry holds under that
    // name, not to a copy of it.
    EXPECT_EQ(shop.Paint, h.engine.assets.find<Material>("Red"));
    EXPECT_EQ(shop.Chime, h.engine.assets.find<AudioClip>("Beep"));
    // The file says 1.5 and the image reports 1: this value is clamped when it is too large,
    // unlike the ranges whose faults refuse the scene.
    EXPECT_FLOAT_EQ(component<Image>("Canvas/Bar").fillAmount(), 1.0f);
    EXPECT_FALSE(h.scene().find("Canvas/List/Row1")->activeSelf());

    // One click runs all three wired calls: Buy without an argument, Pick with its 3, and
    // SetActive(true) on Row1, which started inactive. The three checks that follow take one call
    // each.
    EXPECT_TRUE(component<Button>("Canvas/BuyBtn").click());
    EXPECT_EQ(shop.bought, 1);
    EXPECT_EQ(shop.picked, std::vector<int>{3});
    EXPECT_TRUE(h.scene().find("Canvas/List/Row1")->activeSelf());
}

TEST_F(SceneFileTest, SliderPassesItsValueAndAFixedArgumentStaysFixed) {
    std::string error;
    ASSERT_TRUE(load(shopScene, error)) << error;
    Shop& shop = component<Shop>("Shop");
    Slider& volume = component<Slider>("Canvas/Volume");
    EXPECT_FLOAT_EQ(volume.value(), 0.5f);
    // Taking the initial value 0.5 from the file does not count as a change, so no wired call has
    // run yet.
    EXPECT_TRUE(shop.levels.empty());

    // Three sets give two events. The first moves 0.5 to 0.25 and fires, the second changes
    // nothing and stays silent, and -3 is clamped to the minimum 0.0001, which differs from 0.25
    // and fires.
    volume.setValue(0.25f);
    volume.setValue(0.25f);
    volume.setValue(-3);
    EXPECT_EQ(shop.levels, (std::vector<float>{0.25f, 0.0001f}));
    // Pick ran on the same two events but received the 2 from the file each time: a fixed argument
    // replaces the slider's value.
    EXPECT_EQ(shop.picked, (std::vector<int>{2, 2}));
}

TEST_F(SceneFileTest, AnimatorStateEndsOnceAndFiresItsWiredEvent) {
    std::string error;
    ASSERT_TRUE(load(shopScene, error)) << error;
    Animator& lid = component<Animator>("Canvas/Lid");
    lid.play("Open");
    // Three steps of 0.2 make 0.6, which passes the state's length of 0.5 during the third step.
    // The wired Buy must then have run once.
    h.steps(3, 0.2);
    EXPECT_EQ(component<Shop>("Shop").bought, 1);
    // The state stops at its end: the time reads 1 and not 0.6 / 0.5 = 1.2.
    EXPECT_FLOAT_EQ(lid.normalizedTime(), 1.0f);
}

// The tracks of a template's animator move the copy's own objects, blended between keys on
// the scaled clock, and hold the last key at the end.
TEST_F(SceneFileTest, AnimatorTracksMoveTheCopysObjectsBetweenTheirKeys) {
    std::string error;
    // The track names its target by the template's path, "Templates/Truck/Hook", so the copy has
    // to repoint it in the same way as a binding. Street stands at x = 100 to tell local positions
    // from world ones.
    ASSERT_TRUE(load(R"({"objects": [
      {"name": "Templates", "active": false, "children": [
        {"name": "Truck", "components": [{"type": "Animator", "states": [
          {"name": "Winch", "length": 2, "tracks": [{"target": "Templates/Truck/Hook", "keys": [
            {"time": 0, "position": [0, 0, -6]},
            {"time": 1, "position": [0, 1, -4], "rotation": [-20, 0, 0]},
            {"time": 2, "position": [0, 1, -1]}]}]}]}],
         "children": [{"name": "Hook", "position": [0, 0, -6]}]}]},
      {"name": "Street", "position": [100, 0, 0]}]})",
                     error))
        << error;
    SceneObject& copy =
        h.scene().instantiate(*h.scene().find("Templates/Truck"), *h.scene().find("Street"));
    SceneObject& hook = *h.scene().find("Street/Truck/Hook");
    Animator& winch = *copy.getComponent<Animator>();
    winch.play("Winch");

    // Three steps of 0.25 reach time 0.75, three quarters of the way between the keys at 0 and 1:
    // y = 0.75 × 1, and z = -6 + 0.75 × 2 = -4.5.
    h.steps(3, 0.25);
    EXPECT_FLOAT_EQ(hook.transform().localPosition.y, 0.75f);
    EXPECT_FLOAT_EQ(hook.transform().localPosition.z, -4.5f);
    // The keys say x = 0 and the hook stands at 100 in the world, so a track sets the local
    // position and the parent still carries the object.
    EXPECT_NEAR(hook.worldPosition().x, 100, 1e-4);
    // At speed 0 the steps pass without advancing the state: z stays at -4.5 although another 1.0
    // of time goes by.
    winch.setSpeed(0);
    h.steps(4, 0.25);
    EXPECT_FLOAT_EQ(hook.transform().localPosition.z, -4.5f);
    winch.setSpeed(1);
    // From 0.75 another 2.0 runs past the length of 2, so the last key's position is held.
    h.steps(8, 0.25);
    EXPECT_EQ(hook.transform().localPosition, (Vec3{0, 1, -1}));
    // The key at time 1 turns the hook by -20, but the last key gives no rotation, and the hook
    // ends with none rather than keeping the turn.
    EXPECT_EQ(hook.transform().localRotation, Quat{});
    // The template's own hook still stands where the file put it, so the copy's animator no longer
    // refers to it.
    EXPECT_EQ(h.scene().find("Templates/Truck/Hook")->transform().localPosition, (Vec3{0, 0, -6}));
}

// A component may start switched off ("enabled": false), as an image that shows only later.
TEST_F(SceneFileTest, AComponentStartsSwitchedOffWhereTheFileSaysSo) {
    std::string error;
    ASSERT_TRUE(load(
        changed([](json& s) { canvasChild(s, 1)["components"][0]["enabled"] = false; }), error))
        << error;
    EXPECT_FALSE(component<Image>("Canvas/Bar").enabled());
    // Title does not mention "enabled", so this also fixes the default as true.
    EXPECT_TRUE(component<Text>("Canvas/Title").enabled());
}

// Follows one copy through its three stages: the references are repointed, the copy wakes, and its
// button then calls the copied objects.
TEST_F(SceneFileTest, CopyAsChildRepointsReferencesInsideTheCopyAndWakesItOnceBound) {
    std::string error;
    ASSERT_TRUE(load(garageScene, error)) << error;
    SceneObject& garage = *h.scene().find("Garage");

    SceneObject& copy = h.scene().instantiate(*h.scene().find("Templates/Car"), garage);

    ASSERT_EQ(&copy, h.scene().find("Garage/Car"));
    SceneObject* copiedWheel = h.scene().find("Garage/Car/Wheel");
    Car& car = component<Car>("Garage/Car");
    // The file bound Wheel to the template's wheel. In the copy it must be the object at the same
    // place within the copied subtree.
    EXPECT_EQ(car.Wheel, copiedWheel);
    EXPECT_EQ(car.WheelCounter, &component<Counter>("Garage/Car/Wheel"));
    // Garage lies outside the copied subtree, so the reference is kept as it was, both here and as
    // the second entry of Parts.
    EXPECT_EQ(car.Home, &garage);
    EXPECT_EQ(car.Parts, (std::vector<SceneObject*>{copiedWheel, &garage}));
    EXPECT_EQ(car.wheelAtAwake, copiedWheel);
    EXPECT_EQ(car.awakes, 1);

    // The template keeps its own references and, being under an inactive parent, has not woken.
    Car& original = component<Car>("Templates/Car");
    EXPECT_EQ(original.Wheel, h.scene().find("Templates/Car/Wheel"));
    EXPECT_EQ(original.awakes, 0);

    // The horn's calls follow the same rule as the bindings: the first and third now go to the
    // copy's wheel, the second still to Garage. The checks on the template's wheel show that the
    // click did not reach it.
    EXPECT_TRUE(component<Button>("Garage/Car/Horn").click());
    EXPECT_EQ(component<Counter>("Garage/Car/Wheel").bumps, 1);
    EXPECT_EQ(component<Counter>("Garage").bumps, 1);
    EXPECT_EQ(component<Counter>("Templates/Car/Wheel").bumps, 0);
    EXPECT_FALSE(copiedWheel->activeSelf());
    EXPECT_TRUE(h.scene().find("Templates/Car/Wheel")->activeSelf());
}

TEST_F(SceneFileTest, CopyUnderOneOfItsOwnChildrenCopiesTheTreeAsItWas) {
    std::string error;
    ASSERT_TRUE(load(garageScene, error)) << error;
    SceneObject& car = *h.scene().find("Templates/Car");

    // The new parent is itself part of the tree being copied. A copy that read the children while
    // adding to them would find itself under Wheel and go on without end, so the tree has to be
    // taken as it stood before the call.
    h.scene().instantiate(car, *h.scene().find("Templates/Car/Wheel"));

    ASSERT_NE(h.scene().find("Templates/Car/Wheel/Car/Wheel"), nullptr);
    // The copied wheel is empty, as the original was before the call, although the original now
    // holds the copy.
    EXPECT_TRUE(h.scene().find("Templates/Car/Wheel/Car/Wheel")->children().empty());
    EXPECT_EQ(component<Car>("Templates/Car/Wheel/Car").Wheel,
              h.scene().find("Templates/Car/Wheel/Car/Wheel"));
}

// Covers the ways templates combine: Row is plain, PricedRow builds on Row and adds a child, and
// Card holds a Row as its child Inner. An entry's "set" keys give an object path, a component and
// a field, as in "Label/Text.text". In a repeated entry {i} stands for the number of the instance.
// Paths that start with "./" are resolved from the root of the instance they are written in.
constexpr const char* templateScene = R"({
  "templates": {
    "Row": {"components": [{"type": "Button", "onClick": [
              {"target": "Shop", "op": "Shop.Pick", "arg": 0},
              {"target": "./Badge", "op": "SceneObject.SetActive", "arg": false}]}],
            "children": [
              {"name": "Label", "components": [{"type": "Text", "text": "", "rect": [1, 2, 30, 40]}]},
              {"name": "Badge", "components": [{"type": "Counter"}]}]},
    "PricedRow": {"use": "Row", "children": [
              {"name": "Price", "components": [{"type": "Text", "text": "free"}]}]},
    "Card": {"children": [{"use": "Row", "name": "Inner"}]}
  },
  "objects": [
    {"name": "Shop", "components": [{"type": "Shop", "Title": "List/Special/Label",
      "Rows": [{"each": "List/Row{i}", "count": 3}, "List/Special"], "Price": 1}]},
    {"name": "List", "children": [
      {"use": "Row", "name": "Special", "position": [5, 6, 0],
       "set": {"Label/Text.text": "special", "Button.onClick[0].arg": 99}},
      {"use": "PricedRow", "repeat": {"count": 3}, "name": "Row{i}",
       "position": {"start": [0, 100, 0], "step": [0, 30, 0]},
       "set": {"Label/Text.text": "Row {i+1}", "Button.onClick[0].arg": "{i}",
               "Price/Text.text": "{i}"}},
      {"use": "Card", "name": "Card", "set": {"Inner/Label/Text.text": "deep",
                                               "Inner/Button.onClick[0].arg": 7}}]}]
})";

TEST_F(SceneFileTest, TemplateInstancesCarryTheirOverridesNumbersAndOwnRelativePaths) {
    std::string error;
    ASSERT_TRUE(load(templateScene, error)) << error;
    Shop& shop = component<Shop>("Shop");

    // Title names a path that exists only once the template instance has been built, so references
    // must be resolved after the instances are expanded.
    EXPECT_EQ(shop.Title, &component<Text>("List/Special/Label"));
    EXPECT_EQ(shop.Title->text, "special");
    EXPECT_EQ(h.scene().find("List/Special")->transform().localPosition, (Vec3{5, 6, 0}));
    // The instance is placed at (5, 6) and the template's rect starts at (1, 2), which gives (6,
    // 8); width and height are unchanged.
    EXPECT_EQ(shop.Title->rect, (Rect{6, 8, 30, 40})) << "a rect stands where its instance does";
    // The "each" entry expands in place to Row0, Row1 and Row2, and the plain path after it keeps
    // its position as the last of four.
    EXPECT_EQ(shop.Rows, (std::vector<SceneObject*>{
                             h.scene().find("List/Row0"), h.scene().find("List/Row1"),
                             h.scene().find("List/Row2"), h.scene().find("List/Special")}));
    // A count of 3 numbers the instances 0, 1 and 2.
    EXPECT_EQ(h.scene().find("List/Row3"), nullptr);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        std::string row = "List/Row" + std::to_string(i);
        // Start plus number times step: row 2 stands at 100 + 2 × 30 = 160.
        EXPECT_EQ(h.scene().find(row)->transform().localPosition,
                  (Vec3{0, 100.0f + 30.0f * static_cast<float>(i), 0}));
        // "Row {i+1}" allows for an offset, so the instance numbered 0 is labelled "Row 1".
        EXPECT_EQ(component<Text>(row + "/Label").text, "Row " + std::to_string(i + 1));
        // The label's own y of 2 is added to the row's position, so row 2 has its label at 2 + 160
        // = 162.
        EXPECT_EQ(component<Text>(row + "/Label").rect,
                  (Rect{1, 102.0f + 30.0f * static_cast<float>(i), 30, 40}));
        EXPECT_EQ(component<Text>(row + "/Price").text, std::to_string(i));
    }

    EXPECT_TRUE(component<Button>("List/Row2").click());
    EXPECT_TRUE(component<Button>("List/Special").click());
    EXPECT_TRUE(component<Button>("List/Card/Inner").click());
    // Each click passes the argument of its own instance instead of the template's 0. Row2's came
    // from the text "{i}", which alone in a field becomes the whole number that Pick needs; in the
    // Price text the same "{i}" stays text.
    EXPECT_EQ(shop.picked, (std::vector<int>{2, 99, 7}));
    // "./Badge" led each button to the badge of its own instance: the clicked rows hide theirs,
    // and Row1, which was not clicked, still shows its badge.
    EXPECT_FALSE(h.scene().find("List/Row2/Badge")->activeSelf());
    EXPECT_TRUE(h.scene().find("List/Row1/Badge")->activeSelf());
    EXPECT_FALSE(h.scene().find("List/Card/Inner/Badge")->activeSelf());
    EXPECT_EQ(component<Text>("List/Card/Inner/Label").text, "deep");
}

// A file of named records, as the game reads the vehicles' tunings: here animator states.
class NamedRecordsTest : public SceneFileTest {
protected:
    // Writes an object with one list, "states", whose entries each hold a "name" and a record
    // under "state"; those two keys are what loadRecords is told to look for. Returns whether the
    // file was taken, with the faults in `errors`.
    bool loadStates(const json& entries, std::vector<std::string>& errors) {
        std::ofstream(recordsPath) << json{{"states", entries}}.dump();
        return h.engine.assets.loadRecords<AnimatorState>(recordsPath, "states", "state", errors);
    }
    ~NamedRecordsTest() override {
        std::error_code ignored;
        std::filesystem::remove(recordsPath, ignored);
    }
    // Replaces the whole list of states, so the scene holds only the given ones. Moving out of
    // `states` is fine because changed runs the lambda once.
    std::string lidWith(json states) {
        return changed([&](json& s) { lidStates(s) = std::move(states); });
    }

    // Built from the scene's path, which is already set because base members come first. The
    // records file is thus separate for each test too.
    std::string recordsPath = path + ".records.json";
};

TEST_F(NamedRecordsTest, ARecordNamingAnEntryTakesItsFieldsAndTheOnesBesideIt) {
    std::vector<std::string> errors;
    ASSERT_TRUE(
        loadStates({{{"name", "Slow"}, {"state", {{"name", "Open"}, {"length", 2}}}}}, errors))
        << errors.front();
    std::string error;
    // Two states are made from the same entry. The first takes it as it is, with length 2; the
    // second gives its own length beside "use", and 0.5 wins over the 2 while the name "Open"
    // still comes from the entry.
    ASSERT_TRUE(load(lidWith({{{"use", "Slow"}}, {{"use", "Slow"}, {"length", 0.5}}}), error))
        << error;
    const std::vector<AnimatorState>& states = component<Animator>("Canvas/Lid").states;
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].name, "Open");
    EXPECT_FLOAT_EQ(states[0].length, 2);
    EXPECT_EQ(states[1].name, "Open");
    EXPECT_FLOAT_EQ(states[1].length, 0.5f);

    // Entries are loaded but none is called "Fast", so the error gives the kind of record and the
    // name asked for, at the field 'states[0].use'.
    EXPECT_FALSE(load(lidWith({{{"use", "Fast"}}}), error));
    EXPECT_NE(error.find("object 'Canvas/Lid', component Animator, field 'states[0].use': no "
                         "state named \"Fast\""),
              std::string::npos)
        << error;
    // A field written beside "use" is checked like any other: 0 is below the shortest length
    // allowed, even though the entry's own 2 would pass.
    EXPECT_FALSE(load(lidWith({{{"use", "Slow"}, {"length", 0}}}), error));
    EXPECT_NE(error.find("field 'states[0].length': must be from 0.001"), std::string::npos)
        << error;
}

TEST_F(NamedRecordsTest, ARecordsFileIsCheckedAsAScenesValuesAreAndKeptOnlyWhole) {
    struct Case {
        const char* name;
        json entries;
        std::vector<std::string> names;
    };
    const json slow = {{"name", "Slow"}, {"state", {{"name", "Open"}, {"length", 2}}}};
    // Each case has one fault, and the error names the entry by its "name" where it has one and by
    // its index, "states[0]", where it has not. The third case shows that an entry may not itself
    // be made from another with "use".
    const Case cases[] = {
        {"out of range",
         {{{"name", "Slow"}, {"state", {{"name", "Open"}, {"length", 1e9}}}}},
         {"object 'Slow'", "field 'state.length'", "not 1000000000"}},
        {"unknown field",
         {{{"name", "Slow"}, {"state", {{"name", "Open"}, {"lenght", 2}}}}},
         {"object 'Slow'", "field 'state.lenght'"}},
        {"made from another entry",
         {slow, {{"name", "Other"}, {"state", {{"use", "Slow"}}}}},
         {"object 'Other'", "field 'state.use'"}},
        {"two of one name", {slow, slow}, {"object 'Slow'", "another entry has this name"}},
        {"no name", {{{"state", {{"name", "Open"}, {"length", 2}}}}}, {"states[0]", "\"name\""}},
        {"no record", {{{"name", "Slow"}}}, {"object 'Slow'", "field 'state'", "missing"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> errors;
        EXPECT_FALSE(loadStates(c.entries, errors));
        // Must stop the test when it fails, because the lines below read errors[0].
        ASSERT_FALSE(errors.empty());
        // The message has to begin with the records file's path, followed by a colon.
        EXPECT_EQ(errors[0].rfind(recordsPath + ": ", 0), 0u) << errors[0];
        for (const std::string& name : c.names) {
            EXPECT_NE(errors[0].find(name), std::string::npos) << errors[0];
        }
        // Nothing of a faulty file is kept: a scene cannot name its entries.
        std::string error;
        EXPECT_FALSE(load(lidWith({{{"use", "Slow"}}}), error));
        // This wording differs from the 'no state named "Fast"' of the test above: here no entries
        // are held at all, even in the case whose first entry was good by itself.
        EXPECT_NE(error.find("no named entries are loaded"), std::string::npos) << error;
    }
}

TEST_F(SceneFileTest, RepeatOnAGridPlacesEachNumberInItsColumnAndRow) {
    std::string error;
    ASSERT_TRUE(load(R"({
      "templates": {"Cell": {"components": [{"type": "Counter"}]}},
      "objects": [{"name": "Grid", "children": [
        {"use": "Cell", "repeat": {"from": 1, "count": 5}, "name": "Cell{i}",
         "position": {"start": [0, 0, 0], "step": [10, 0, 0], "columns": 2, "rowStep": [0, 20, 0]}}]}]
    })",
                     error))
        << error;
    // The number itself, not a count from the first instance, picks the slot: the column is i % 2
    // and the row i / 2. Number 3 is in column 1 of row 1, so it stands at (10, 20, 0), and number
    // 1 starts in the second column.
    const Vec3 expected[] = {{10, 0, 0}, {0, 20, 0}, {10, 20, 0}, {0, 40, 0}, {10, 40, 0}};
    for (int i = 1; i <= 5; ++i) {
        SceneObject* cell = h.scene().find("Grid/Cell" + std::to_string(i));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->transform().localPosition, expected[i - 1]) << i;
    }
    // "from" is 1, so no instance 0 is made and its slot at the grid's start stays empty.
    EXPECT_EQ(h.scene().find("Grid/Cell0"), nullptr);
}

std::string changedTemplates(const Change& change) {
    return changed(change, templateScene);
}

// List is object 1 of templateScene and the Special instance its first child. Like the shop
// helpers, this depends on the order in the file.
json& special(json& scene) {
    return scene["objects"][1]["children"][0];
}
// The template scene with one more change in the "set" of List/Special.
std::function<std::string()> specialSets(std::string key, json value) {
    // The key and value are copied into the returned function because it runs after this call has
    // ended. A key that Special already sets, such as "Label/Text.text", is replaced; any other is
    // added beside the two it has.
    return
        [key, value] { return changedTemplates([&](json& s) { special(s)["set"][key] = value; }); };
}
// The entry that repeats PricedRow three times. It is one entry in the file, so a fault in its
// "repeat" or "position" is reported on the parent, 'List', and not on one of the rows.
json& rows(json& scene) {
    return scene["objects"][1]["children"][1];
}

INSTANTIATE_TEST_SUITE_P(
    TemplateFaults, SceneFileFaultTest,
    testing::Values(
        Fault{"UnknownTemplate",
              [] { return changedTemplates([](json& s) { special(s)["use"] = "Rwo"; }); },
              {"object 'List/Special'", "field 'use'", "Rwo"}},
        Fault{"UnknownTemplateInsideATemplate",
              [] {
                  // The faulty "use" is inside a template's children, so there is no scene object
                  // to blame yet and the error names 'templates/Card'.
                  return changedTemplates([](json& s) {
                      s["templates"]["Card"]["children"].push_back({{"use", "Nope"}});
                  });
              },
              {"object 'templates/Card'", "field 'use'", "Nope"}},
        Fault{"TemplateThatUsesItselfThroughAnother",
              [] {
                  // PricedRow is built on Row, so giving Row a PricedRow child closes a circle.
                  // The error must spell out the chain, and expansion has to stop instead of
                  // following it for ever.
                  return changedTemplates([](json& s) {
                      s["templates"]["Row"]["children"].push_back(
                          {{"use", "PricedRow"}, {"name", "Loop"}});
                  });
              },
              {"templates/", "field 'use'", "uses itself", "Row → PricedRow → Row"}},
        Fault{"TemplateThatUsesItselfDirectly",
              [] {
                  return changedTemplates([](json& s) { s["templates"]["Card"]["use"] = "Card"; });
              },
              {"object 'templates/Card'", "Card → Card"}},
        Fault{"OverrideOfAnUnknownField",
              specialSets("Label/Text.txt", "x"),
              {"object 'List/Special'", "field 'set.Label/Text.txt'", "no field 'txt'"}},
        Fault{"OverrideOfAnObjectTheTemplateLacks",
              specialSets("Lable/Text.text", "x"),
              {"object 'List/Special'", "field 'set.Lable/Text.text'", "'Lable'"}},
        Fault{"OverrideOfAComponentTheObjectLacks",
              specialSets("Label/Button.label", "x"),
              {"object 'List/Special'", "field 'set.Label/Button.label'", "no Button"}},
        Fault{"OverrideOfAListEntryTheTemplateLacks",
              specialSets("Button.onClick[5].arg", 1),
              {"object 'List/Special'", "field 'set.Button.onClick[5].arg'", "[5]"}},
        Fault{"OverrideOfTheWrongKind",
              specialSets("Label/Text.text", 5),
              {"object 'List/Special'", "field 'set.Label/Text.text'", "wrong kind"}},
        Fault{"OverrideTheOperationRefuses",
              specialSets("Button.onClick[0].arg", 1.5),
              {"object 'List/Special'", "component Button", "field 'onClick[0]'"}},
        Fault{"OverrideIntoANestedInstanceOfAnUnknownField",
              [] {
                  // The override is written on Card but aims into its child Inner. The error is
                  // reported on 'List/Card/Inner' with the path that is left once "Inner/" has
                  // been taken off.
                  return changedTemplates([](json& s) {
                      s["objects"][1]["children"][2]["set"]["Inner/Label/Text.colour"] = "x";
                  });
              },
              {"object 'List/Card/Inner'", "field 'set.Label/Text.colour'"}},
        Fault{"OverrideBesideAComponentWhoseTypeIsNoText",
              [] {
                  // The list where the overrides for Label look up their Text now also holds a
                  // component whose "type" is an array. The lookup has to get past it so that the
                  // fault is reported as a component without a proper type.
                  return changedTemplates([](json& s) {
                      s["templates"]["Row"]["children"][0]["components"].push_back(
                          {{"type", json::array({"Text"})}});
                  });
              },
              {"object 'List/Special/Label'", "every component needs a \"type\""}},
        Fault{"RelativePathOutsideAnInstance",
              [] {
                  // Shop is written directly in the scene and not through a template, so there is
                  // no instance root from which "./" could start.
                  return changedTemplates(
                      [](json& s) { s["objects"][0]["components"][0]["Title"] = "./Label"; });
              },
              {"object 'Shop'", "field 'Title'", "./Label"}},
        Fault{"RepeatWithoutATemplate",
              [] { return changedTemplates([](json& s) { rows(s).erase("use"); }); },
              {"object 'List'", "field 'repeat'"}},
        Fault{"RepeatCountThatIsNoWholeNumber",
              [] { return changedTemplates([](json& s) { rows(s)["repeat"]["count"] = "3"; }); },
              {"object 'List'", "field 'repeat'", "'count' must be a whole number"}},
        Fault{"RepeatOfMoreThanTenThousand",
              [] { return changedTemplates([](json& s) { rows(s)["repeat"]["count"] = 10001; }); },
              {"object 'List'", "field 'repeat'", "count runs from 0 to 10000"}},
        Fault{"RepeatedPositionWithoutAStep",
              [] { return changedTemplates([](json& s) { rows(s)["position"].erase("step"); }); },
              {"object 'List'", "field 'position'"}},
        Fault{"ListWithACountPastTheLimit",
              [] {
                  return changedTemplates([](json& s) {
                      // Entry 0 of Rows is the "each" form, so its count alone decides how many
                      // paths it expands to. A few characters in the file could otherwise ask for
                      // a million.
                      s["objects"][0]["components"][0]["Rows"][0]["count"] = 1000000;
                  });
              },
              {"object 'Shop'", "component Shop", "field 'Rows'"}}),
    test::RowName{});

// A City object holding `streets` streets of `lamps` lamps each, through two templates, and
// `others` more objects beside it: 1 + streets × (1 + lamps) + others objects.
std::string city(int streets, int lamps, int others) {
    // The repeats keep the file small: a few lines describe any number of lamps, and the objects
    // come into being only when the templates are expanded. The limit is therefore tested on what
    // is built, not on what is written.
    json scene = {
        {"templates",
         {{"Lamp", {{"components", {{{"type", "Counter"}}}}}},
          {"Street",
           {{"children",
             {{{"use", "Lamp"}, {"name", "Lamp{i}"}, {"repeat", {{"count", lamps}}}}}}}}}},
        {"objects",
         {{{"name", "City"},
           {"children",
            {{{"use", "Street"}, {"name", "Street{i}"}, {"repeat", {{"count", streets}}}}}}}}}};
    for (int i = 0; i < others; ++i) {
        scene["objects"].push_back({{"name", "Other" + std::to_string(i)}});
    }
    return scene.dump();
}

TEST_F(SceneFileTest, AHundredThousandObjectsLoadAndOneMoreIsRefused) {
    std::string error;
    // 1 city + 2439 streets × (1 + 40 lamps) = 1 + 99999 = 100000 objects, exactly the limit.
    ASSERT_TRUE(load(city(2439, 40, 0), error)) << error;
    // The last lamp of the last street, counted from 0, so the scene was built to its end and not
    // cut short.
    EXPECT_NE(h.scene().find("City/Street2438/Lamp39"), nullptr);

    // One plain object beside the city makes 100001. It is counted together with the objects the
    // templates make.
    EXPECT_FALSE(load(city(2439, 40, 1), error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("more than 100000 objects"), std::string::npos) << error;
}

// A chain of objects `levels` deep, each named L1, L2, …
std::string nested(int levels) {
    // Put together as text in a loop, so building a very deep file needs no recursion here. The
    // closing parts gather in their own string and go after all the opening ones; nested(2) has L2
    // in the children of L1 and an empty list in L2.
    std::string open;
    std::string close;
    for (int i = 1; i <= levels; ++i) {
        open += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
        close += "]}";
    }
    return R"({"objects": [)" + open + close + "]}";
}

// Template files a scene includes: written beside the scene file for one test.
class SceneIncludeTest : public SceneFileTest {
public:
    // Removes what include wrote; the scene file itself is left to the base destructor, which runs
    // afterwards.
    ~SceneIncludeTest() override {
        for (const std::string& file : written_) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
    }
    // Writes `text` as a file beside the scene and gives the name a scene includes it by.
    std::string include(const std::string& suffix, const std::string& text) {
        // The scene's own path is the first part of the name, which puts the file in the same
        // folder and keeps it apart from those of other tests.
        std::string file = path + "." + suffix + ".json";
        std::ofstream(file) << text;
        written_.push_back(file);
        // Only the file name is returned, without the folder, because a scene includes files
        // relative to its own folder and absolute paths are refused.
        return std::filesystem::path(file).filename().string();
    }
    // `names` goes into the list as it is, so it must be valid JSON already, quotes included. The
    // scene uses "Row" twice and defines it only through `own`, so with the default an included
    // file has to supply it.
    static std::string sceneIncluding(const std::string& names, const std::string& own = "{}") {
        return R"({"include": [)" + names + R"(], "templates": )" + own + R"(,
          "objects": [{"name": "Shop", "components": [{"type": "Counter"}]},
            {"use": "Row", "name": "Row0"}, {"use": "Row", "name": "Row1"}]})";
    }
    std::string quoted(const std::string& name) { return "\"" + name + "\""; }

private:
    std::vector<std::string> written_;
};

TEST_F(SceneIncludeTest, TemplatesOfAnIncludedFileBuildLikeTheScenesOwn) {
    // Row uses Badge from the same file, so templates that arrive by an include must be able to
    // refer to one another.
    std::string rows = include("rows", R"({"templates": {
        "Badge": {"components": [{"type": "Text", "text": "badge"}]},
        "Row": {"children": [{"use": "Badge", "name": "Badge"}],
                "components": [{"type": "Counter"}]}}})");
    std::string error;
    ASSERT_TRUE(load(sceneIncluding(quoted(rows)), error)) << error;

    EXPECT_EQ(component<Text>("Row1/Badge").text, "badge");
    EXPECT_NE(h.scene().find("Row0")->getComponent<Counter>(), nullptr);
}

TEST_F(SceneIncludeTest, FaultsNameTheIncludedFileAndAreRefused) {
    struct Case {
        const char* name;
        // Takes the fixture because most cases have to write their included file first, and that
        // should happen only when the case runs.
        std::function<std::string(SceneIncludeTest&)> scene;
        // Each must be in the error.
        std::vector<std::string> names;
    };
    // A valid Row shared by two cases, so that the only fault in them is the "objects" list or the
    // second definition.
    const std::string row = R"("Row": {"components": [{"type": "Counter"}]})";
    const Case cases[] = {
        {"a file that is not there",
         [](SceneIncludeTest&) { return sceneIncluding(R"("nowhere.json")"); },
         {"field 'include'", "nowhere.json"}},
        {"a path out of the scene's folder",
         [](SceneIncludeTest&) { return sceneIncluding(R"("../rows.json")"); },
         {"field 'include'", "inside the scene's folder"}},
        {"an absolute path",
         [](SceneIncludeTest&) { return sceneIncluding(R"("/etc/hostname")"); },
         {"field 'include'", "inside the scene's folder"}},
        {"a file of objects",
         [row](SceneIncludeTest& t) {
             return sceneIncluding(
                 t.quoted(t.include("objects", "{\"objects\": [], \"templates\": {" + row + "}}")));
         },
         {"objects.json", "'objects'"}},
        {"a template the scene has too",
         [row](SceneIncludeTest& t) {
             return sceneIncluding(t.quoted(t.include("twice", "{\"templates\": {" + row + "}}")),
                                   "{" + row + "}");
         },
         {"template 'Row'", "twice.json"}},
        {"a template that uses one nowhere defined",
         [](SceneIncludeTest& t) {
             // Row exists but is built on "Rowe", which no file defines. The fault is in the
             // included file, so the error has to name that file and the template within it.
             return sceneIncluding(
                 t.quoted(t.include("broken", R"({"templates": {"Row": {"use": "Rowe"}}})")));
         },
         {"broken.json", "templates/Row", "'Rowe'"}},
        {"no JSON",
         [](SceneIncludeTest& t) {
             return sceneIncluding(t.quoted(t.include("bad", "{\"templates\"")));
         },
         {"bad.json", "not a JSON object"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(load(c.scene(*this), error));
        // The scene's own file is named in every case as well, even where the fault lies in an
        // included one.
        EXPECT_NE(error.find(path), std::string::npos) << error;
        for (const std::string& name : c.names) {
            EXPECT_NE(error.find(name), std::string::npos) << "'" << name << "' not in: " << error;
        }
    }
}

TEST_F(SceneFileTest, SixtyFourLevelsLoadAndTheSixtyFifthIsRefusedByName) {
    std::string error;
    EXPECT_TRUE(load(nested(64), error)) << error;

    // Builds the path L1/L2/…/L65 to the first object past the limit, which is the one the error
    // has to name in full.
    std::string deepest = "L1";
    for (int i = 2; i <= 65; ++i) {
        deepest += "/L" + std::to_string(i);
    }
    EXPECT_FALSE(load(nested(65), error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find("object '" + deepest + "'"), std::string::npos) << error;
    EXPECT_NE(error.find("64 levels"), std::string::npos) << error;
}

// Nesting the file itself far past the limit, or making it through templates, is refused the same
// way and neither exhausts the stack.
TEST_F(SceneFileTest, NestingFarPastTheLimitIsRefusedWithoutRunningOutOfStack) {
    std::string error;
    // Here the depth is in the JSON text itself, so parsing it and walking it must both cope with
    // 10000 levels. Only the start of the object's path is checked.
    EXPECT_FALSE(load(nested(10000), error));
    EXPECT_NE(error.find("object 'L1/L2/L3/"), std::string::npos) << error;
    EXPECT_NE(error.find("64 levels"), std::string::npos) << error;

    // The file is shallow this time: 100 templates side by side, T0 to T99, each holding a child
    // that uses the next. The depth appears only as they are expanded.
    json chain = {{"objects", {{{"use", "T0"}}}}, {"templates", json::object()}};
    for (int i = 0; i < 100; ++i) {
        json body = {{"name", "N" + std::to_string(i)}};
        // The last template has no child, so the chain ends at 100 levels. It is refused for its
        // depth, past 64, and not as a template that uses itself.
        if (i + 1 < 100) {
            body["children"] = {{{"use", "T" + std::to_string(i + 1)}}};
        }
        chain["templates"]["T" + std::to_string(i)] = body;
    }
    EXPECT_FALSE(load(chain.dump(), error));
    EXPECT_NE(error.find("object 'N0/N1/N2/"), std::string::npos) << error;
    EXPECT_NE(error.find("64 levels"), std::string::npos) << error;
}

}  // namespace
}  // namespace rs
