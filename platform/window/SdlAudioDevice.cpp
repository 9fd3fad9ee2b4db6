// SDL audio: one mono float stream, mixed on SDL's thread.
#include "platform/window/SdlAudioDevice.h"

#include <SDL.h>

#include <filesystem>

#include "platform/log/Log.h"

namespace rs {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Log& log) {
    // Without sound hardware ALSA fills the terminal with complaints before it gives up; only a
    // sound server can then play anything. SDL_AUDIODRIVER in the environment still wins.
    if (!std::filesystem::exists("/dev/snd")) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "pipewire,pulseaudio");
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.info(std::string("no sound output, playing silently (") + SDL_GetError() + ")");
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlAudioDevice::fill;
    want.userdata = device.get();
    // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always
    // works at its own rate.
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device->device_ == 0) {
        log.info(std::string("no sound output, playing silently (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device->device_, 0);
    return device;
}

SdlAudioDevice::SdlAudioDevice() : mixer_(sampleRate) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

VoiceId SdlAudioDevice::play(const AudioClip& clip, float gain, bool loop) {
    return mixer_.play(clip, gain, loop);
}

void SdlAudioDevice::stop(VoiceId voice) {
    mixer_.stop(voice);
}

void SdlAudioDevice::setGain(VoiceId voice, float gain) {
    mixer_.setGain(voice, gain);
}

void SdlAudioDevice::fill(void* self, std::uint8_t* stream, int bytes) {
    static_cast<SdlAudioDevice*>(self)->mixer_.mix(reinterpret_cast<float*>(stream),
                                                   bytes / static_cast<int>(sizeof(float)));
}

}  // namespace rs
