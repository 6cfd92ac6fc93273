// Step 5: the sponge foams the car, the hose rinses every foam off, and the play ends.
#include "mechanic/MechanicTest.h"

namespace {

class WashingTest : public MechanicTest {
 protected:
  void SetUp() override {
    MechanicTest::SetUp();
    playToStep(5);
    car = game()->skeleton();
    ASSERT_NE(car, nullptr);
  }
  engine::Node* dirt() const { return part(1); }
  engine::Node* shine() const { return part(GameMechanic::kShineTag); }
  engine::Node* hose() const { return part(4); }
  int foams() const { return static_cast<int>(game()->targetList().size()); }
  void toHose() {
    foamTheCar();
    ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 2 && ready(); }, 3)) << "no hose";
  }
  // A drop of water landing on a point of the car this frame.
  void landDrop(const engine::Vec2& at) {
    engine::Sprite* drop = engine::Sprite::createWithSpriteFrameName("5_3_3.png");
    drop->setPosition(at);
    game()->picture()->addChild(drop, 1);
    game()->mechanicCallBack(drop, 54, 0);
    drop->removeFromParent();
  }
  // Where the sponge's strokes count: the dirt's picture less a margin.
  engine::Rect innerRect() const {
    const engine::Rect dirtBox = dirt()->getBoundingBox();
    return {dirtBox.getMinX() + 20, dirtBox.getMinY() + 20, dirtBox.size.width - 45, dirtBox.size.height - 45};
  }
  // A stroke of the sponge to a place; true when it laid a foam.
  bool strokeTo(const engine::Vec2& at) {
    const int before = foams();
    touchMove(at.x, at.y);
    tick();
    return foams() > before;
  }

  engine::SkeletonAnimation* car = nullptr;
};

TEST_F(WashingTest, TheSpongeLeavesFoamsApartAndTheDirtFadesWithThem) {
  EXPECT_TRUE(played("narr_07.mp3"));
  EXPECT_EQ(playing(car, 0), "1");
  touchDown(900, 200);
  EXPECT_TRUE(soundPlayingNow("snd_bubble.mp3"));
  // The oil step ended with the finger on the can; the first stroke still wakes the car.
  const std::vector<engine::Vec2> places = foamPlaces();
  touchMove(places[0].x, places[0].y);
  EXPECT_EQ(playing(car, 0), "2") << "enjoying the sponge";
  EXPECT_EQ(foams(), 1);
  touchMove(places[1].x - 0.1f, places[1].y);
  EXPECT_EQ(foams(), 1) << "closer than 40 points";
  touchMove(places[1].x, places[1].y);
  EXPECT_EQ(foams(), 2) << "40 points away";
  touchMove(300, 200);
  EXPECT_EQ(playing(car, 0), "1") << "calm in its corner";
  EXPECT_EQ(foams(), 2);
  touchMove(950, 400);
  EXPECT_EQ(foams(), 2) << "outside the dirt";
  touchUp(950, 400);
  EXPECT_FALSE(soundPlayingNow("snd_bubble.mp3"));
  rest();

  // (30 - foams before) / 31 x 255, cut to an integer.
  const int fade[] = {246, 238, 230, 222, 213, 205, 197, 189, 180, 172, 164, 156, 148, 139, 131, 123,
                      115, 106, 98,  90,  82,  74,  65,  57,  49,  41,  32,  24,  16,  8,   0};
  touchDown(900, 200);
  for (int n = 2; n < 31; ++n) {
    touchMove(places[n].x, places[n].y);
    ASSERT_EQ(foams(), n + 1) << places[n].x << ", " << places[n].y;
    EXPECT_EQ(dirt()->getOpacity(), fade[n]) << n + 1 << " foams";
    EXPECT_EQ(ready(), n < 30);
  }
  EXPECT_EQ(dirt()->getOpacity(), 0);
  EXPECT_FALSE(ready()) << "31 foams end the sponge's part";
  EXPECT_EQ(playing(car, 0), "1");
  EXPECT_FALSE(soundPlayingNow("snd_bubble.mp3"));
  EXPECT_TRUE(played("sound/ui_base_4.mp3"));
  touchUp(900, 200);
  ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 2 && ready(); }, 2.1f));
  EXPECT_TRUE(played("narr_08.mp3"));
}

