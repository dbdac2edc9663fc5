// The speaker through SDL audio: one mono device playing the square wave. When no audio device
// can be opened the PC runs silently.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "pc/sdl/square_wave.h"

namespace pc::sdl {

class SdlSpeaker {
 public:
  SdlSpeaker();  // opens the device; stays silent if that fails
  ~SdlSpeaker();
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void tone(unsigned hz);  // 0 is silence
  bool has_device() const { return device_ != 0; }

 private:
  static void callback(void* self, Uint8* stream, int len);
  void open_device(std::string& error);  // leaves `error` empty on success

  std::unique_ptr<SquareWave> wave_;
  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
};

}  // namespace pc::sdl
