#pragma once

namespace engine {
class Scene;
}

// The first-run consent scene.
engine::Scene* createPrivacyScene();

// The scene of a job number (E_GAME); nullptr for a number out of range or a job whose
// scene is not in the game yet.
engine::Scene* createGameScene(int game);
