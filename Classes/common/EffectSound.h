#pragma once
#include <string>

namespace sound {
// An effect, voice or click: it plays only while the sound switch ("isBackSound") is on.
// Its id, or -1 when the switch is off.
int playEffect(const std::string& file, bool loop = false, float volume = 1.0f);
}  // namespace sound
