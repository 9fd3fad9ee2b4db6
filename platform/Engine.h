// Engine: every service of the engine layer, built in order, as the game and the tests start it.
#pragma once

#include <memory>
#include <string_view>

#include "platform/audio/Audio.h"
#include "platform/content/AssetLibrary.h"
#include "platform/content/Registry.h"
#include "platform/core/Runtime.h"
#include "platform/log/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"

namespace rs {

class Engine {
public:
    Engine(Log& diagnostics, std::unique_ptr<PrefBackend> saves, std::string_view culture,
           std::unique_ptr<AudioDevice> output = std::make_unique<NullAudioDevice>())
        : log(diagnostics),
          prefs(std::move(saves), diagnostics),
          numbers(culture),
          audio(std::move(output)),
          runtime({diagnostics, prefs, numbers, assets, registry, *audio, quality}) {}

    Log& log;
    PrefStore prefs;
    NumberFormat numbers;
    AssetLibrary assets;
    ComponentRegistry registry;
    QualitySettings quality;
    std::unique_ptr<AudioDevice> audio;
    Runtime runtime;
};

}  // namespace rs
