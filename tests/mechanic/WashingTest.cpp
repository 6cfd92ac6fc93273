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
  std::vector<engine::Sprite*> drops() const {
    std::vector<engine::Sprite*> found;
    for (auto* s : findAll<engine::Sprite>())
      if (shows(s, "5_3_3.png")) found.push_back(s);
    return found;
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
  // About 63 degrees is the limit.
  const float limit = std::sqrt(4000.0f) * 0.01745329f;
  touchMove(kHoseX - 100, kHoseY - 100 * std::tan(limit) + 2);
  advance(0.3f);
  EXPECT_GT(drops().size(), 5u) << "a drop every 0.03 s";
  EXPECT_EQ(playing(car, 0), "1") << "sprayed again on a move, the car does not turn";
  touchMove(kHoseX - 100, kHoseY - 100 * std::tan(limit) - 2);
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
  EXPECT_NEAR(hose()->getRotation(), -57.29578f * std::atan2(kHoseY - 450, kHoseX - 500), 0.01f);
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
