// The speaker through SDL audio (sdl_audio.h).
#include "pc/sdl/sdl_audio.h"

#include <cstdio>
#include <span>
#include <string>

#include "pc/sdl/quiet_stderr.h"

namespace pc::sdl {

namespace {
constexpr int16_t kAmplitude = 3000;  // about a tenth of full scale: audible, not harsh
}  // namespace

SdlSpeaker::SdlSpeaker() {
  std::string error;
  {
    // ALSA prints a screen of its own errors when there is no sound card; the one line that
    // matters comes after.
    const QuietStderr quiet;
    open_device(error);
  }
  if (!error.empty()) std::fprintf(stderr, "no sound (%s); the program runs silent\n", error.c_str());
}

void SdlSpeaker::open_device(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;  // about 10 ms: a tone starts and stops with the program's tick
  want.callback = &SdlSpeaker::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The wave needs the real rate before the callback can run, so it is made from `have`; the
  // device starts paused and is unpaused only after that.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    error = SDL_GetError();
    if (error.empty()) error = "no audio device";
    return;
  }
  wave_ = std::make_unique<SquareWave>(have.freq, kAmplitude);
  SDL_PauseAudioDevice(device_, 0);
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::tone(unsigned hz) {
  if (wave_) wave_->set_frequency(hz);
}

void SdlSpeaker::callback(void* self, Uint8* stream, int len) {
  auto* speaker = static_cast<SdlSpeaker*>(self);
  std::span<int16_t> samples(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / sizeof(int16_t));
  if (speaker->wave_) {
    speaker->wave_->fill(samples);
  } else {
    for (auto& s : samples) s = 0;
  }
}

}  // namespace pc::sdl
