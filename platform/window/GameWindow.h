// The desktop window: SDL2 with an OpenGL 3.3 core context (ES 3.0 on a phone), resizable,
// fullscreen on request, or hidden for pictures taken without a person.
#pragma once

#include <string>

struct SDL_Window;

namespace rs {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool hidden = false;
    bool vsync = true;
    std::string title = "Roadside";
};

class GameWindow {
public:
    GameWindow() = default;
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Opens the window and makes its GL context current with every entry point loaded; false
    // with the reason when there is no display or no usable GL driver.
    bool open(const WindowOptions& options, std::string& error);

    SDL_Window* handle() const { return window_; }
    // The drawable size in pixels (larger than the window's on high-density screens).
    void drawableSize(int& width, int& height) const;
    void toggleFullscreen();
    void swap();

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
};

}  // namespace rs
