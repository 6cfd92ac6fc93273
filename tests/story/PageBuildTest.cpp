// Pages of the demo story and small pages of our own, built and looked at before they
// are shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "StoryTest.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "resources/HeapWatch.h"
#include "support/Bounded.h"
#include "engine/actions/Action.h"
#include "engine/render/Font.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystemPresets.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace story_test {
namespace {

using engine::Vec2;

class PageBuildTest : public StoryTest {
 protected:
  // Shows a built page alone, so its actions run.
  void show(StoryScene* page) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(page);
    runScene(scene);
  }
  static engine::Sprite* background(StoryScene* page) {
    return page->backContainer->getChildByTag<engine::Sprite*>(StoryScene::kBackgroundTag);
  }
  static std::vector<float> types(const StoryScene* page, int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(page->narrationSteps[i].type);
    return out;
  }
};

TEST_F(PageBuildTest, AMissingOrInvalidFileGivesAPageWithOnlyItsBar) {
  for (const char* json : {"", "{not json", "[]"}) {
    StoryScene* page = std::string(json).empty() ? demoPage(9) : ownPage(json);
    EXPECT_TRUE(page->isBuilt());
    EXPECT_FALSE(page->hasContent);
    EXPECT_EQ(page->backContainer, nullptr);
    EXPECT_EQ(page->narrationLabel, nullptr);
    EXPECT_TRUE(page->tapChars.empty());
    EXPECT_NE(page->optionButton, nullptr);
    EXPECT_NE(page->optionsBar, nullptr);
    EXPECT_NE(page->pageStrip, nullptr);
    EXPECT_EQ(page->dimmer->getOpacity(), 0);
    // Its narration is an end step only.
    EXPECT_EQ(page->narrationSteps[1].type, 3);
  }
}

TEST_F(PageBuildTest, ABackgroundThatCannotBeLoadedStopsTheBuild) {
  StoryScene* page = ownPage(R"({"total": 1, "narrTime": [0], "back": "none.png"})");
  EXPECT_FALSE(page->isBuilt());
  EXPECT_EQ(page->optionButton, nullptr);
}

