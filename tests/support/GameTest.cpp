/*
 * Drives the engine with no real time or input: touches and keys go straight to the Director, a
 * manual clock and fixed frames move it on, and a recording audio device and a log sink collect
 * what comes out. SetUp and TearDown both go through resetEngine, since the Director, caches,
 * queue and settings are singletons that outlive a fixture. Node searches share one depth-first
 * walk, and sound queries read the recording device's list of plays.
 */
#include "support/GameTest.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/input/Event.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "support/Excerpt.h"

namespace engine_test {

using engine::Director;
using engine::Node;
using engine::Vec2;

GameTest::GameTest(std::string assetDir) : _assetDir(std::move(assetDir)) {}

void GameTest::SetUp() {
  engine::setLogSink([this](const std::string& line) {
    std::lock_guard<std::mutex> lock(_logMutex);
    _logs.push_back(line);
  });
  char pattern[] = "/tmp/game_test_XXXXXX";
  // mkdtemp writes the folder's name over the X's, so pattern has to be a writable array.
  const char* made = mkdtemp(pattern);
  ASSERT_NE(made, nullptr) << "no temporary folder";
  engine::FileUtils& files = engine::FileUtils::getInstance();
  _previousWritable = files.getWritablePath();
  files.setWritablePath(made);
  _writableDir = files.getWritablePath();
  files.setSearchPaths({_assetDir});
  engine::setWallClock([] { return kWallClock; });
  // Runs after the writable path is set, so the settings are purged with the new folder current,
  // and before the clock and exit hook go in, so the reset cannot undo them.
  resetEngine();
  Director* d = director();
  d->setClock(&_clock);
  d->setExitHook([this] { ++_exitCalls; });
}

void GameTest::TearDown() {
  // Done first, while the log sink, wall clock and temporary folder are still in place, because
  // nodes leaving the scene may still use them.
  resetEngine();
  engine::HttpClient::destroyInstance();
  engine::MainThreadQueue::getInstance().clear();
  engine::FileUtils& files = engine::FileUtils::getInstance();
  files.setSearchPaths({});
  files.setWritablePath(_previousWritable);
  std::error_code ec;
  // The name is empty when SetUp stopped at mkdtemp. The error code overload keeps a failed
  // removal from throwing.
  if (!_writableDir.empty()) std::filesystem::remove_all(_writableDir, ec);
  engine::setWallClock(nullptr);
  engine::setLogSink(nullptr);
  if (HasFailure()) {
    std::lock_guard<std::mutex> lock(_logMutex);
    std::fputs(logExcerpt(_logs, "[log] ").c_str(), stderr);
  }
}

void GameTest::resetEngine() {
  Director::getInstance()->reset();
  engine::MainThreadQueue::getInstance().clear();
  engine::AudioDevice::setCurrent(std::make_unique<engine::RecordingAudioDevice>());
  engine::AnimationCache::destroyInstance();
  engine::SpriteFrameCache::destroyInstance();
  engine::TextureCache::getInstance()->removeAllTextures();
  engine::KeyValueStore::getInstance().purgeForTests();
  // Last, so that objects autoreleased by the steps above go too.
  engine::AutoreleasePool::getInstance().clear();
}

engine::Scene* GameTest::runScene(engine::Scene* scene) {
  director()->replaceScene(scene);
  director()->tick(0);
  return runningScene();
}

// --- Time

void GameTest::tick(float dt) {
  // The clock moves first, so code that reads it during the frame sees the time at the frame's
  // end.
  _clock.advance(dt);
  director()->tick(dt);
}

void GameTest::advance(float seconds) {
  // Rounding absorbs float error: 0.2 s gives 12 frames even if the division lands just under.
  // Less than half a frame, such as 0.005 s, runs none.
  long frames = std::lround(seconds / kFrame);
  for (long i = 0; i < frames; ++i) tick(kFrame);
}

// --- Input

void GameTest::touchDown(float x, float y, int id) { director()->handleTouchBegan(id, Vec2(x, y)); }
void GameTest::touchMove(float x, float y, int id) { director()->handleTouchMoved(id, Vec2(x, y)); }
void GameTest::touchUp(float x, float y, int id) { director()->handleTouchEnded(id, Vec2(x, y)); }
void GameTest::touchCancel(float x, float y, int id) { director()->handleTouchCancelled(id, Vec2(x, y)); }

void GameTest::tap(float x, float y) {
  touchDown(x, y);
  touchUp(x, y);
}

void GameTest::drag(const Vec2& from, const Vec2& to, int steps) {
  touchDown(from.x, from.y);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i) {
    tick();
    // From x 100 to 800 in 10 steps the moves land on 170, 240 and so on; the last is at the end
    // point, so the release adds no motion.
    Vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
    touchMove(p.x, p.y);
  }
  touchUp(to.x, to.y);
}

void GameTest::pressBack() {
  director()->handleKey(engine::EventKeyboard::KeyCode::KEY_BACK, true);
  director()->handleKey(engine::EventKeyboard::KeyCode::KEY_BACK, false);
}

// --- Finding nodes

Node* GameTest::forEachNode(Node* root, const std::function<bool(Node*)>& visit) const {
  if (!root) root = runningScene();
  if (!root) return nullptr;
  if (visit(root)) return root;
  // Sorted before the walk, so a child added or reordered since the last frame is still met in its
  // drawing place.
  root->sortAllChildren();
  for (Node* child : root->getChildren())
    if (Node* found = forEachNode(child, visit)) return found;
  return nullptr;
}

Node* GameTest::findByTag(int tag, Node* root) const {
  return forEachNode(root, [tag](Node* n) { return n->getTag() == tag; });
}

Node* GameTest::findByName(const std::string& name, Node* root) const {
  return forEachNode(root, [&name](Node* n) { return n->getName() == name; });
}

bool GameTest::isShown(const Node* node) {
  if (!node || !node->isRunning()) return false;
  for (const Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

Vec2 GameTest::centerOf(const Node* node) {
  // A null node is not reported here: tap() on a node that was not found still sends a touch, at
  // the default point.
  if (!node) return Vec2();
  const engine::Size& size = node->getContentSize();
  return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
}

// --- What came out

std::vector<engine::RecordingAudioDevice::Play> GameTest::sounds() const {
  auto* device = engine::RecordingAudioDevice::fromCurrent();
  return device ? device->plays() : std::vector<engine::RecordingAudioDevice::Play>();
}

std::vector<std::string> GameTest::soundFiles() const {
  std::vector<std::string> files;
  for (const auto& play : sounds()) files.push_back(play.file);
  return files;
}

bool GameTest::played(const std::string& file) const {
  for (const auto& play : sounds()) {
    const std::string& f = play.file;
    if (f == file) return true;
    // The slash check keeps "key.mp3" from matching "monkey.mp3", while "a/key.mp3" does match.
    // The strict size test comes first, so the index of that slash cannot fall below 0.
    if (f.size() > file.size() && f.compare(f.size() - file.size(), file.size(), file) == 0 &&
        f[f.size() - file.size() - 1] == '/')
      return true;
  }
  return false;
}

void GameTest::clearSounds() {
  if (auto* device = engine::RecordingAudioDevice::fromCurrent()) device->clearPlays();
}

std::vector<std::string> GameTest::logLines() const {
  std::lock_guard<std::mutex> lock(_logMutex);
  return _logs;
}

bool GameTest::logged(const std::string& part) const {
  std::lock_guard<std::mutex> lock(_logMutex);
  return std::any_of(_logs.begin(), _logs.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace engine_test
