#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "HeapWatch.h"
#include "ResourceFixture.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"

using namespace engine;

namespace {

const std::string kLatin = Font::fallbackPath();
const char* const kHangul = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// Columns and rows that hold any ink, as [first, last]; -1 when the texture is blank.
struct Ink {
  int left = -1, right = -1, top = -1, bottom = -1;
};

Ink inkOf(Texture2D* t) {
  Ink ink;
  if (!t) return ink;
  for (int y = 0; y < t->getPixelsHigh(); ++y) {
    for (int x = 0; x < t->getPixelsWide(); ++x) {
      if (t->getPixels()[(static_cast<size_t>(y) * t->getPixelsWide() + x) * 4 + 3] < 128) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  }
  return ink;
}

}  // namespace

TEST_F(ResourceTest, LabelWidthFollowsItsText) {
  Label* label = Label::createWithTTF("Hi", kLatin, 24);
  const Size shortSize = label->getContentSize();
  EXPECT_GT(shortSize.width, 0);
  EXPECT_GT(shortSize.height, 0);

  label->setString("Hello, firefighter!");
  EXPECT_EQ(label->getString(), "Hello, firefighter!");
  EXPECT_GT(label->getContentSize().width, shortSize.width * 3);
  EXPECT_EQ(label->getContentSize().height, shortSize.height);
  EXPECT_EQ(label->getStringNumLines(), 1);

  label->setString("");
  EXPECT_EQ(label->getContentSize(), Size(0, 0));
  EXPECT_EQ(label->getTexture(), nullptr);

  // A bigger font measures wider.
  label->setString("Hi");
  label->setSystemFontSize(48);
  EXPECT_GT(label->getContentSize().width, shortSize.width * 1.5f);
}

TEST_F(ResourceTest, LabelWrapsInsideFixedDimensions) {
  const std::string text = "one two three four five six seven eight nine ten";
  Label* oneLine = Label::createWithTTF(text, kLatin, 20);
  Label* wrapped = Label::createWithTTF(text, kLatin, 20, Size(120, 0));
  EXPECT_EQ(wrapped->getContentSize().width, 120);
  ASSERT_GT(wrapped->getStringNumLines(), 2);
  EXPECT_FLOAT_EQ(wrapped->getContentSize().height,
                  oneLine->getContentSize().height * wrapped->getStringNumLines());
  EXPECT_LE(inkOf(wrapped->getTexture()).right, 120);

  // A fixed height is kept whatever the lines need.
  wrapped->setDimensions(120, 300);
  EXPECT_EQ(wrapped->getContentSize(), Size(120, 300));

  // Explicit line breaks count as lines.
  Label* lines = Label::createWithTTF("a\nb\nc", kLatin, 20);
  EXPECT_EQ(lines->getStringNumLines(), 3);

  // A word longer than the box is cut between characters, never dropped.
  Label* longWord = Label::createWithTTF("extraordinarily", kLatin, 20, Size(40, 0));
  EXPECT_GT(longWord->getStringNumLines(), 2);
  EXPECT_LE(inkOf(longWord->getTexture()).right, 40);
}

TEST_F(ResourceTest, LabelLineHeightSpacesTheLines) {
  Label* label = Label::createWithTTF("a\nb", kLatin, 20);
  label->setLineHeight(50);
  EXPECT_FLOAT_EQ(label->getContentSize().height, 100);
  EXPECT_FLOAT_EQ(label->getLineHeight(), 50);
}

TEST_F(ResourceTest, LabelAlignsTextInItsBox) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
    bool inkLeft, inkTop;  // ink in the left third / top third of the box
    bool inkRight, inkBottom;
  } cases[] = {
      {TextHAlignment::LEFT, TextVAlignment::TOP, true, true, false, false},
      {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, false, false, true, true},
      {TextHAlignment::CENTER, TextVAlignment::CENTER, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h));
    Label* label = Label::createWithTTF("ab", kLatin, 20, Size(300, 150), c.h, c.v);
    const Ink ink = inkOf(label->getTexture());
    ASSERT_GE(ink.left, 0);
    EXPECT_EQ(ink.left < 100, c.inkLeft);
    EXPECT_EQ(ink.right >= 200, c.inkRight);
    EXPECT_EQ(ink.top < 50, c.inkTop);
    EXPECT_EQ(ink.bottom >= 100, c.inkBottom);
  }
}

