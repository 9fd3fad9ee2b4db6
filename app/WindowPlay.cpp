// `roadside play` in a window: the frame loop with SDL's events, drawing and frame statistics.
#include "app/WindowPlay.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/PlayScript.h"
#include "app/Recording.h"
#include "platform/log/Log.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/store/PrefStore.h"
#include "platform/window/EngineHum.h"
#include "platform/window/FrameStats.h"
#include "platform/window/GameWindow.h"
#include "platform/window/PngFile.h"
#include "platform/window/SdlAudioDevice.h"
#include "platform/window/SdlInput.h"
#include "platform/window/TextEditing.h"
#include "platform/window/WindowFrames.h"
#include "platform/window/WindowRenderer.h"

namespace rs {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint64_t loadingFrames = 120;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool runScript(Game& game, const std::string& path) {
    std::ifstream file;
    if (path != "-") {
        file.open(path);
        if (!file) {
            std::cerr << "roadside: cannot read the script " << path << "\n";
            return false;
        }
    }
    std::istream& in = path == "-" ? std::cin : file;
    return runPlayScript(game, in, std::cout, std::cerr).exitCode == 0 &&
           !game.runtime().stopReason();
}

int takePicture(Game& game, WindowRenderer& renderer, const WindowPlayOptions& options) {
    if (!renderer.drawOffscreen(options.width, options.height)) {
        std::cerr << "roadside: the GL driver cannot draw a " << options.width << "x"
                  << options.height << " picture\n";
        return 1;
    }
    Runtime& runtime = game.runtime();
    runtime.addFrameSystem(FrameStage::Render, renderer);
    const long long frames = std::max(options.frames, 1LL);
    for (long long i = 0; i < frames; ++i) {
        runtime.step(1.0 / 60.0);
        if (const auto& reason = runtime.stopReason()) {
            std::cout << "run ended: " << *reason << "\n";
            break;
        }
    }
    runtime.removeFrameSystem(renderer);
    if (!writePng(options.screenshot, options.width, options.height, renderer.readPicture())) {
        std::cerr << "roadside: cannot write " << options.screenshot << "\n";
        return 1;
    }
    return 0;
}

// `sound`: the window's sound device, which the engine hum plays on; none when silent.
void playUntilClosed(Game& game, GameWindow& window, WindowRenderer& renderer,
                     SdlAudioDevice* sound, const WindowPlayOptions& options) {
    Runtime& runtime = game.runtime();
    // The loading bar fills from the scene's 40 % to full in these frames, so a player sees it
    // fill before the next scene takes over.
    runtime.setLoadingFrames(loadingFrames);
    SdlInput input;
    TextEditing editing;
    FrameStats stats;
    renderer.setTextEditing(&editing);
    runtime.addFrameSystem(FrameStage::Render, renderer);
    WindowFrames frames(
        runtime,
        [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); },
        [&window] { window.toggleFullscreen(); });
    for (long long frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (!frames.takeRequests(input.pump(window.handle(), game.controls(), editing))) {
            break;
        }
        int width = 0, height = 0;
        window.drawableSize(width, height);
        renderer.drawToWindow(width, height);

        const Clock::time_point start = Clock::now();
        frames.step();
        if (Scene* scene = runtime.activeScene()) {
            editing.afterFrame(*scene);
        }
        if (sound != nullptr) {
            EngineHum::update(runtime, sound->mixer());
        }
        const double stepped = secondsSince(start);
        const Clock::time_point swapStart = Clock::now();
        window.swap();
        const double swapped = secondsSince(swapStart);
        if (const auto& reason = runtime.stopReason()) {
            std::cout << "run ended: " << *reason << "\n";
            break;
        }
        std::string report;
        if (options.stats && stats.add(secondsSince(start), stepped - renderer.lastRenderSeconds(),
                                       renderer.lastRenderSeconds() + swapped, report)) {
            std::cout << report << std::endl;
        }
    }
    runtime.removeFrameSystem(renderer);
    renderer.setTextEditing(nullptr);
}

