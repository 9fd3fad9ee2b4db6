// Task players: one small player for each repair task, working the task's panel through its
// controls as a player would, found by what they do.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/autoplay/HeldControl.h"

namespace rs {

class ComponentRegistry;
class Controls;
class SceneObject;

// The mission kinds, by the words the bot's lines use.
enum class MissionKind { Battery, Tyre, Tow, Refuel, Trailer };
const char* kindWord(MissionKind kind);

class TaskPlayer {
public:
    struct Context {
        Controls& controls;
        const ComponentRegistry& registry;
        // The open task panel.
        const SceneObject& panel;
        std::function<void(const std::string&)> say;
    };

    virtual ~TaskPlayer() = default;
    // One frame of the task; the task removes its panel by itself once done.
    virtual void play(Context& context) = 0;
    // The panel has gone: let go of whatever is still held.
    virtual void stop(Controls&) {}

protected:
    // Presses the control that makes `call` and keeps it held; says `line` once it is down.
    static void keepHeld(Context& context, HeldControl& held, std::string_view call,
                         const char* line);
};

// The player of a repair kind's panel; nothing for the trailer, which has none.
std::unique_ptr<TaskPlayer> taskPlayerFor(MissionKind kind);

}  // namespace rs
