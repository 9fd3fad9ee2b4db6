// Action list: the calls a control or an event makes when it fires, wired in the scene file.
#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace rs {

class Component;
class SceneObject;

// What an operation takes from the control that calls it. The order matches OpArg's
// alternatives, so `arg.index() == static_cast<size_t>(kind)` tells whether a value fits.
enum class ArgKind { None, Int, Float, Bool, Text };

// An argument: fixed in the scene file, or the value a control passes when it fires.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

// A control-callable operation of a component type.
struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const OpArg&)> invoke;
};

struct ActionCall {
    // A component operation: the component and its operation.
    Component* component = nullptr;
    const OpInfo* op = nullptr;
    // Or an object operation: showing or hiding an object.
    SceneObject* object = nullptr;
    // The argument the scene file fixed; none means the control's own value is passed.
    OpArg arg;
};

class ActionList {
public:
    ActionList() = default;
    // `passes`: the kind of value the owning control hands its calls (a slider's float).
    explicit ActionList(ArgKind passes) : passes_(passes) {}

    ArgKind passes() const { return passes_; }

    void add(ActionCall call) { calls_.push_back(std::move(call)); }
    // Makes every call in order; calls without a fixed argument get `value`. A call whose
    // operation cannot take the argument it would get is skipped with an error entry; the
    // scene loader refuses such wiring, so only wiring made in code can reach that.
    void invoke(const OpArg& value = {}) const;

    std::vector<ActionCall>& calls() { return calls_; }
    const std::vector<ActionCall>& calls() const { return calls_; }

private:
    std::vector<ActionCall> calls_;
    ArgKind passes_ = ArgKind::None;
};

}  // namespace rs
