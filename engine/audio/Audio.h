#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"

namespace engine {

// Once per frame from the Director's tick, on the main thread: advances the audio
// device and delivers the natural ends of voices to the players, whose finish
// callbacks run from here.
void updateAudio(float dt);

}  // namespace engine
