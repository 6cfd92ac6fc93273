// The hose held when the pause panel opens: it stops there, and the water already in the
// air stands still under the panel and rinses on once the play resumes.
#include <string>
#include <vector>

#include "mechanic/MechanicTest.h"

namespace {

class PauseTest : public MechanicTest {
 protected:
  // Each foam's hits left, as its tag counts them down.
  std::string foamTags() const {
    std::string tags;
    for (const auto& foam : game()->targetList()) tags += std::to_string(foam->getTag()) + " ";
    return tags;
  }
  // A finger place at which the hose's water reaches a foam, found as a child finds it:
  // turning the hose until a foam is hit.
  engine::Vec2 aimThatHits() {
    for (float degrees = -60; degrees <= 60; degrees += 5) {
      const engine::Vec2 at = aimedAt(degrees);
      const std::string before = foamTags();
      touchDown(at.x, at.y);
      advance(1.0f);
      touchUp(at.x, at.y);
      rest();
      if (foamTags() != before) return at;
    }
    ADD_FAILURE() << "no aim reaches a foam";
    return aimedAt(0);
  }
};

TEST_F(PauseTest, TheHoseHeldWhenThePanelOpensStopsAndItsWaterInTheAirRinsesOnAfterResume) {
  playToStep(5);
  foamTheCar();
  ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 2 && ready(); }, 3)) << "no hose";
  const engine::Vec2 aim = aimThatHits();
  auto inTheAir = [this] {
    std::vector<engine::Vec2> at;
    for (const auto& drop : game()->movableList()) at.push_back(drop->getPosition());
    return at;
  };
  touchDown(aim.x, aim.y);
  advance(0.2f);
  pressBack();
  const std::vector<engine::Vec2> atPanel = inTheAir();
  ASSERT_FALSE(atPanel.empty()) << "water in the air";
  const std::string foamsAtPanel = foamTags();
  const float turned = part(4)->getRotation();
  touchMove(aim.x - 30, aim.y);
  advance(0.5f);
  EXPECT_EQ(inTheAir(), atPanel) << "the water stands still under the panel";
  EXPECT_EQ(foamTags(), foamsAtPanel);

  pressBack();
  touchMove(aim.x, aim.y);  // the finger the panel took: it sprays no more
  advance(2.0f);
  EXPECT_NE(foamTags(), foamsAtPanel) << "the water in the air rinses on";
  EXPECT_TRUE(game()->movableList().empty()) << "and flies out; no more came";
  const std::string rinsed = foamTags();
  touchUp(aim.x, aim.y);
  advance(0.5f);
  EXPECT_EQ(foamTags(), rinsed);
  EXPECT_TRUE(game()->movableList().empty());
  EXPECT_FLOAT_EQ(part(4)->getRotation(), turned) << "the hose does not turn";
  EXPECT_FALSE(soundPlayingNow("snd_water.mp3"));

  rest();
  touchDown(aim.x, aim.y);
  advance(1.0f);
  EXPECT_NE(foamTags(), rinsed);
  touchUp(aim.x, aim.y);
}

}  // namespace
