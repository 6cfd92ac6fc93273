#include "app/AppDelegate.h"

#include "app/LogoScene.h"
#include "app/MainScene.h"
#include "app/SceneFactory.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SimpleAudioEngine.h"
#include "story/StoryScene.h"

namespace {
constexpr float kDesignWidth = 1024;
constexpr float kDesignHeight = 614;
constexpr double kFrameSeconds = 1.0 / 60;
}  // namespace

// The canvas is RGBA8 with a stencil of its own and the Director always stretches the
// design area over the whole frame, so there is no surface or fit policy to ask for.
bool AppDelegate::applicationDidFinishLaunching() {
  installSceneFactory();
  engine::Director* director = engine::Director::getInstance();
  setAnimationInterval(kFrameSeconds);
  director->setDesignResolutionSize(kDesignWidth, kDesignHeight);
  director->runWithScene(LogoScene::createScene());
  return true;
}

void AppDelegate::openStory(int story) {
  MainScene::initPlayer();
  StoryScene::openStory(story);
}

void AppDelegate::applicationDidEnterBackground() {
  engine::Director* director = engine::Director::getInstance();
  director->pause();
  director->stopAnimation();
  engine::SimpleAudioEngine::getInstance().pauseBackgroundMusic();
  // All sound pauses, whichever player started it.
  engine::SimpleAudioEngine::getInstance().pauseAllEffects();
  engine::AudioEngine::pauseAll();
}

void AppDelegate::applicationWillEnterForeground() {
  engine::Director* director = engine::Director::getInstance();
  director->startAnimation();
  director->resume();
  engine::SimpleAudioEngine::getInstance().resumeBackgroundMusic();
  engine::SimpleAudioEngine::getInstance().resumeAllEffects();
  engine::AudioEngine::resumeAll();
}
