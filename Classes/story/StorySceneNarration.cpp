// The narration: its table of steps and its text, built with the page, and its playback.
#include "story/StoryScene.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "common/HostBridge.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/render/Font.h"
#include "engine/scene/Label.h"
#include "framework/JobKit.h"
#include "story/StorySceneParts.h"

using namespace storyparts;
using Value = StoryPage::Value;

namespace {

constexpr float kMaxTextWidth = 1010;
constexpr int kMaxTextLines = 10;

// The text goes in last: a long narration is then laid out once, in its final box.
engine::Label* narrationStyleLabel(const std::string& text, const engine::Size& dimensions) {
  engine::Label* label = engine::Label::createWithTTF("", "myfont.ttf", 33, dimensions, engine::TextHAlignment::CENTER);
  label->enableOutline(engine::Color4B::BLACK, 2);
  label->enableShadow(engine::Color4B::BLACK, engine::Size(0, -3), 0);
  label->setString(text);
  return label;
}

// The width of one line in the narration's font and outline; a label is never wider
// than the window, so long lines are measured with the font itself.
float narrationTextWidth(const std::string& line) {
  std::shared_ptr<engine::Font> font = engine::Font::get("myfont.ttf", 33, 2);
  return font ? float(font->measure(line)) : 0.0f;
}

}  // namespace

// --- Narration table and text

bool StoryScene::isFileReadEnable(const std::string& path) {
  bool found = hostbridge::callInt(host::kIsFileInAssets, path, 0) == 1;
  engine::log(found ? "file good" : "file false");
  return found;
}

void StoryScene::buildNarration(const Value& root) {
  constexpr int kLast = kNarrationSteps - 1;  // always left for an end step
  const NarrationStep kEnd{0, 3};
  const Value* times = StoryPage::getArray(root, "narrTime");
  narrationSteps[0] = {times ? StoryPage::numberAt(*times, 0) : 0.0f, -1};
  std::string text;
  int nameKeys = 0;

  auto nameInsert = [&](int i) {
    std::string key = "textVar";
    if (nameKeys == 0) {
      nameKeys = 3;
    } else {
      char numbered[16];
      std::snprintf(numbered, sizeof numbered, "textVar%d", nameKeys);
      key = numbered;
      if (StoryPage::has(root, numbered)) ++nameKeys;
    }
    int kind = StoryPage::getInt(root, key.c_str());
    engine::log("textType == %d", kind);
    if (kind == 0) {
      text += util().playerName;
      narrationSteps[i] = {0, 0};
    } else if (kind == 1) {
      text += util().playerName2;
      narrationSteps[i] = {0, 1};
    } else {
      narrationSteps[i] = {0, float(kind)};
    }
  };
  auto piece = [&](int number) {
    char key[16];
    std::snprintf(key, sizeof key, "text%d", number);
    return StoryPage::getText(root, key);
  };

  int s = 1;
  for (int n = 0; n < 40; ++n) {
    if (s >= kLast) {
      narrationSteps[kLast] = kEnd;
      break;
    }
    char clip[96];
    std::snprintf(clip, sizeof clip, "%snarr%d_%d.mp3", folderPrefix.c_str(), page, n);
    engine::log("filePath === %s", clip);
    if (isFileReadEnable(clip)) {
      narrationSteps[s] = {0, 2};
      text += piece(n + 1);
      if (piece(n + 2).empty() || s + 1 >= kLast) {
        narrationSteps[s + 1] = kEnd;
        engine::log("textStr === %s", text.c_str());
        break;
      }
      nameInsert(s + 1);
      s += 2;
    } else if (n >= 1) {
      text += piece(n + 1);
      narrationSteps[s] = kEnd;
      break;
    } else {
      nameInsert(s);
      s = 2;
    }
  }
  engine::log("textStr == %s", text.c_str());

  engine::Node* measured = checkNarrationText(text);
  int rows = measured->getTag();
  auto* shown = dynamic_cast<engine::String*>(measured->getUserObject());
  const engine::Size box = rows != 0 ? engine::Size(kMaxTextWidth, 42.0f * float(rows)) : engine::Size::ZERO;
  narrationLabel = narrationStyleLabel(rows != 0 && shown ? shown->getString() : text, box);
  narrationLabel->setPosition(winSize.width / 2, 80);
  addChild(narrationLabel, 110);
}

engine::Node* StoryScene::checkNarrationText(const std::string& text) {
  std::vector<std::string> lines;
  std::string rest = text;
  while (int(lines.size()) < kMaxTextLines) {
    size_t at = rest.find('\n');
    engine::log("idx === %d", at == std::string::npos ? -1 : int(at));
    if (at == std::string::npos) {
      lines.push_back(rest);
      break;
    }
    lines.push_back(rest.substr(0, at));
    rest = rest.substr(at + 1);
    engine::log("str === %s", rest.c_str());
  }
  bool tooWide = false;
  float firstWidth = 0;
  for (const std::string& line : lines) {
    const float width = narrationTextWidth(line);
    if (&line == &lines.front()) firstWidth = width;
    if (width > kMaxTextWidth) {
      tooWide = true;
      break;
    }
  }
  int rows = 0;
  std::string shown = text;
  if (tooWide) {
    shown.clear();
    for (size_t i = 0; i < lines.size(); ++i) shown += (i ? " " : "") + lines[i];
    // A text of one line is already measured.
    float w = lines.size() == 1 ? firstWidth : narrationTextWidth(shown);
    rows = int(std::floor(w / kMaxTextWidth)) + 1;
    engine::log("textStr === %s", shown.c_str());
    engine::log("rowCnt === %d", rows);
  }
  engine::log("111");
  engine::Node* node = engine::Node::create();
  node->setUserObject(engine::String::create(shown));
  node->setTag(rows);
  engine::log("222");
  return node;
}

// --- Playback

void StoryScene::startNarration(int n) {
  engine::log("start narr === %d", n);
  if (n < 0 || n >= kNarrationSteps) return;
  const int c = narrationSteps[size_t(n)].type == -1 ? n + 1 : n;
  if (c >= kNarrationSteps) return;
  if (narrationSteps[size_t(c)].type == 2) {
    nextNarrationStep = c + 1;
    char clip[96];
    std::snprintf(clip, sizeof clip, "%snarr%d_%d.mp3", folderPrefix.c_str(), page, c / 2);
    narrationAudioId = engine::AudioEngine::play2d(clip, false, util().storySet == 1 ? 0.5f : 1.0f);
    if (narrationAudioId != -1) {
      engine::AudioEngine::setFinishCallback(narrationAudioId, [this](int, const std::string&) { endNarration(nullptr, nullptr); });
    }
    return;
  }
  engine::AudioEngine::play2d("name0_0.wav", false, 1.0f);
  const int following = c + 1 < kNarrationSteps ? int(narrationSteps[size_t(c + 1)].type) : 3;
  engine::log("nextSw === %d", following);
  if (following == 0 || following == 1 || following == 2) {
    runAction(jobkit::later(narrationSteps[size_t(c)].time + 0.2f, [this, c] { startNarration(c + 1); }));
  }
}

void StoryScene::endNarration(engine::Node*, engine::Ref*) {
  narrationAudioId = -1;
  const int s = nextNarrationStep;
  if (s < 0 || s >= kNarrationSteps) return;
  const int type = int(narrationSteps[size_t(s)].type);
  if (type == 0 || type == 1 || type == 2) startNarration(s);
}
