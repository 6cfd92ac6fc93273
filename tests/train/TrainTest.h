#pragma once
// The train driver played through the harness.
#include <gtest/gtest.h>

#include <string>

#include "common/Util.h"
#include "engine/scene/Sprite.h"
#include "games/GameTrain.h"
#include "support/JobTest.h"

class TrainTest : public engine_test::JobTest {
 protected:
  TrainTest() : JobTest(GAME_TRAIN) {}

  GameTrain* openAndStart() {
    openJob();
    startPlay();
    return job<GameTrain>();
  }
  // No more characters come: the test places its own.
  static void stopSpawns(GameTrain* game) { game->unschedule("characterSchedule"); }

  // A new animal of the lower lane, marked or not, standing at a point.
  static engine::Sprite* animalAt(GameTrain* game, bool marked, float x, float y) {
    const size_t before = game->getCharacters().size();
    game->makeAnimal(marked);
    if (game->getCharacters().size() != before + 1) return nullptr;
    engine::Sprite* animal = game->getCharacters().back().get();
    animal->setPosition(x, y);
    return animal;
  }
  static bool isMarked(const engine::Node* character) {
    return character->getChildByTag(GameTrain::kMarkerTag) != nullptr;
  }
  // The passenger cards in the train, by the frame they show ("c_<id>.png").
  int cardsInTrain(const GameTrain* game) const {
    int n = 0;
    for (auto* sprite : findAll<engine::Sprite>())
      for (int id = 1; id <= 26; ++id)
        if (shows(sprite, "c_" + std::to_string(id) + ".png") && sprite->getParent() != game) ++n;
    return n;
  }
};
