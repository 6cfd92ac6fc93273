#pragma once
// The game's shared state between tests: each starts on a fresh game and leaves none of
// its own behind, so nothing of an earlier test is heard, read or drawn.

namespace engine_test {

// The scene table installed, then what dropGameState drops.
void startGameAfresh();
// Both sound players ended and the game's shared settings object dropped.
void dropGameState();

}  // namespace engine_test
