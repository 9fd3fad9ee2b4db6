// A gamepad drives the city: SDL's virtual joystick, attached as a game controller, reaches the
// game through the window's input like any pad: the trigger works the Gas pedal (fuel drain
// and all), the stick steers, and a button presses the speed fix.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/ui/Widgets.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/window/GameWindow.h"
#include "platform/window/SdlInput.h"
#include "platform/window/TextEditing.h"
#include "tests/app/CityScene.h"
#include "tests/support/VirtualDisplay.h"

namespace rs {
namespace {

class GamepadTest : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!display_.start(why)) {
            GTEST_SKIP() << "no X server for the gamepad test: " << why;
        }
        display_.use();
        WindowOptions options;
        options.width = 128;
        options.height = 72;
        options.hidden = true;
        options.vsync = false;
        window_ = std::make_unique<GameWindow>();
        if (!window_->open(options, why)) {
            GTEST_SKIP() << "no window for the gamepad test: " << why;
        }
        // The hidden window never has the focus, and SDL drops a pad's input while no window of
        // the game has it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad_ = SDL_JoystickOpen(index);
        ASSERT_NE(pad_, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (pad_ != nullptr) {
            SDL_JoystickClose(pad_);
            SDL_JoystickDetachVirtual(0);
        }
        input_.reset();
        window_.reset();
    }

    // Frames of the city with the window's input read before each, as the game's loop does.
    void play(test::CityScene& city, double seconds) {
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) {
            input_->pump(window_->handle(), city.game.controls(), editing_);
            city.game.runtime().step(test::CityScene::frame);
        }
    }
    void axis(SDL_GameControllerAxis a, Sint16 value) {
        SDL_JoystickSetVirtualAxis(pad_, a, value);
    }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad_, b, down ? 1 : 0);
    }

    test::VirtualDisplay display_;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<SdlInput> input_ = std::make_unique<SdlInput>();
    TextEditing editing_;
    SDL_Joystick* pad_ = nullptr;
};

TEST_F(GamepadTest, TriggerStickAndButtonsDriveTheCity) {
    test::CityScene city;
    play(city, 1.5);
    SceneObject& car = *city.manager->Araclar[0];
    VehicleController& vehicle = *car.getComponent<VehicleController>();
    const float fuel = city.manager->BenzinCircle->fillAmount();

    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    play(city, 3);
    EXPECT_GT(vehicle.speedKmh(), 15);
    // The trigger works the pedal: the throttle is open for the fuel drain, as with a finger.
    EXPECT_TRUE(city.manager->GazAcik);
    EXPECT_LT(city.manager->BenzinCircle->fillAmount(), fuel - 150 * 0.000008f);

    const Vec3 ahead = car.worldRotation().rotate({0, 0, 1});
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    play(city, 1);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    const Vec3 now = car.worldRotation().rotate({0, 0, 1});
    // Turned to the right: facing +z, the right is +x.
    EXPECT_GT(ahead.z * now.x - ahead.x * now.z, 0.1f);

    // A trigger at rest is the bottom of its joystick axis's range.
    axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    play(city, 0.2);
    EXPECT_FALSE(city.manager->GazAcik);
    button(SDL_CONTROLLER_BUTTON_B, true);
    play(city, 0.1);
    button(SDL_CONTROLLER_BUTTON_B, false);
    play(city, 0.1);
    EXPECT_TRUE(city.manager->HisSabitMi);
    button(SDL_CONTROLLER_BUTTON_START, true);
    play(city, 0.1);
    button(SDL_CONTROLLER_BUTTON_START, false);
    play(city, 0.1);
    EXPECT_TRUE(city.game.runtime().activeScene()->find("Canvas/PausePanel")->activeSelf());
}

}  // namespace
}  // namespace rs
