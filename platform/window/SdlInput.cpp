// SDL events into the game's calls.
#include "platform/window/SdlInput.h"

#include <SDL.h>

#include <algorithm>

#include "platform/window/Canvas.h"

namespace rs {

SdlInput::SdlInput() {
    // Touches arrive as touches only; SDL's mouse copies of them would press everything twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

SdlInput::~SdlInput() {
    for (SDL_GameController* pad : pads_) {
        SDL_GameControllerClose(pad);
    }
}

int SdlInput::fingerSlot(long long finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) {
        return it->second;
    }
    int slot = 0;
    auto taken = [&](int s) {
        return (s == 0 && mouseHeld_) || std::any_of(fingers_.begin(), fingers_.end(),
                                                     [s](const auto& f) { return f.second == s; });
    };
    while (taken(slot)) {
        ++slot;
    }
    fingers_[finger] = slot;
    return slot;
}

WindowRequests SdlInput::pump(SDL_Window* window, PointerSink& pointers) {
    WindowRequests requests;
    int windowWidth = 1, windowHeight = 1;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    auto refX = [&](float x) {
        return x * Canvas::referenceWidth / static_cast<float>(std::max(windowWidth, 1));
    };
    auto refY = [&](float y) {
        return y * Canvas::referenceHeight / static_cast<float>(std::max(windowHeight, 1));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                requests.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    requests.pause = true;
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    windowWidth = e.window.data1;
                    windowHeight = e.window.data2;
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    mouseHeld_ = true;
                    pointers.pointerDown(0, refX(static_cast<float>(e.button.x)),
                                         refY(static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
                    mouseHeld_ = false;
                    pointers.pointerUp(0, refX(static_cast<float>(e.button.x)),
                                       refY(static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID) {
                    pointers.pointerMove(0, refX(static_cast<float>(e.motion.x)),
                                         refY(static_cast<float>(e.motion.y)), mouseHeld_);
                }
                break;
            case SDL_MOUSEWHEEL:
                pointers.scroll(e.wheel.preciseY);
                break;
            case SDL_FINGERDOWN:
                pointers.pointerDown(fingerSlot(e.tfinger.fingerId),
                                     e.tfinger.x * Canvas::referenceWidth,
                                     e.tfinger.y * Canvas::referenceHeight);
                break;
            case SDL_FINGERMOTION:
                pointers.pointerMove(fingerSlot(e.tfinger.fingerId),
                                     e.tfinger.x * Canvas::referenceWidth,
                                     e.tfinger.y * Canvas::referenceHeight, true);
                break;
            case SDL_FINGERUP: {
                int slot = fingerSlot(e.tfinger.fingerId);
                fingers_.erase(e.tfinger.fingerId);
                pointers.pointerUp(slot, e.tfinger.x * Canvas::referenceWidth,
                                   e.tfinger.y * Canvas::referenceHeight);
                break;
            }
            case SDL_KEYDOWN:
                if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F11) {
                    requests.toggleFullscreen = true;
                } else if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_ESCAPE) {
                    requests.pause = true;
                }
                break;
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    pads_.push_back(pad);
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
                    SDL_GameControllerClose(pad);
                    pads_.erase(std::remove(pads_.begin(), pads_.end(), pad), pads_.end());
                }
                break;
            default:
                break;
        }
    }
    return requests;
}

}  // namespace rs