TEST_F(ResourceTest, LabelGlyphsTakeTheTextAndOutlineColours) {
  Label* label = Label::createWithTTF("W", kLatin, 40);
  label->setTextColor(Color4B(255, 0, 0, 255));
  Texture2D* red = label->getTexture();
  ASSERT_NE(red, nullptr);
  int redPixels = 0;
  for (int i = 0; i < red->getPixelsWide() * red->getPixelsHigh(); ++i) {
    const uint8_t* p = red->getPixels() + i * 4;
    if (p[3] == 255) {
      ++redPixels;
      EXPECT_EQ(p[0], 255);
      EXPECT_EQ(p[1], 0);
    }
  }
  EXPECT_GT(redPixels, 10);

  const Size plain = label->getContentSize();
  label->enableOutline(Color4B(0, 0, 255, 255), 3);
  EXPECT_FLOAT_EQ(label->getContentSize().width, plain.width + 6);
  EXPECT_FLOAT_EQ(label->getContentSize().height, plain.height + 6);
  Texture2D* outlined = label->getTexture();
  bool blue = false;
  for (int i = 0; i < outlined->getPixelsWide() * outlined->getPixelsHigh(); ++i) {
    const uint8_t* p = outlined->getPixels() + i * 4;
    blue = blue || (p[2] == 255 && p[0] == 0 && p[3] == 255);
  }
  EXPECT_TRUE(blue);

  label->disableEffect();
  EXPECT_EQ(label->getContentSize(), plain);
}

TEST_F(ResourceTest, LabelShadowFallsOutsideTheBox) {
  Label* label = Label::createWithTTF("W", kLatin, 40);
  const Size box = label->getContentSize();
  label->enableShadow(Color4B(0, 0, 0, 255), Size(4, -4));
  EXPECT_EQ(label->getContentSize(), box);
  Texture2D* t = label->getTexture();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), static_cast<int>(std::ceil(box.width)) + 4);
  EXPECT_EQ(t->getPixelsHigh(), static_cast<int>(std::ceil(box.height)) + 4);
}

TEST_F(ResourceTest, LabelIsRasterizedOncePerChange) {
  Label* label = Label::createWithTTF("score 1", kLatin, 24);
  Renderer renderer(64, 64, Size(64, 64));
  label->draw(&renderer, AffineTransform::IDENTITY);
  Texture2D* first = label->getTexture();
  label->draw(&renderer, AffineTransform::IDENTITY);
  EXPECT_EQ(label->getTexture(), first);
  label->setString("score 1");  // the same text changes nothing
  EXPECT_EQ(label->getTexture(), first);
  label->setString("score 2");
  EXPECT_NE(label->getTexture(), first);
}

TEST_F(ResourceTest, MissingFontFallsBackToTheBundledOne) {
  // Each name is reported once per run: make the names new.
  static int run = 0;
  const std::string tag = std::to_string(getpid()) + "_" + std::to_string(++run);
  const std::string missing = "font/missing_" + tag + ".ttf";
  Label* fallback = Label::createWithTTF("Hello", missing, 24);
  Label* bundled = Label::createWithTTF("Hello", kLatin, 24);
  EXPECT_TRUE(logged(missing)) << allLogs();
  EXPECT_EQ(fallback->getContentSize(), bundled->getContentSize());
  EXPECT_GT(fallback->getContentSize().width, 0);

  // A file that is not a font falls back too.
  logs.clear();
  Label* notAFont = Label::createWithTTF("Hello", writeTemp("not_a_font_" + tag + ".ttf", "plain text"), 24);
  EXPECT_TRUE(logged("not a usable font")) << allLogs();
  EXPECT_EQ(notAFont->getContentSize(), bundled->getContentSize());

  Label* system = Label::createWithSystemFont("Hello", "Arial", 24);
  EXPECT_EQ(system->getContentSize(), bundled->getContentSize());
}