TEST_F(PageBuildTest, BackgroundModes) {
  copyDemoFiles("back1.png");
  copyDemoFiles("back2.png");
  copyDemoFiles("back3.png");
  struct Case {
    const char* json;
    Vec2 start;        // the picture's position after the build
    float afterSecond;  // its x (modes 1, 2) or y (modes 4, 5) after 1 s shown
    int backPan;
  };
  const Case cases[] = {
      {R"("back": "back2.png", "backVar": 0)", {512, 307}, 307, 0},
      {R"("back": "back1.png", "backVar": 1, "backSpeed": 10)", {-512, 307}, -512 - 204.8f, 0},
      {R"("back": "back1.png", "backVar": 2, "backSpeed": 10)", {-512, 307}, -512 + 204.8f, 0},
      {R"("back": "back2.png", "backVar": 3, "backTime": 2)", {1024 - 1500, 0}, 0, 1},
      {R"("back": "back3.png", "backVar": 4, "backTime": 4)", {0, 0}, -200, 0},
      {R"("back": "back3.png", "backVar": 5, "backTime": 4)", {0, 0}, 200, 0},
      {R"("back": "back2.png", "backVar": 6)", {0, 0}, 0, 3},
      {R"("back": "back3.png", "backVar": 7)", {0, 614 - 800}, 614 - 800, 4},
      {R"("back": "back2.png", "backVar": 8, "backTime": 2)", {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    StoryScene* page = ownPage(std::string(R"({"total": 1, "narrTime": [0], )") + c.json + "}");
    engine::Sprite* back = background(page);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->getPosition().x, c.start.x, 0.01f);
    EXPECT_NEAR(back->getPosition().y, c.start.y, 0.01f);
    EXPECT_EQ(page->backPan, c.backPan);
    show(page);
    advance(1.0f);
    bool vertical = std::string(c.json).find("\"backVar\": 4") != std::string::npos ||
                    std::string(c.json).find("\"backVar\": 5") != std::string::npos;
    bool horizontal = std::string(c.json).find("\"backVar\": 1") != std::string::npos ||
                      std::string(c.json).find("\"backVar\": 2") != std::string::npos;
    // The moving modes travel along one axis; the others stand where they were built.
    EXPECT_NEAR(back->getPosition().x, horizontal ? c.afterSecond : c.start.x, 1.0f);
    EXPECT_NEAR(back->getPosition().y, vertical ? c.afterSecond : horizontal ? c.start.y : c.afterSecond, 1.0f);
  }
}

TEST_F(PageBuildTest, AnEndlessScrollRepeatsWithoutAGap) {
  StoryScene* page = demoPage(1);  // 2048 wide, 10 s per width
  show(page);
  engine::Sprite* back = background(page);
  engine::Sprite* copy = nullptr;  // the other sprite of the same picture
  for (engine::Node* child : page->backContainer->getChildren()) {
    auto* sprite = dynamic_cast<engine::Sprite*>(child);
    if (sprite && sprite != back && sprite->getTexture() == back->getTexture()) copy = sprite;
  }
  ASSERT_NE(copy, nullptr);
  const float width = back->getContentSize().width;
  ASSERT_FLOAT_EQ(width, 2048);
  const double shownAt = elapsed();
  // Sampled inside the periods and across the jumps back: the two copies always abut,
  // and together they cover the window.
  for (float at : {3.3f, 7.7f, 10.4f, 13.1f, 17.9f}) {
    advance(float(shownAt + at - elapsed()));
    SCOPED_TRACE("at " + std::to_string(at) + " s");
    // Left edges in the container, which spans the window (the page's zoom scales both).
    const float a = back->getPosition().x;
    const float b = copy->getPosition().x;
    EXPECT_NEAR(std::abs(a - b), width, 2.0f);
    EXPECT_LE(std::min(a, b), 0.5f);
    EXPECT_GE(std::max(a, b) + width, 1023.5f);
  }
  advance(float(shownAt + 20 - elapsed()));
  EXPECT_NEAR(back->getPosition().x, -512, 2.0f) << "a whole period: where it started";
}

TEST_F(PageBuildTest, WeatherRainAndSnow) {
  copyDemoFiles("back2.png");
  struct Case {
    const char* weather;
    bool rain;
    float interval;
    int far, near;
    float farRate, nearRate;
  };
  const Case cases[] = {
      {R"("weather": 1)", true, 0.01f, 0, 0, 0, 0},
      {R"("weather": 1, "weatherVar": 900)", true, 0.1f, 0, 0, 0, 0},
      {R"("weather": 2)", false, 0, 100, 50, 100.0f / 45, 10},
      {R"("weather": 2, "weatherVar": 7)", false, 0, 7, 3, 7.0f / 45, 3.0f / 5},
      {R"("weather": 3, "weatherVar": 30)", false, 0, 30, 15, 30.0f / 45, 15.0f / 3},
      {R"("weather": 5)", false, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weather);
    StoryScene* page = ownPage(std::string(R"({"total": 1, "narrTime": [0], "back": "back2.png", )") + c.weather + "}");
    EXPECT_EQ(page->raining, c.rain);
    if (c.rain) {
      EXPECT_FLOAT_EQ(page->rainInterval, c.interval);
      EXPECT_NE(page->rainBack, nullptr);
      EXPECT_NE(page->rainFront, nullptr);
    }
    auto snow = findAll<engine::ParticleSnow>(page);
    if (c.far == 0) {
      EXPECT_TRUE(snow.empty());
      continue;
    }
    ASSERT_EQ(snow.size(), 2u);
    engine::ParticleSnow* far = snow[0]->getParent() == page->backContainer ? snow[0] : snow[1];
    engine::ParticleSnow* near = far == snow[0] ? snow[1] : snow[0];
    EXPECT_EQ(far->getTotalParticles(), c.far);
    EXPECT_EQ(near->getTotalParticles(), c.near);
    EXPECT_FLOAT_EQ(far->getEmissionRate(), c.farRate);
    EXPECT_FLOAT_EQ(near->getEmissionRate(), c.nearRate);
  }
}

TEST_F(PageBuildTest, TheStripOpensAtThePagesPlace) {
  // With three pages every page is within the last three.
  for (int number = 1; number <= 3; ++number) {
    StoryScene* page = demoPage(number);
    EXPECT_FLOAT_EQ(page->pageStrip->getContentOffset().x, 826 - 128 * 3) << number;
  }
  struct Case {
    int page;
    float offset;
  };
  copyDemoFiles("back2.png");
  for (Case c : {Case{10, -710}, Case{6, -256}, Case{4, 0}}) {
    StoryScene* page = ownPage(R"({"total": 12, "back": "back2.png"})", c.page);
    EXPECT_FLOAT_EQ(page->pageStrip->getContentOffset().x, c.offset) << c.page;
  }
}

TEST_F(PageBuildTest, TheDemoPagesNarrationTables) {
  StoryScene* one = demoPage(1);  // clips 0 and 1
  EXPECT_FLOAT_EQ(one->narrationSteps[0].time, 1.5f);
  EXPECT_EQ(types(one, 5), (std::vector<float>{-1, 2, 0, 2, 3}));
  EXPECT_EQ(one->narrationLabel->getString(), "Once upon a time, Sam went out in the rain.");
  EXPECT_EQ(one->narrationLabel->getLocalZOrder(), 110);

  StoryScene* two = demoPage(2);  // no clip 0: text1 unused
  EXPECT_EQ(types(two, 4), (std::vector<float>{-1, 0, 2, 3}));
  EXPECT_EQ(two->narrationLabel->getString(), "Sam is looking at the snow.");

  // A failed host call counts as a missing clip.
  host.drop("isFileInAssets");
  StoryScene* none = demoPage(1);
  EXPECT_EQ(types(none, 3), (std::vector<float>{-1, 0, 3}));
  EXPECT_EQ(none->narrationLabel->getString(), "Sam went out in the rain.");
}

TEST_F(PageBuildTest, NameInsertKinds) {
  // Every clip of story 5 exists.
  host.setAssetsFolder("");
  host.answer("isFileInAssets", host::Value(1));
  StoryScene* page = ownPage(R"({"narrTime": [2], "text1": "a", "textVar": 7, "text2": "b", "text3": "c",
                                 "textVar4": 1, "text4": "d"})");
  // textVar, then textVar3 (absent: 0, asked for again), then textVar3 again.
  EXPECT_EQ(types(page, 8), (std::vector<float>{-1, 2, 7, 2, 0, 2, 0, 2}));
  EXPECT_EQ(page->narrationLabel->getString(), "abSamcSamd");

  // The second name.
  StoryScene* second = ownPage(R"({"narrTime": [0], "textVar": 1, "text2": " waves."})");
  EXPECT_EQ(types(second, 5), (std::vector<float>{-1, 2, 1, 2, 3}));
  EXPECT_EQ(second->narrationLabel->getString(), "Kit waves.");

  // Every clip exists and every piece is there: the table stops at its last entry.
  std::string many = R"({"narrTime": [0])";
  for (int i = 1; i <= 40; ++i) many += ", \"text" + std::to_string(i) + "\": \"x\"";
  StoryScene* full = ownPage(many + "}");
  EXPECT_EQ(full->narrationSteps[StoryScene::kNarrationSteps - 1].type, 3);
}

