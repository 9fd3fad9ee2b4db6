// Panel controls: how the bot finds a control on screen, by what pressing it does, so it plays
// whatever panel the scene lays out without knowing the panel's names.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/ActionList.h"

namespace rs {

class ComponentRegistry;
class SceneObject;

// The path of the first shown object at or under `root` whose button click or press makes the
// call `call` ("TamirManager.CableBool"), with the fixed argument `arg` unless that is empty;
// empty when nothing shown does. The control may still refuse (not interactable).
std::string findControl(const SceneObject& root, const ComponentRegistry& registry,
                        std::string_view call, const OpArg& arg = {});
// The same among every object, shown or hidden: for controls that come and go with the state
// of play (the driving panel's gear buttons), found once and pressed when they answer.
std::string findAnyControl(const SceneObject& root, const ComponentRegistry& registry,
                           std::string_view call, const OpArg& arg = {});

}  // namespace rs
