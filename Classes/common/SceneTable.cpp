/*
 * Keeps three function pointers that start as null and calls them on request; an empty one gives
 * nullptr, which the menu and consent makers also log while the game maker stays silent.
 */
#include "common/SceneTable.h"

#include "engine/base/Log.h"

namespace SceneTable {

GameSceneMaker gameScene = nullptr;
SceneMaker menuScene = nullptr;
SceneMaker privacyScene = nullptr;

engine::Scene* createGameScene(int game) { return gameScene ? gameScene(game) : nullptr; }

engine::Scene* createMenuScene() {
  if (!menuScene) engine::log("SceneTable: no menu scene installed");
  return menuScene ? menuScene() : nullptr;
}

engine::Scene* createPrivacyScene() {
  if (!privacyScene) engine::log("SceneTable: no consent scene installed");
  return privacyScene ? privacyScene() : nullptr;
}

}  // namespace SceneTable