TEST_F(PageBuildTest, LongTextIsJoinedAndWrapped) {
  auto width = [](const std::string& text) { return float(engine::Font::get("myfont.ttf", 33, 2)->measure(text)); };
  // A line of about 2,500 points, then a short one: joined by a blank, three rows.
  std::string line = "la";
  while (width(line + " short") < 2500) line += " la";
  ASSERT_LT(width(line + " short"), 3030);
  engine::Node* measured = StoryScene::checkNarrationText(line + "\nshort");
  EXPECT_EQ(measured->getTag(), 3);
  EXPECT_EQ(static_cast<engine::String*>(measured->getUserObject())->getString(), line + " short");

  engine::Node* fits = StoryScene::checkNarrationText("one\ntwo");
  EXPECT_EQ(fits->getTag(), 0);
  EXPECT_EQ(static_cast<engine::String*>(fits->getUserObject())->getString(), "one\ntwo");

  StoryScene* page = demoPage(3);
  EXPECT_EQ(page->narrationLabel->getDimensions().width, 1010);
  EXPECT_GT(page->narrationLabel->getDimensions().height, 0);
}

TEST_F(PageBuildTest, AVeryLongNarrationIsMeasuredWholeAndDrawnOnlyWhereItShows) {
  host.setAssetsFolder("");
  host.answer("isFileInAssets", host::Value(1));
  std::string text;
  while (text.size() < 1024 * 1024) text += "Once upon a time, Sam went out in the rain. ";
  const heap_watch::Watch heap;
  const bounded::FontWatch font;
  const auto start = std::chrono::steady_clock::now();
  StoryScene* page = ownPage(R"({"narrTime": [0], "text1": ")" + text + R"("})");
  ASSERT_NE(page->narrationLabel, nullptr);
  engine::Renderer renderer(1024, 614, engine::Size(1024, 614));
  page->narrationLabel->visit(&renderer, page->narrationLabel->getParent()->getNodeToWorldTransform(), true);
  renderer.flush();
  EXPECT_LT(bounded::secondsOf(start), bounded::kFenceSeconds);
  // Measured whole a few times over, to count its rows and to wrap it; set only where the
  // window shows it (set line by line, it took hundreds of megabytes).
  const engine::FontWork work = font.done();
  const auto size = static_cast<long long>(text.size());
  EXPECT_LT(work.bytesMeasured, 8 * size);
  EXPECT_LT(work.advances, 4 * size);
  EXPECT_LT(work.bytesSet, 16 * 1024);
  if (heap_watch::available()) {
    EXPECT_LT(heap.peakGrowth(), 96ll << 20);
  }
  // A box as tall as its rows, every row of them laid out.
  const engine::Size box = page->narrationLabel->getDimensions();
  EXPECT_EQ(box.width, 1010);
  EXPECT_GT(box.height, 42 * 10000);
  EXPECT_GT(page->narrationLabel->getStringNumLines() * page->narrationLabel->getLineHeight(), box.height * 0.9f);
  engine::Texture2D* shown = page->narrationLabel->getTexture();
  ASSERT_NE(shown, nullptr);
  EXPECT_LE(shown->getPixelsWide(), 1024 + 2);
  EXPECT_LE(shown->getPixelsHigh(), 614 + 2);
  // The window lies within the box's middle rows: text fills it.
  int inked = 0;
  for (int y = 0; y < 614; y += 2) {
    for (int x = 0; x < 1024; x += 2) inked += renderer.readPixel(x, y).a > 0;
  }
  EXPECT_GT(inked, 1000);
}

}  // namespace
}  // namespace story_test