TEST_F(WashingTest, TheHoseSpraysOnlyWhenAimedLowEnoughAndSurprisesOnce) {
  toHose();
  // Straight below the hose is too steep: the water sounds but no drop comes.
  touchDown(kHoseX - 30, 100);
  EXPECT_TRUE(played("snd_surprise.mp3"));
  EXPECT_TRUE(soundPlayingNow("snd_water.mp3"));
  advance(0.3f);
  EXPECT_TRUE(drops().empty());
  EXPECT_FLOAT_EQ(hose()->getRotation(), -26) << "it does not turn that far";
  // About 63 degrees from the horizontal is the limit.
  touchMove(aimedAt(-62).x, aimedAt(-62).y);
  advance(0.3f);
  EXPECT_GT(drops().size(), 5u) << "a drop every 0.03 s";
  EXPECT_EQ(playing(car, 0), "1") << "sprayed again on a move, the car does not turn";
  touchMove(aimedAt(-64.5f).x, aimedAt(-64.5f).y);
  // New drops start within 80 points left of the hose's pivot and fly 11 a frame.
  advance(0.15f);
  for (engine::Sprite* d : drops()) EXPECT_LT(d->getPositionX(), kHoseX - 80) << "a new drop: the spray goes on";
  EXPECT_TRUE(soundPlayingNow("snd_water.mp3"));
  touchUp(kHoseX - 100, 200);
  EXPECT_FALSE(soundPlayingNow("snd_water.mp3"));
  rest();

  touchDown(500, 450);
  EXPECT_EQ(timesPlayed("game2_8_en/snd_surprise.mp3"), 1) << "only the first time";
  EXPECT_EQ(playing(car, 0), "3") << "under the hose";
  // Its nozzle points at the finger.
  const engine::Vec2 nozzle = hose()->convertToWorldSpace(engine::Vec2(0, hose()->getContentSize().height / 2));
  EXPECT_NEAR(std::atan2(nozzle.y - kHoseY, nozzle.x - kHoseX), std::atan2(450 - kHoseY, 500 - kHoseX), 0.005);
  // Drops fly 11 points left a frame; the ones past the left edge are gone.
  advance(0.5f);
  // (Those still well inside the window, so none of them goes in the frame.)
  std::vector<std::pair<engine::Sprite*, float>> before;
  for (engine::Sprite* d : drops())
    if (d->getPositionX() > 20 && d->getPositionY() > 100) before.push_back({d, d->getPositionX()});
  ASSERT_FALSE(before.empty());
  tick();
  for (const auto& [d, x] : before) EXPECT_FLOAT_EQ(d->getPositionX(), x - 11);
  advance(3);
  for (engine::Sprite* d : drops()) EXPECT_GT(d->getPositionX(), 0);
  EXPECT_LT(drops().size(), 150u);
  touchUp(500, 450);
  EXPECT_EQ(playing(car, 0), "1");
  rest();

  // Aimed at a foam, the water rinses it away.
  engine::Sprite* foam = game()->targetList()[0].get();
  ASSERT_FALSE(rinsed(foam));
  EXPECT_TRUE(rinse(foam, 10));
  EXPECT_EQ(foam->getOpacity(), 0);

  // The drops still in the air stand still while the pause panel is open.
  ASSERT_FALSE(drops().empty());
  engine::Sprite* flying = drops().back();
  rest();
  tap(kPauseButtonX, kPauseButtonY);
  const engine::Vec2 heldAt = flying->getPosition();
  advance(0.2f);
  EXPECT_EQ(flying->getPosition(), heldAt);
  tap(kPanelCancelX, kPanelButtonY);
  tick();
  EXPECT_NE(flying->getPosition(), heldAt);
}

// The strip along the car's right side, where the water never comes, by the bottom and
// at mid-height.
TEST_F(WashingTest, AStrokeWhereTheWaterCannotReachLaysNothingAndDoesNotCount) {
  const std::vector<engine::Vec2> places = foamPlaces();
  touchDown(900, 200);
  for (int n = 0; n < 30; ++n) ASSERT_TRUE(strokeTo(places[n])) << n;
  const uint8_t faded = dirt()->getOpacity();
  for (const engine::Vec2& out : {engine::Vec2(800, 80), engine::Vec2(869, 270), engine::Vec2(860, 120)}) {
    ASSERT_TRUE(innerRect().containsPoint(out)) << "a stroke on the dirt";
    EXPECT_FALSE(strokeTo(out)) << out.x << ", " << out.y;
    EXPECT_EQ(playing(car, 0), "2") << "the car still enjoys the sponge";
  }
  EXPECT_EQ(dirt()->getOpacity(), faded);
  EXPECT_TRUE(ready()) << "30 foams so far";
  EXPECT_TRUE(strokeTo(places[30]));
  EXPECT_FALSE(ready()) << "the 31st";
  touchUp(900, 200);
}

