/*
 * Maps job numbers to scene creators and hands the shared scene table its three entry points: a
 * job, the menu and the first-run consent. Code that goes through the table can open these scenes
 * without including their headers. The table gets these entries only when installSceneFactory
 * runs, so that call comes before any use of them.
 */
#include "app/SceneFactory.h"

#include <iterator>

#include "app/MainScene.h"
#include "common/SceneTable.h"
#include "common/Util.h"
#include "engine/scene/Scene.h"
#include "games/GameCarpenter.h"
#include "games/GameDelivery.h"
#include "games/GameDentist.h"
#include "games/GameFarmer.h"
#include "games/GameFire.h"
#include "games/GameMechanic.h"
#include "games/GamePainter.h"
#include "games/GamePolice.h"
#include "games/GameTeacher.h"
#include "games/GameTrain.h"
#include "online/PrivacyPopupScene.h"

namespace {

using SceneCreator = engine::Scene* (*)();

// By E_GAME; a job's entry is its scene's createScene once that job is in the game.
constexpr SceneCreator kGameScenes[] = {
    GameFire::createScene,  // GAME_FIRE
    GamePolice::createScene,  // GAME_POLICE
    GameDelivery::createScene,  // GAME_DELIVERY
    GameCarpenter::createScene,  // GAME_CARPENTER
    GamePainter::createScene,  // GAME_PAINTER
    GameFarmer::createScene,  // GAME_FARMER
    GameTeacher::createScene,  // GAME_TEACHER
    GameDentist::createScene,  // GAME_DENTIST
    GameMechanic::createScene,  // GAME_MECHANIC
    GameTrain::createScene,  // GAME_TRAIN
};
// This stops the build when the count of rows and jobs differs. It cannot see their order: a row
// is found by its position, so two swapped rows would open each other's job.
static_assert(std::size(kGameScenes) == kGameCount, "SceneFactory.cpp kGameScenes: one entry per job");

}  // namespace

engine::Scene* createPrivacyScene() { return PrivacyPopupScene::createScene(); }

engine::Scene* createGameScene(int game) {
  // With ten rows, -1 and 10 both end here, before the number is used as an index.
  if (game < 0 || game >= static_cast<int>(std::size(kGameScenes))) return nullptr;
  SceneCreator create = kGameScenes[game];
  return create ? create() : nullptr;
}

void installSceneFactory() {
  SceneTable::gameScene = createGameScene;
  SceneTable::menuScene = MainScene::createScene;
  SceneTable::privacyScene = createPrivacyScene;
}
