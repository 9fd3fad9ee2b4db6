// Trailer host: what the game adds to the trailer coupling without the package knowing the game.
// The scene's controller that implements it is found by type each time a coupling is enabled.
#pragma once

namespace rs {

class SceneObject;

class TrailerHost {
public:
    // The trailer-release button: shown by every hitch, even a refused one, and bound on enable
    // to the coupling's release (a Button on the object). Nothing: no button.
    virtual SceneObject* releaseButton() = 0;
    // While this is true a release leaves the camera where it is.
    virtual bool finishPanelShown() = 0;

protected:
    ~TrailerHost() = default;
};

}  // namespace rs
