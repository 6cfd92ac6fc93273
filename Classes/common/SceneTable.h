#pragma once

namespace engine {
class Scene;
}

// The scenes a screen moves on to without knowing the shell that makes them: the app fills
// the table at start (installSceneFactory). An entry not filled gives nullptr.
namespace SceneTable {
using SceneMaker = engine::Scene* (*)();
using GameSceneMaker = engine::Scene* (*)(int game);

extern GameSceneMaker gameScene;  // a job's scene by E_GAME
extern SceneMaker menuScene;
extern SceneMaker privacyScene;

// nullptr for a number out of range, a job not in the game yet, or an empty entry.
engine::Scene* createGameScene(int game);
engine::Scene* createMenuScene();
engine::Scene* createPrivacyScene();
}  // namespace SceneTable