TEST_F(ResourceTest, KoreanTextIsSetWithAHangulFont) {
  if (access(kHangul, R_OK) != 0) GTEST_SKIP() << "no Hangul font installed";
  Label* label = Label::createWithTTF("소방관", kHangul, 30);
  EXPECT_GT(label->getContentSize().width, 60);
  EXPECT_GE(inkOf(label->getTexture()).left, 0);
}

TEST_F(ResourceTest, LabelDrawsItsGlyphsTintedByTheNode) {
  Label* label = Label::createWithTTF("W", kLatin, 40);
  label->setAnchorPoint(Vec2::ZERO);
  label->setColor(Color3B(255, 0, 0));
  label->setOpacity(255);
  const Size size = label->getContentSize();
  Renderer renderer(static_cast<int>(size.width), static_cast<int>(size.height), size);
  renderer.clear(Color4B(0, 0, 0, 0));
  label->visit(&renderer, AffineTransform::IDENTITY, true);
  renderer.flush();
  int red = 0, other = 0;
  for (int y = 0; y < renderer.pixelHeight(); ++y) {
    for (int x = 0; x < renderer.pixelWidth(); ++x) {
      const Color4B p = renderer.readPixel(x, y);
      if (p.a < 255) continue;
      (p.r == 255 && p.g == 0 && p.b == 0 ? red : other)++;
    }
  }
  EXPECT_GT(red, 20);
  EXPECT_EQ(other, 0);
}

namespace {

// Words of every width, as a service text may send them.
std::string longText(size_t bytes, bool withBreaks) {
  std::string text;
  const char* words[] = {"Join", "the", "spring", "festival", "today!", "W"};
  for (size_t i = 0; text.size() < bytes; ++i) {
    text += words[i % 6];
    text += withBreaks && i % 40 == 39 ? '\n' : ' ';
  }
  return text;
}

}  // namespace

TEST_F(ResourceTest, AVeryLongTextCostsOnlyWhatTheLabelShows) {
  struct Case {
    const char* what;
    Size dimensions;
    bool withBreaks;
    int budgetMs;  // a window full of text costs more than one line
  } cases[] = {
      {"a button text without dimensions", Size::ZERO, false, 50},
      {"many lines without dimensions", Size::ZERO, true, 100},
      {"a wrapped popup text", Size(300, 120), false, 50},
      {"a wrapped text growing downwards", Size(300, 0), true, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = longText(200 * 1024, c.withBreaks);
    const heap_watch::Watch heap;
    Label* label = nullptr;
    long long tookMs = 0;
    // The best of three: the tests around it may be keeping the machine busy.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const auto start = std::chrono::steady_clock::now();
      label = Label::createWithTTF(text, kLatin, 24, c.dimensions, TextHAlignment::CENTER);
      Renderer renderer(1024, 614, Size(1024, 614));
      label->setPosition(512, 307);
      label->visit(&renderer, AffineTransform::IDENTITY, true);
      renderer.flush();
      const long long ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
      tookMs = attempt == 0 ? ms : std::min(tookMs, ms);
    }

    EXPECT_LT(tookMs, c.budgetMs);
    if (heap_watch::available()) {
      EXPECT_LT(heap.peakGrowth(), 40ll << 20);
    }
    EXPECT_EQ(label->getString(), text) << "the text itself is kept whole";
    Texture2D* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_LE(texture->getPixelsWide(), 1024 + 24);
    EXPECT_LE(texture->getPixelsHigh(), 3 * 614 + 100);
    // The start of the text is what shows.
    EXPECT_GT(inkOf(texture).right, 0);
  }
}

TEST_F(ResourceTest, TextThatFitsIsLaidOutWhole) {
  // Lines up to the window's width and a box full of lines lose nothing.
  Label* line = Label::createWithTTF(longText(60, false), kLatin, 24);
  const float width = line->getContentSize().width;
  ASSERT_LT(width, 1024);
  line->setString(longText(60, false) + "!");
  EXPECT_GT(line->getContentSize().width, width);

  Label* box = Label::createWithTTF("a\nb\nc\nd", kLatin, 20, Size(200, 0));
  EXPECT_EQ(box->getStringNumLines(), 4);
}
