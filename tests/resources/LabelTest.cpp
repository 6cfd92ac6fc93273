/*
 * Checks text labels from line breaking to drawn pixels: Label turns a string and style into
 * lines, a content size and a texture, and the tests read texture or renderer pixels to see where
 * ink falls. layoutText and rasterizeText are also called directly, to compare exact line breaks
 * and to match part of a bitmap against the whole. The long-text tests draw in a 1024 x 614 window
 * and judge the cost by counted font work and heap growth as well as time. Throughout, the content
 * size stands for the whole text, while the texture may cover just the part in view.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "HeapWatch.h"
#include "ResourceFixture.h"
#include "support/Bounded.h"
#include "engine/render/Font.h"
#include "engine/render/FontLayout.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Label.h"

using namespace engine;

namespace {

const std::string kLatin = Font::fallbackPath();
// This font may not be installed, so the tests that use it check for read access first.
const char* const kHangul = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// Columns and rows that hold any ink, as [first, last]; -1 when the texture is blank.
struct Ink {
  // Both ends are inclusive: a single inked column 5 gives left = right = 5.
  int left = -1, right = -1, top = -1, bottom = -1;
};

// A pixel counts as ink from alpha 128 upwards, so faint smoothed edges do not widen the result. A
// null texture reads as blank.
Ink inkOf(Texture2D* t) {
  Ink ink;
  if (!t) return ink;
  for (int y = 0; y < t->getPixelsHigh(); ++y) {
    for (int x = 0; x < t->getPixelsWide(); ++x) {
      if (t->getPixels()[(static_cast<size_t>(y) * t->getPixelsWide() + x) * 4 + 3] < 128) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      // Rows are visited from the top, so the first hit fixes `top` and each later one moves
      // `bottom`. Columns start again in every row and therefore need real comparisons.
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  }
  return ink;
}

}  // namespace

TEST_F(ResourceTest, LabelWidthFollowsItsText) {
  Label* label = Label::createWithTTF("Hi", kLatin, 24);
  // A copy of the size, kept as the measure for the longer text and the bigger font below.
  const Size shortSize = label->getContentSize();
  EXPECT_GT(shortSize.width, 0);
  EXPECT_GT(shortSize.height, 0);

  label->setString("Hello, firefighter!");
  EXPECT_EQ(label->getString(), "Hello, firefighter!");
  EXPECT_GT(label->getContentSize().width, shortSize.width * 3);
  // The height comes from the font and the number of lines, not from the letters in them.
  EXPECT_EQ(label->getContentSize().height, shortSize.height);
  EXPECT_EQ(label->getStringNumLines(), 1);

  label->setString("");
  // Empty text has neither a size nor a texture, so users of getTexture must expect null.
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
  // Height 0 leaves the box open downwards: the width stays 120 and the height follows the lines.
  Label* wrapped = Label::createWithTTF(text, kLatin, 20, Size(120, 0));
  EXPECT_EQ(wrapped->getContentSize().width, 120);
  // The test needs real wrapping; with a single line the height comparison below would prove
  // nothing.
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
  // Two lines at 50 each give 100, so the set line height replaces the font's own for every line.
  EXPECT_FLOAT_EQ(label->getContentSize().height, 100);
  EXPECT_FLOAT_EQ(label->getLineHeight(), 50);
}

TEST_F(ResourceTest, LabelAlignsTextInItsBox) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
    // The box is 300 x 150, so its thirds end at 100 and 200 across and at 50 and 100 down. The
    // centred case expects all four flags false, which keeps the ink inside the middle third both
    // ways.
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
    // A blank texture has left = -1, which would pass for ink in the left third.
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
    // Only fully opaque pixels are judged. Smoothed edges hold premultiplied colour, so their red
    // is below 255.
    if (p[3] == 255) {
      ++redPixels;
      EXPECT_EQ(p[0], 255);
      EXPECT_EQ(p[1], 0);
    }
  }
  EXPECT_GT(redPixels, 10);

  const Size plain = label->getContentSize();
  label->enableOutline(Color4B(0, 0, 255, 255), 3);
  // An outline of 3 is added on both sides, so width and height each grow by 6.
  EXPECT_FLOAT_EQ(label->getContentSize().width, plain.width + 6);
  EXPECT_FLOAT_EQ(label->getContentSize().height, plain.height + 6);
  Texture2D* outlined = label->getTexture();
  bool blue = false;
  for (int i = 0; i < outlined->getPixelsWide() * outlined->getPixelsHigh(); ++i) {
    const uint8_t* p = outlined->getPixels() + i * 4;
    blue = blue || (p[2] == 255 && p[0] == 0 && p[3] == 255);
  }
  EXPECT_TRUE(blue);

  // Taking the effect away must give back the exact size from before, with no outline margin left.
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
  // The shadow moves by 4 in each direction, so the texture is 4 pixels larger both ways while the
  // content size stays that of the text.
  EXPECT_EQ(t->getPixelsWide(), static_cast<int>(std::ceil(box.width)) + 4);
  EXPECT_EQ(t->getPixelsHigh(), static_cast<int>(std::ceil(box.height)) + 4);
}

TEST_F(ResourceTest, LabelIsRasterizedOncePerChange) {
  Label* label = Label::createWithTTF("score 1", kLatin, 24);
  Renderer renderer(64, 64, Size(64, 64));
  label->draw(&renderer, AffineTransform::IDENTITY);
  Texture2D* first = label->getTexture();
  label->draw(&renderer, AffineTransform::IDENTITY);
  // An unchanged pointer shows that the second draw used the texture already there.
  EXPECT_EQ(label->getTexture(), first);
  label->setString("score 1");  // the same text changes nothing
  EXPECT_EQ(label->getTexture(), first);
  label->setString("score 2");
  EXPECT_NE(label->getTexture(), first);
}

TEST_F(ResourceTest, MissingFontFallsBackToTheBundledOne) {
  // Each name is reported once per run: make the names new.
  static int run = 0;
  // The process id separates processes, and the counter separates repeated runs inside one
  // process.
  const std::string tag = std::to_string(getpid()) + "_" + std::to_string(++run);
  const std::string missing = "font/missing_" + tag + ".ttf";
  Label* fallback = Label::createWithTTF("Hello", missing, 24);
  Label* bundled = Label::createWithTTF("Hello", kLatin, 24);
  EXPECT_TRUE(logged(missing)) << allLogs();
  // Equal sizes for equal text stand as the sign that the missing font was replaced by the bundled
  // one.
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
  // Three syllables at size 30 must come out wider than 60, an average of more than 20 each.
  EXPECT_GT(label->getContentSize().width, 60);
  EXPECT_GE(inkOf(label->getTexture()).left, 0);
}

TEST_F(ResourceTest, LabelDrawsItsGlyphsTintedByTheNode) {
  Label* label = Label::createWithTTF("W", kLatin, 40);
  // With the anchor at zero the label's corner lies on the window's corner, so a renderer of the
  // label's own size holds all of it.
  label->setAnchorPoint(Vec2::ZERO);
  // This sets the node's colour, not the text colour: the tint is applied when the glyphs are
  // drawn.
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
      // Edge pixels are partly transparent and hold scaled colour, so they count neither as red
      // nor as other.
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
  // Stops at the first word that reaches `bytes`, so the result may be a few bytes longer. It ends
  // with a blank or a line break, which tests that measure the text must allow for.
  for (size_t i = 0; text.size() < bytes; ++i) {
    text += words[i % 6];
    // With breaks, every 40th word (i = 39, 79, ...) ends its line.
    text += withBreaks && i % 40 == 39 ? '\n' : ' ';
  }
  return text;
}

// A centred label made and drawn in the middle of a window, and the font work it took.
Label* drawnInTheMiddle(const std::string& text, const Size& dimensions, FontWork* work) {
  // Watching starts before the label is made, so the counts cover layout, measuring and drawing
  // together.
  const bounded::FontWatch font;
  const auto start = std::chrono::steady_clock::now();
  Label* label = Label::createWithTTF(text, kLatin, 24, dimensions, TextHAlignment::CENTER);
  Renderer renderer(1024, 614, Size(1024, 614));
  label->setPosition(512, 307);
  label->visit(&renderer, AffineTransform::IDENTITY, true);
  renderer.flush();
  // Covers creation and drawing up to the flush, so work put off until drawing is timed too.
  EXPECT_LT(bounded::secondsOf(start), bounded::kFenceSeconds);
  *work = font.done();
  return label;
}

}  // namespace

TEST_F(ResourceTest, AVeryLongTextCostsOnlyWhatTheLabelShows) {
  const long long size = 200 * 1024;
  // A window of text, as many times as the label draws it: what it shows.
  const long long shown = 16 * 1024;
  struct Case {
    const char* what;
    Size dimensions;
    bool withBreaks;
    // The allowance depends on the box. With a fixed height of 120, lines below the box are not
    // needed and 16 KB must do out of 200 KB. With height 0 the text sets the height, so all of it
    // is wrapped and up to 8 times its length is allowed.
    long long mostMeasured;  // bytes
  } cases[] = {
      // Sized by the whole text, these measure or wrap all of it: a cost linear in its length.
      {"a button text without dimensions", Size::ZERO, false, 2 * size},
      {"many lines without dimensions", Size::ZERO, true, 2 * size},
      {"a wrapped popup text", Size(300, 120), false, 16 * 1024},
      {"a wrapped text growing downwards", Size(300, 0), true, 8 * size},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = longText(size, c.withBreaks);
    const heap_watch::Watch heap;
    FontWork work;
    Label* label = drawnInTheMiddle(text, c.dimensions, &work);

    EXPECT_LT(work.bytesMeasured, c.mostMeasured);
    // Setting glyphs is held to what the window shows, even where the whole text had to be
    // measured for the size.
    EXPECT_LT(work.bytesSet, shown);
    EXPECT_LT(work.advances, 2 * size);
    if (heap_watch::available()) {
      EXPECT_LT(heap.peakGrowth(), 40ll << 20);
    }
    // EXPECT_EQ would print both 200 KB strings on a failure.
    EXPECT_TRUE(label->getString() == text) << "the text itself is kept whole";
    Texture2D* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_LE(texture->getPixelsWide(), 1024 + 24);
    // 3*614 + 100 = 1942 pixels at most, whatever height the whole text reaches.
    EXPECT_LE(texture->getPixelsHigh(), 3 * 614 + 100);
    // The start of the text is what shows.
    EXPECT_GT(inkOf(texture).right, 0);
  }
}

TEST_F(ResourceTest, TextThatFitsIsLaidOutWhole) {
  // Lines up to the window's width and a box full of lines lose nothing.
  Label* line = Label::createWithTTF(longText(60, false), kLatin, 24);
  const float width = line->getContentSize().width;
  // The comparison below is about a line that fits, so its width must be inside the window.
  ASSERT_LT(width, 1024);
  line->setString(longText(60, false) + "!");
  // One more character at the end must widen the line, which it would not if the end had been cut
  // off.
  EXPECT_GT(line->getContentSize().width, width);

  Label* box = Label::createWithTTF("a\nb\nc\nd", kLatin, 20, Size(200, 0));
  EXPECT_EQ(box->getStringNumLines(), 4);
}

TEST_F(ResourceTest, OrdinaryTextsWrapWhereTheyAlwaysHave) {
  struct Case {
    const char* text;
    const char* font;
    float size, width;
    // True allows a break between any two characters; otherwise breaks fall at blanks unless a
    // word alone is too wide.
    bool anywhere;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two three four five six seven eight nine ten", kLatin.c_str(), 20, 120, false,
       {"one two", "three four", "five six", "seven eight", "nine ten"}},
      {"This message is long enough that it runs past the widest line a box may hold, so it wraps onto more lines",
       kLatin.c_str(), 25, 600, false,
       {"This message is long enough that it runs past", "the widest line a box may hold, so it wraps onto",
        "more lines"}},
      {"extraordinarily", kLatin.c_str(), 20, 40, false, {"ext", "rao", "rdin", "aril", "y"}},
      {"WAVAWAVAWAVA To Ty, AV LT", kLatin.c_str(), 30, 133, true, {"WAVAW", "AVAWA", "VA To T", "y, AV LT"}},
      {"  lead  and   trailing  \r blanks", kLatin.c_str(), 20, 80, false, {"  lead", "and", "trailing", "blanks"}},
      {"소방관 경찰관 택배 기사 목수 화가 농부 선생님", kHangul, 30, 250, false,
       {"소방관 경찰관 택배", "기사 목수 화가 농부", "선생님"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Moves on to the next case instead of skipping the test, so a missing Hangul font does not
    // stop the Latin ones.
    if (access(c.font, R_OK) != 0) continue;
    TextStyle style;
    style.fontFile = c.font;
    style.fontSize = c.size;
    style.dimensions = Size(c.width, 0);
    style.lineBreakWithoutSpace = c.anywhere;
    const std::string text = c.text;
    const TextLayout layout = layoutText(text, style);
    std::vector<std::string> lines;
    // `begin` and `end` are byte offsets into the text, with `end` exclusive, so this works for
    // Hangul at three bytes a syllable. The blanks at a break belong to neither line: "one two" is
    // followed by "three four".
    for (const TextLine& line : layout.lines) lines.push_back(text.substr(line.begin, line.end - line.begin));
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(ResourceTest, ContentSizeCountsTheWholeText) {
  // A line wider than the window keeps its whole width.
  const std::string line = longText(400, false);
  Label* wide = Label::createWithTTF(line, kLatin, 24);
  // longText ends with a blank that the content width leaves out, so the expected width is
  // measured without the last byte.
  const float whole = static_cast<float>(Font::get(kLatin, 24)->measure(line.substr(0, line.size() - 1)));
  EXPECT_GT(whole, 3 * 1024);
  EXPECT_EQ(wide->getContentSize().width, whole);

  // Lines past the window's height all count, as a message box grows with them.
  const std::string paragraph = "This message is long enough that it wraps onto two lines at most";
  Label* one = Label::createWithTTF(paragraph, kLatin, 24, Size(600, 0));
  std::string many = paragraph;
  // The break goes before each added paragraph and not after it, so no empty line follows the last
  // one. 100 paragraphs of two lines give 200.
  for (int i = 1; i < 100; ++i) many += "\n" + paragraph;
  Label* tall = Label::createWithTTF(many, kLatin, 24, Size(600, 0));
  ASSERT_EQ(one->getStringNumLines(), 2);
  EXPECT_EQ(tall->getStringNumLines(), 200);
  EXPECT_FLOAT_EQ(tall->getContentSize().height, 100 * one->getContentSize().height);
}

TEST_F(ResourceTest, PartOfTheTextIsSetAsTheWholeWouldShowIt) {
  TextStyle style;
  style.fontFile = kLatin;
  style.fontSize = 20;
  style.dimensions = Size(300, 0);
  style.hAlignment = TextHAlignment::CENTER;
  style.outlineSize = 2;
  style.shadow = true;
  style.shadowOffset = Size(2, -3);
  const std::string text = longText(3000, true);
  const TextLayout layout = layoutText(text, style);
  const TextBitmap whole = rasterizeText(text, layout, style);
  // The region below reaches down to row 777, so the whole bitmap must be taller than that.
  ASSERT_GT(whole.height, 1000);
  // Left, top, right and bottom, the last two exclusive: 250 - 37 = 213 wide and 777 - 301 = 476
  // high.
  const PixelRect region{37, 301, 250, 777};
  const TextBitmap part = rasterizeText(text, layout, style, &region);
  ASSERT_EQ(part.width, 213);
  ASSERT_EQ(part.height, 476);
  // Origins are counted upwards while rows are counted downwards, so the part's origin rises by
  // the whole.height - 777 rows that lie below it.
  EXPECT_EQ(part.origin, Vec2(whole.origin.x + 37, whole.origin.y + (whole.height - 777)));
  long long differ = 0, inked = 0;
  for (int y = 0; y < part.height; ++y) {
    // x runs over bytes, four to a pixel, so the column offset in the whole bitmap is 37 * 4
    // bytes.
    for (int x = 0; x < part.width * 4; ++x) {
      const uint8_t got = part.pixels[static_cast<size_t>(y) * part.width * 4 + x];
      const uint8_t want = whole.pixels[static_cast<size_t>(y + 301) * whole.width * 4 + 37 * 4 + x];
      differ += got != want;
      inked += want != 0;
    }
  }
  // Two blank bitmaps would also agree, so the region must hold a fair amount of ink.
  EXPECT_GT(inked, 1000);
  EXPECT_EQ(differ, 0);
}

namespace {

// A long run of blanks between two short words: it fills no line of its own, so the result should
// be two lines.
std::string manySpaces() { return "Quit" + std::string(64 * 1024, ' ') + "Quit"; }
std::string oneLongWord() { return std::string(1024 * 1024, 'x'); }
std::string manyBreaks() {
  std::string text;
  while (text.size() < 1024 * 1024) text += "a\n";
  // Each line is "a" and a break, 524,288 times. The last break opens one more, empty line, hence
  // the + 1 in the expected count.
  return text;
}

}  // namespace

TEST_F(ResourceTest, LongTextsAreWrappedInWorkAndMemoryLinearInTheirLength) {
  // Finds how many letters fit in a width of 1010 by measuring ever longer strings. The one-word
  // case divides by it and rounds up: if 100 fitted, 1,048,576 letters would need 10,486 lines.
  const int xsPerLine = [] {
    const auto font = Font::get(kLatin, 24);
    int n = 1;
    while (font->measure(std::string(n + 1, 'x')) <= 1010) ++n;
    return n;
  }();
  struct Case {
    const char* what;
    std::string text;
    Size dimensions;
    int lines;  // 0: ten windows' height of them at least
  } cases[] = {
      // The message box wraps a message wider than its 600 points.
      {"a word, 64 KB of spaces and a word", manySpaces(), Size(600, 0), 2},
      {"1 MB of words as tall as its lines", longText(1024 * 1024, false), Size(1010, 0), 0},
      {"a 1 MB word", oneLongWord(), Size(1010, 0), (1024 * 1024 + xsPerLine - 1) / xsPerLine},
      // Half a million lines, each measured for the label's width.
      {"1 MB of line breaks", manyBreaks(), Size::ZERO, 512 * 1024 + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const heap_watch::Watch heap;
    FontWork work;
    Label* label = drawnInTheMiddle(c.text, c.dimensions, &work);

    // Each line is measured a few times as it is wrapped, never the text before it again:
    // measuring every prefix anew would be some 10,000 times the text for 1 MB.
    const auto size = static_cast<long long>(c.text.size());
    EXPECT_LT(work.bytesMeasured, 8 * size);
    EXPECT_LT(work.advances, 4 * size);
    EXPECT_LT(work.bytesSet, 16 * 1024) << "more than the window shows";
    if (heap_watch::available()) {
      // For 1 MB of text this is 64 bytes a character, which must cover the lines, the texture and
      // the renderer.
      EXPECT_LT(heap.peakGrowth(), 64ll << 20);
    }
    if (c.lines > 0) {
      EXPECT_EQ(label->getStringNumLines(), c.lines);
    } else {
      EXPECT_GT(label->getStringNumLines() * label->getLineHeight(), 10 * 614);
    }
    // Lines outside the window still count towards the height, although they are not drawn.
    EXPECT_FLOAT_EQ(label->getContentSize().height, label->getStringNumLines() * label->getLineHeight());
    // What is drawn is what the window shows.
    Texture2D* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    // The texture may exceed the window by 2 pixels each way, and no more, however large the label
    // is.
    EXPECT_LE(texture->getPixelsWide(), 1024 + 2);
    EXPECT_LE(texture->getPixelsHigh(), 614 + 2);
    EXPECT_GE(inkOf(texture).right, 0);
  }
}

TEST_F(ResourceTest, ALabelTallerThanTheWindowDrawsWhatMovesIntoView) {
  Label* label = Label::createWithTTF(longText(64 * 1024, true), kLatin, 24, Size(800, 0));
  // With the anchor at zero, the y passed to setPosition is the label's bottom edge.
  label->setAnchorPoint(Vec2::ZERO);
  ASSERT_GT(label->getContentSize().height, 20 * 614);
  Renderer renderer(1024, 614, Size(1024, 614));
  // Clears the window first, so that ink from the previous position is not counted. It samples
  // every second pixel in both directions, about a quarter of them.
  auto inkShown = [&] {
    renderer.clear(Color4B(0, 0, 0, 0));
    label->visit(&renderer, AffineTransform::IDENTITY, true);
    renderer.flush();
    int inked = 0;
    for (int y = 0; y < 614; y += 2) {
      for (int x = 0; x < 1024; x += 2) inked += renderer.readPixel(x, y).a > 0;
    }
    return inked;
  };
  // Its top in view, then its middle, then only its bottom edge at the window's foot.
  for (float y : {614.f - label->getContentSize().height, -label->getContentSize().height / 2, -10.f}) {
    SCOPED_TRACE(y);
    // At y = 614 - height the label's top meets the window's top. At y = -10 all but its lowest 10
    // points stand above the window's foot.
    label->setPosition(100, y);
    EXPECT_GT(inkShown(), 500);
    // Wherever the label stands, its texture must stay near the window's height and not grow to
    // the label's.
    EXPECT_LE(label->getTexture()->getPixelsHigh(), 614 + 2);
  }
  // The bottom edge at 700 is above the window's 614, so nothing of the label is in view.
  label->setPosition(100, 700);
  EXPECT_EQ(inkShown(), 0);
}
