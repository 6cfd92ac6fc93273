/*
 * Ends both sound players before destroying the Util singleton; a fresh start also installs the
 * scene factory ahead of that.
 */
#include "support/GameReset.h"

#include "app/SceneFactory.h"
#include "common/Util.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"

namespace engine_test {

void startGameAfresh() {
  installSceneFactory();
  dropGameState();
}

void dropGameState() {
  engine::SimpleAudioEngine::end();
  engine::AudioEngine::end();
  Util::destroyInstance();
}

}  // namespace engine_test
