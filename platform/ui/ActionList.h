// Action list: the calls a control makes when it fires, wired in the scene file.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace rs {

class Component;
class SceneObject;
struct OpInfo;

// The argument a scene file gives a call; the operation's declared kind decides which is used.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

struct ActionCall {
    // A component operation: the component and its operation.
    Component* component = nullptr;
    const OpInfo* op = nullptr;
    // Or an object operation: showing or hiding an object.
    SceneObject* object = nullptr;
    OpArg arg;
};

class ActionList {
public:
    void add(ActionCall call) { calls_.push_back(std::move(call)); }
    // Makes every call in order.
    void invoke() const;

    std::vector<ActionCall>& calls() { return calls_; }
    const std::vector<ActionCall>& calls() const { return calls_; }

private:
    std::vector<ActionCall> calls_;
};

}  // namespace rs