// The recording's frames with their own frame times, drawn as they play; true when they all played
// (the window was not closed first).
bool replayUntilDone(Game& game, GameWindow& window, WindowRenderer& renderer,
                     const Recording& recording) {
    Runtime& runtime = game.runtime();
    Replayer replayer(game, recording);
    runtime.addFrameSystem(FrameStage::Render, renderer);
    bool played = true;
    while (std::optional<double> dt = replayer.nextFrame()) {
        WindowRequests requests = SdlInput::pumpWindowOnly();
        if (requests.quit) {
            played = false;
            break;
        }
        if (requests.toggleFullscreen) {
            window.toggleFullscreen();
        }
        int width = 0, height = 0;
        window.drawableSize(width, height);
        renderer.drawToWindow(width, height);
        runtime.step(*dt);
        window.swap();
        if (const auto& reason = runtime.stopReason()) {
            std::cout << "run ended: " << *reason << "\n";
            break;
        }
    }
    runtime.removeFrameSystem(renderer);
    return played;
}

}  // namespace

int playInWindow(const WindowPlayOptions& options, Log& log) {
    const bool picture = !options.screenshot.empty();
    GameWindow window;
    WindowOptions windowOptions;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.hidden = picture;
    windowOptions.vsync = !picture;
    std::string error;
    if (!window.open(windowOptions, error)) {
        std::cerr << "roadside: " << error << "\n";
        return exitNoDisplay;
    }
    // A picture is taken in silence; a player hears the game unless the machine has no sound.
    std::unique_ptr<SdlAudioDevice> sound = picture ? nullptr : SdlAudioDevice::open(log);
    SdlAudioDevice* speaker = sound.get();
    // A picture, a script, a recording and a replay play the same every time: the network
    // answers in frames, not on a thread in wall time. Either way the adverts show their card in
    // the window. A replay's options come from its recording, its store is in memory.
    GameOptions gameOptions = options.game;
    std::unique_ptr<PrefBackend> saves;
    if (options.replay != nullptr) {
        saves = std::make_unique<MemoryPrefBackend>(options.replay->store);
    } else {
        gameOptions.ads.cards = true;
        gameOptions.ads.workerThread = !picture && options.script.empty() && options.record.empty();
        saves = openSqliteBackend(resolveDataDir(options.game.dataDir), log);
    }
    Game game(gameOptions, log, std::move(saves), std::move(sound));
    WindowRenderer renderer(log, game.engine().quality, defaultFontFile());
    if (!renderer.ok()) {
        std::cerr << "roadside: " << renderer.error() << "\n";
        return 1;
    }
    std::ofstream recordFile;
    std::optional<Recorder> recorder;
    if (!options.record.empty()) {
        recordFile.open(options.record);
        if (!recordFile) {
            std::cerr << "roadside: cannot write the recording " << options.record << "\n";
            return 2;
        }
        recorder.emplace(game, gameOptions, recordFile);
    }
    // A recorded run must play the same frames again: a scene starts in the frame it was asked
    // for, never when a loading thread happens to finish.
    if (picture || recorder || options.replay != nullptr) {
        game.runtime().setFramesWaitForLoads(true);
    }
    if (!game.start(error)) {
        std::cerr << "roadside: " << error << "\n";
        return 1;
    }
    // A script's taps land where the picture will show the controls, anchored to its shape.
    game.controls().setScreen(static_cast<float>(options.width),
                              static_cast<float>(options.height));
    int code = 0;
    if (options.replay != nullptr) {
        bool played = replayUntilDone(game, window, renderer, *options.replay);
        RunEnding ending = endingOf(game);
        game.runtime().quit();
        if (!played) {
            std::cout << "replay: the window was closed before the recording's end\n";
        }
        return game.reportStop(std::cerr) || !sameEnding(*options.replay, ending, std::cout) ? 1
                                                                                             : 0;
    }
    if (!options.script.empty() && !runScript(game, options.script)) {
        code = 2;
    } else if (picture) {
        code = takePicture(game, renderer, options);
    } else {
        playUntilClosed(game, window, renderer, speaker, options);
    }
    if (recorder) {
        recorder->finish();
    }
    game.runtime().quit();
    return game.reportStop(std::cerr) ? 1 : code;
}

}  // namespace rs
