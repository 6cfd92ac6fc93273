#pragma once

namespace engine {
class Scene;
}

// Fills the scene table of Classes/common with the shell's scenes and the jobs.
void installSceneFactory();

// The first-run consent scene.
engine::Scene* createPrivacyScene();

// The scene of a job number (E_GAME); nullptr for a number out of range or a job whose
// scene is not in the game yet.
engine::Scene* createGameScene(int game);
