// The desktop window on SDL2 and OpenGL.
#include "platform/window/GameWindow.h"

#include <SDL.h>

#include <cstdlib>

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/window/Gl.h"

namespace rs {

namespace {

// The GL driver and the libraries SDL opened for the window stay loaded until the process ends.
// Unloading them when the window closes saves nothing at exit, and it would take their own
// bookkeeping out of reach of a leak checker, which then reports it as lost.
void keepLoadedLibrariesToTheEnd() {
#ifdef __linux__
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}

}  // namespace

GameWindow::~GameWindow() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        // The last SDL user out shuts SDL down whole, its D-Bus connection with it.
        if (SDL_WasInit(0) == 0) {
            SDL_Quit();
        }
    }
}

bool GameWindow::open(const WindowOptions& options, std::string& error) {
    // Without a Wayland session, asking Wayland first only prints its complaint about it.
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland == nullptr || *wayland == '\0') {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() + ")";
        return false;
    }
    videoStarted_ = true;
    // Without a display SDL falls back to drawing nowhere; that serves a hidden window taking a
    // picture, but a player would wait for a window that never shows.
    const std::string driver =
        SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    if (!options.hidden && (driver == "offscreen" || driver == "dummy")) {
        error = "no display to open a window on (SDL's video is " + driver + ")";
        return false;
    }
#ifdef RS_GL_ES
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (window_ == nullptr) {
        error = std::string("the window could not be opened (") + SDL_GetError() + ")";
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error = std::string("no OpenGL 3.3 context on this display (") + SDL_GetError() + ")";
        return false;
    }
    std::string missing;
    if (!gl::usable(missing)) {
        error = "the OpenGL driver lacks " + missing;
        return false;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    keepLoadedLibrariesToTheEnd();
    return true;
}

void GameWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void GameWindow::toggleFullscreen() {
    bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void GameWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace rs
