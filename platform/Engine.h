// Engine: every headless engine service, built in order, as the game and the tests start it.
#pragma once

#include <memory>
#include <string_view>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTypes.h"
#include "platform/content/AssetLibrary.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/input/Controls.h"
#include "platform/input/InputTypes.h"
#include "platform/log/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiTypes.h"

namespace rs {

// Physics, the vehicle and the window are not part of it: a scene reaches its physics world as
// a scene service, and the game adds the window and their component types itself.
class Engine {
public:
    Engine(Log& diagnostics, std::unique_ptr<PrefBackend> saves, std::string_view culture,
           std::unique_ptr<AudioDevice> output = std::make_unique<NullAudioDevice>())
        : log(diagnostics),
          prefs(std::move(saves), diagnostics),
          numbers(culture),
          audio(std::move(output)),
          mixer(*audio, [this] { return runtime.unscaledTime(); }),
          controls(runtime),
          runtime({diagnostics, prefs, numbers, assets, registry, mixer, quality, controls}) {
        controls.joinFrames();
        registerUiTypes(registry);
        registerInputTypes(registry);
        registerRenderTypes(registry);
        registerAudioTypes(registry);
    }

    Log& log;
    PrefStore prefs;
    NumberFormat numbers;
    AssetLibrary assets;
    ComponentRegistry registry;
    QualitySettings quality;
    std::unique_ptr<AudioDevice> audio;
    AudioMixer mixer;
    // Before the runtime, which it outlives: components may read it while the last scene goes.
    Controls controls;
    Runtime runtime;
};

}  // namespace rs