TEST_F(WashingTest, EveryFoamTheSpongeLaysOnTheDirtIsRinsedByAimingTheHoseAtIt) {
  // A grid over the dirt's inner rectangle, edges and corners included, then the middle
  // of the car until the 31st foam.
  const engine::Rect inner = innerRect();
  const engine::Rect calm(210, 90, 290, 210);
  constexpr int kColumns = 7, kRows = 5;
  touchDown(900, 200);
  std::vector<engine::Vec2> bare;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const engine::Vec2 at(inner.getMinX() + 1 + (inner.size.width - 2) * col / (kColumns - 1),
                            inner.getMinY() + 1 + (inner.size.height - 2) * row / (kRows - 1));
      // The car calms down there and takes no foam.
      if (calm.containsPoint(at)) continue;
      const bool laid = strokeTo(at);
      if (!laid) bare.push_back(at);
      if (col == kColumns - 1) {
        EXPECT_FALSE(laid) << "the right edge, where no water comes, at " << at.y;
      }
    }
  }
  ASSERT_TRUE(ready() && game()->currentMode() == 1) << "the grid alone laid 31 foams";
  // Only the right side goes without.
  for (const engine::Vec2& at : bare) EXPECT_GT(at.x, 700) << at.x << ", " << at.y;
  for (const engine::Vec2& at : foamPlaces())
    if (ready()) strokeTo(at);
  touchUp(900, 200);
  ASSERT_EQ(foams(), 31);
  ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 2 && ready(); }, 3)) << "no hose";

  rinseTheCar();
  EXPECT_EQ(foamsLeft(), 0);
  ASSERT_TRUE(waitFor([&] { return slotRowItem(4) != nullptr; }, 8));
  EXPECT_TRUE(shows(slotRowItem(4), "5.png"));
}

TEST_F(WashingTest, TheFoamsFurthestRightAreRinsedToo) {
  // Along eight rows of the dirt the sponge goes from the right edge leftwards until it
  // lays a foam: the furthest the water reaches on that row.
  const engine::Rect inner = innerRect();
  constexpr int kRows = 8;
  touchDown(900, 200);
  std::vector<engine::Sprite*> edge;
  for (int row = 0; row < kRows; ++row) {
    const float y = inner.getMinY() + 1 + (inner.size.height - 2) * row / (kRows - 1);
    for (float x = inner.getMaxX() - 1; x > inner.getMidX(); x -= 2)
      if (strokeTo({x, y})) {
        edge.push_back(game()->targetList().back().get());
        break;
      }
  }
  ASSERT_EQ(edge.size(), static_cast<std::size_t>(kRows)) << "a row the water does not reach in its right half";
  for (const engine::Vec2& at : foamPlaces())
    if (ready()) strokeTo(at);
  touchUp(900, 200);
  ASSERT_TRUE(waitFor([&] { return game()->currentMode() == 2 && ready(); }, 3)) << "no hose";

  for (engine::Sprite* foam : edge)
    EXPECT_TRUE(rinse(foam, 20)) << foam->getPositionX() << ", " << foam->getPositionY();
  rinseTheCar();
  EXPECT_EQ(foamsLeft(), 0);
  ASSERT_TRUE(waitFor([&] { return slotRowItem(4) != nullptr; }, 8));
}

TEST_F(WashingTest, EachFoamTakesFiftyOneHitsAndTheShineIsFullWithTheLast) {
  toHose();
  ASSERT_EQ(foams(), 31);
  engine::Sprite* first = game()->targetList()[0].get();
  for (int hit = 1; hit <= 50; ++hit) landDrop(first->getPosition());
  EXPECT_GT(first->getOpacity(), 0);
  EXPECT_FLOAT_EQ(first->getRotation(), -40) << "a turn at 1200, 1185, 1170 and 1155";
  EXPECT_EQ(shine()->getOpacity(), 0);
  landDrop(first->getPosition());
  EXPECT_EQ(first->getOpacity(), 0) << "rinsed";
  EXPECT_EQ(shine()->getOpacity(), 255 / 31);
  landDrop(first->getPosition());
  EXPECT_EQ(shine()->getOpacity(), 255 / 31) << "a rinsed foam takes no more";

  for (int k = 1; k < 31; ++k) {
    engine::Sprite* foam = game()->targetList()[k].get();
    // Those that overlap it may have had a few drops already.
    for (int hit = 0; hit < 51 && foam->getTag() > 1149; ++hit) landDrop(foam->getPosition());
    EXPECT_EQ(shine()->getOpacity(), 255 * (k + 1) / 31) << k + 1 << " rinsed";
    EXPECT_EQ(ready(), k < 30);
  }
  EXPECT_EQ(shine()->getOpacity(), 255);
  EXPECT_FALSE(ready());
  EXPECT_TRUE(played("sound/ui_base_4.mp3"));
  advance(2.1f);
  EXPECT_EQ(shine(), nullptr) << "faded out";
  ASSERT_TRUE(waitFor([&] { return played("snd_happy.mp3"); }, 1.0f));
  EXPECT_EQ(playing(car, 56), "4");
  ASSERT_TRUE(waitFor([&] { return slotRowItem(4) != nullptr; }, 3.5f));
  EXPECT_TRUE(shows(slotRowItem(4), "5.png"));
  ASSERT_TRUE(waitFor([&] { return played("sound/end.mp3"); }, 3.5f)) << "the ending";
}

}  // namespace
