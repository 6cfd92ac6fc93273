/*
 * Takes the five characters in shuffled order and turns touches into brush strokes that uncover
 * each picture. A stroke goes two ways at once: its segment is queued for a timer that erases it
 * from the sketch in the render texture, and it is checked against a grid of invisible cells. The
 * cells alone decide when a picture is done. Then finishPicture moves turn on and schedules the
 * card and the next makeStep, or endGame after the fifth. The value of turn indexes order,
 * charNames and charPositions, so initGame must fill these before makeBg opens the first picture.
 */
#include "games/GamePainter.h"

#include "common/EffectSound.h"
#include "common/GameRandom.h"
#include "engine/engine.h"
#include "framework/JobKit.h"

namespace {

using engine::Vec2;

// The pending call of the open picture's character, on the scene.
constexpr int kRepeatSoundTag = 0;
// Covered cells that finish a picture, of its 100.
constexpr int kCellsToFinish = 97;

// The timer is started under this name in initGame and removed by it in endGame.
const char* const kDrawBrush = "drawBrush";

// The five characters by index (also their sound number and reward): name, and the place
// of the skeleton beside the picture for variants 1, 2 and 3, y counted down from the top.
struct CharacterRow {
  const char* name;
  float places[3][2];
};
// A row's places are read as places[variant - 1], and the name also forms the file and frame
// names: olvin in variant 2 gives olvin_2.
constexpr CharacterRow characterTable[GamePainter::kCharacterCount] = {
    {"olvin", {{768, 269}, {810, 268}, {735, 265}}},
    {"bonsy", {{754, 280}, {780, 280}, {797, 280}}},
    {"mibble", {{773, 290}, {792, 285}, {759, 285}}},
    {"zoka", {{780, 278}, {788, 289}, {810, 274}}},
    {"vusko", {{818, 307}, {764, 318}, {823, 297}}},
};

engine::SpriteFrame* frameNamed(const std::string& name) {
  return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

}  // namespace

engine::Scene* GamePainter::createScene() { return createJobScene<GamePainter>(); }

// --- Set-up and caches

bool GamePainter::init() {
  itemScaleIndex = 1;
  itemSlotCount = 5;
  if (!GameScene::init()) return false;

  winSize = engine::Director::getInstance()->getWinSize();
  playing = true;
  background = nullptr;
  brushRadius = BrushStrokes::kRadius;
  // The shuffle in initGame only reorders this list, so each character comes up exactly once in a
  // play.
  for (int k = 0; k < kCharacterCount; ++k) order[k] = k;
  installTouchListener();
  addCache();
  initOpeningScene(nullptr);
  scheduleGameSchedule();
  return true;
}

void GamePainter::addCache() {
  engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
  frames->addSpriteFramesWithFile(gamePath + "data_card.plist", gamePath + "data_card.png");
  frames->addSpriteFramesWithFile(gamePath + "data_item1.plist", gamePath + "data_item1.png");
  frames->addSpriteFramesWithFile(gamePath + "data_item2.plist", gamePath + "data_item2.png");
}

// --- The play's start

void GamePainter::gameBegin() {
  // The order matters: makeBg reads charNames[turn] and ends in makeStep, which also needs
  // charPositions.
  initGame();
  makeBg();
  inputOn = true;

  playEffect(gamePath + "narr_01.mp3", false);
  paintSoundId = -1;
  // Starts the calls for the first picture; makeStep restarts them only from the second one on.
  makeRepeatSound();
}

void GamePainter::initGame() {
  count = 0;
  turn = 0;
  inputOn = false;
  brushing = false;
  drawing = false;
  GameRandom::seedFromClock();
  // Touches only queue segments; the erasing happens here, and the drawing flag keeps one pass
  // from starting inside another.
  schedulePlayTimer(kDrawBrush, 0, [this](float) {
    if (!drawing) drawBrush();
  });
  // These nodes belong to the old background, which makeBg removes. Without the reset, makeStep
  // would call clearTracks on a skeleton that went with it.
  renderTexture.reset();
  skeleton = nullptr;
  colourPicture = nullptr;
  brushSprite = nullptr;

  GameRandom::shuffle(order);
  std::string names[kCharacterCount];
  Vec2 places[kCharacterCount];
  // Names and places are first made per character, then sorted by turn below. With order[0] = 3
  // and variant 2, turn 0 gets zoka_2 at 788, 289 below the top.
  for (int c = 0; c < kCharacterCount; ++c) {
    const int variant = GameRandom::draw(3) + 1;
    names[c] = engine::format("%s_%d", characterTable[c].name, variant);
    const float* place = characterTable[c].places[variant - 1];
    places[c] = Vec2(place[0], winSize.height - place[1]);
  }
  for (int k = 0; k < kCharacterCount; ++k) {
    charNames[k] = names[order[k]];
    charPositions[k] = places[order[k]];
  }
}

void GamePainter::makeBg() {
  if (background) background->removeFromParent();
  const float h = winSize.height;

  background = jobkit::backdrop(engine::Sprite::create(gamePath + "back.png"));
  background->setPosition(winSize.width / 2, h / 2);
  addChild(background);

  colourPicture = engine::Sprite::createWithSpriteFrameName(engine::format("color_%s.png", charNames[turn].c_str()));
  colourPicture->setPosition(278, h - 302);
  background->addChild(colourPicture);

  // Lies at z 1 above the coloured picture and below the brush at 3, so whatever is erased from it
  // shows the colours underneath.
  renderTexture = engine::RenderTexture::create(static_cast<int>(winSize.width), static_cast<int>(winSize.height));
  if (renderTexture) {
    renderTexture->setPosition(winSize.width / 2, h / 2);
    background->addChild(renderTexture.get(), 1);
  }

  brushSprite = engine::Sprite::createWithSpriteFrameName("brush.png");
  brushSprite->setAnchorPoint(Vec2(0.5f, 0.5f));
  brushSprite->setVisible(false);
  background->addChild(brushSprite, 3);

  // Loaded once before the first stroke needs it.
  engine::AudioEngine::stop(sound::playEffect(gamePath + "snd_paint.mp3", true));
  paintSoundId = -1;
  makeStep();
}

// --- The pictures

void GamePainter::makeRepeatSound() {
  // After the last picture turn is 5, which would read past the end of order.
  if (turn >= kCharacterCount) return;
  soundId = sound::playEffect(engine::format("%ssnd_char%ds.mp3", gamePath.c_str(), order[turn]));
  // Draws of 0 to 4 give a pause of 4 to 6 s in half seconds. Each call schedules the next, so the
  // chain runs until it is stopped by its tag.
  engine::Action* next = jobkit::later(4 + 0.5f * static_cast<float>(GameRandom::draw(5)), [this] { makeRepeatSound(); });
  next->setTag(kRepeatSoundTag);
  runAction(next);
}

void GamePainter::makeStep() {
  // The new character calls at once.
  if (turn > 0) {
    // The pending call goes first, so that two chains never run side by side.
    stopActionByTag(kRepeatSoundTag);
    makeRepeatSound();
  }
  count = 0;
  const float h = winSize.height;
  const std::string& name = charNames[turn];

  if (engine::SpriteFrame* colour = frameNamed(engine::format("color_%s.png", name.c_str())))
    colourPicture->setSpriteFrame(colour);
  if (renderTexture) {
    renderTexture->clear(0, 0, 0, 0);
    // This sprite never joins the scene: it is drawn once into the texture between begin and end,
    // at the coloured picture's own place so that the two match.
    engine::Sprite* sketch = engine::Sprite::createWithSpriteFrameName(engine::format("sketch_%s.png", name.c_str()));
    sketch->setPosition(278, h - 302);
    renderTexture->begin();
    sketch->visit();
    renderTexture->end();
  }

  if (skeleton) {
    skeleton->clearTracks();
    skeleton->removeFromParent();
  }
  skeleton = engine::SkeletonAnimation::createWithJsonFile(gamePath + name + ".json", gamePath + name + ".atlas", 1);
  skeleton->setAnchorPoint(Vec2(0.5f, 0.5f));
  skeleton->setPosition(charPositions[turn]);
  background->addChild(skeleton);
  skeleton->setAnimation(0, "animation", true);

  // Cells left over from earlier pictures stay in the list and count when covered.
  const Vec2 at = colourPicture->getPosition();
  const engine::Size size = colourPicture->getContentSize();
  // Dividing by 11 keeps all 100 cells off the picture's edges: at a width of 440 the columns lie
  // 40, 80 and so on up to 400 from the left. The cells are never added to the scene, only their
  // positions count.
  for (int i = 1; i <= 10; ++i) {
    for (int j = 1; j <= 10; ++j) {
      engine::Node* cell = engine::Node::create();
      cell->setPosition(at.x - size.width / 2 + size.width * static_cast<float>(i) / 11,
                        at.y - size.height / 2 + size.height * static_cast<float>(j) / 11);
      checkNodes.emplace_back(cell);
    }
  }
  inputOn = true;
  brushing = false;
}

engine::Rect GamePainter::paintArea() const {
  engine::Rect area = colourPicture->getBoundingBox();
  // The height grows by as much as the origin drops, so the top edge stays: a box from y 200 to
  // 500 becomes 100 to 500.
  area.origin = area.origin + Vec2(-50, -100);
  area.size = engine::Size(area.size.width + 100, area.size.height + 100);
  return area;
}

Vec2 GamePainter::brushTip(const Vec2& touch) const {
  const engine::Size brush = brushSprite->getContentSize();
  engine::Size tip;
  if (engine::SpriteFrame* frame = frameNamed("brush_1.png")) tip = frame->getOriginalSize();
  // The finger holds the brush by its middle. A brush of 100 x 80 with a tip of 20 x 10 and a
  // finger at 300, 200 paints at 260, 235.
  return Vec2(touch.x - brush.width / 2 + tip.width / 2, touch.y + brush.height / 2 - tip.height / 2);
}

void GamePainter::playGame(int phase) {
  if (!inputOn) return;
  switch (phase) {
    case PHASE_BEGAN:
      // Only the start of a stroke must lie in the area; once begun it may leave and come back.
      if (!paintArea().containsPoint(touchPos)) return;
      brushing = true;
      lastBrushPoint = brushTip(touchPos);
      brushSprite->setVisible(true);
      if (paintSoundId == -1) paintSoundId = sound::playEffect(gamePath + "snd_paint.mp3", true);
      [[fallthrough]];
    case PHASE_MOVED: {
      if (!brushing) return;
      brushSprite->setPosition(touchPos);
      // The small shift gives even a tap without movement a segment with some length, so it paints
      // a dab.
      const Vec2 tip = brushTip(touchPos) + Vec2(0.1f, 0.1f);
      segments.queue(lastBrushPoint, tip);
      if (coverCells(lastBrushPoint, tip)) return;
      lastBrushPoint = tip;
      return;
    }
    case PHASE_ENDED:
      if (!brushing) return;
      stopPaintSound();
      brushing = false;
      brushSprite->setVisible(false);
      return;
    default:
      return;
  }
}

// Erasing a cell moves the next one to the same index, so i advances only past cells that stay.
// The 97th cell ends the search at once, and as finishPicture closes the input, no later stroke
// can finish the same picture twice.
bool GamePainter::coverCells(const Vec2& from, const Vec2& to) {
  for (const Vec2& sample : brushSamples(from, to, brushRadius)) {
    for (size_t i = 0; i < checkNodes.size();) {
      if (!brushCovers(sample, checkNodes[i]->getPosition(), brushRadius)) {
        ++i;
        continue;
      }
      checkNodes.erase(checkNodes.begin() + static_cast<std::ptrdiff_t>(i));
      if (++count == kCellsToFinish) {
        finishPicture();
        return true;
      }
    }
  }
  return false;
}

void GamePainter::finishPicture() {
  if (renderTexture) renderTexture->clear(0, 0, 0, 0);
  // Card and character are copied before turn moves on, because the delayed call runs when turn
  // already points at the next picture.
  const std::string card = "color_" + charNames[turn] + ".png";
  const int who = order[turn];
  runAction(jobkit::later(0.5f, [this, card, who] { cardAnimation(card, who); }));
  // The finished character calls no more, not even before its cheer.
  stopActionByTag(kRepeatSoundTag);

  inputOn = false;
  ++turn;
  brushSprite->setVisible(false);
  if (turn == kCharacterCount) {
    stopPaintSound();
    engine::AudioEngine::stop(soundId);
    runAction(jobkit::later(3.5f, [this] { endGame(); }));
  } else {
    // The card comes after 0.5 s, so it is already up when the next picture opens.
    runAction(jobkit::later(2, [this] { makeStep(); }));
    brushing = false;
  }
}

void GamePainter::cardAnimation(const std::string& frameName, int charIndex) {
  // The input is closed by now, so lifting the finger no longer stops the brush sound; it is
  // stopped here.
  stopPaintSound();
  engine::AudioEngine::stop(soundId);
  stopActionByTag(kRepeatSoundTag);
  playEffect(engine::format("%ssnd_char%d.mp3", gamePath.c_str(), charIndex), false);
  showGetItemPopup(frameNamed(frameName), charIndex);
}

void GamePainter::stopPaintSound() {
  engine::AudioEngine::stop(paintSoundId);
  // playGame starts the loop only at -1, so without this the next stroke would be silent.
  paintSoundId = -1;
}

void GamePainter::drawBrush() {
  if (segments.empty()) return;
  drawing = true;
  // Erasing takes the sketch's pixels away instead of painting over them.
  segments.drawInto(renderTexture.get(), engine::BlendFunc::ERASE);
  drawing = false;
}

void GamePainter::endGame() {
  renderTexture.reset();
  checkNodes.clear();
  segments.clear();
  if (background) background->removeAllChildren();
  // These three were children of the background and went with the line above; the background
  // itself stays until makeBg replaces it.
  colourPicture = nullptr;
  brushSprite = nullptr;
  skeleton = nullptr;
  inputOn = false;
  unschedule(kDrawBrush);
  initEndingScene();
}

// --- Touch

bool GamePainter::onTouchBegan(engine::Touch* touch, engine::Event*) {
  touchPos = touch->getLocation();
  playGame(PHASE_BEGAN);
  return true;
}

void GamePainter::onTouchMoved(engine::Touch* touch, engine::Event*) {
  // A finger held on while the pause panel is up paints nothing.
  if (!playRunning()) return;
  touchPos = touch->getLocation();
  playGame(PHASE_MOVED);
}

// A cancelled touch ends the same way (the frame's default): the brush lifts and its
// sound stops, so a later touch off the picture cannot paint.
void GamePainter::onTouchEnded(engine::Touch*, engine::Event*) { playGame(PHASE_ENDED); }

// A lift finishes nothing here: the brush lifts and its sound stops.
void GamePainter::onTouchAbandoned(engine::Touch*, engine::Event*) { playGame(PHASE_ENDED); }
