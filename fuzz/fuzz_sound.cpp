// The effects decoder: every sound of a pack is decoded whole and kept. Whatever a file's
// header claims, the device never holds more than its ceilings, and a refused sound holds
// nothing. Runs on SDL's dummy audio driver.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "engine/audio/SdlMixerAudioDevice.h"

namespace {

engine::SdlMixerAudioDevice& device() {
  static std::unique_ptr<engine::SdlMixerAudioDevice> made = [] {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return engine::SdlMixerAudioDevice::create();
  }();
  if (!made) fuzz::fail("no audio device on the dummy driver", "");
  return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = fuzz::scratch();
  static unsigned long count = 0;
  engine::SdlMixerAudioDevice& sound = device();
  // A name of its own each time: the device remembers what it refused by name.
  const std::string file = folder + "effect" + std::to_string(count++) + ".mp3";
  fuzz::writeFile(file, data, size);
  const bool held = sound.preload(file);
  std::remove(file.c_str());
  const engine::SdlMixerAudioDevice::Limits limits;
  if (sound.heldBytes() > limits.heldBytes) fuzz::fail("effects held past their total", std::to_string(sound.heldBytes()));
  if (!held && sound.holds(file)) fuzz::fail("a refused sound is held", "");
  return 0;
}
