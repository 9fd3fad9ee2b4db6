// Scene files: JSON object trees with components and bindings, checked before they are built.
#pragma once

#include <string>

#include "platform/core/Runtime.h"

namespace rs {

// Builds a scene from a JSON file. Every fault (unreadable file, unknown type, key, operation
// or path, a value of the wrong kind, a list shorter than its binding needs) is reported with
// the file, the object and the field, and nothing of the scene is started.
class JsonSceneSource : public SceneSource {
public:
    explicit JsonSceneSource(std::string path) : path_(std::move(path)) {}
    bool build(Scene& scene, SceneLoad& load, std::string& error) override;

private:
    std::string path_;
};

}  // namespace rs
