#include "story/StoryAutoScript.h"

#include <utility>

#include "engine/base/Log.h"
#include "story/StoryPage.h"

namespace {

// The numbers of an array, or none when the member is absent or holds anything else.
std::vector<float> numbers(const StoryPage::Value& root, const char* key) {
  std::vector<float> out;
  const StoryPage::Value* array = StoryPage::getArray(root, key);
  if (!array) return out;
  for (const StoryPage::Value& item : array->GetArray()) {
    if (!item.IsNumber()) return {};
    out.push_back(static_cast<float>(item.GetDouble()));
  }
  return out;
}

}  // namespace

StoryAutoScript StoryAutoScript::parse(std::string text) {
  StoryAutoScript script;
  // Read as a page file is: checked, then parsed again in place.
  std::unique_ptr<StoryPage> file = StoryPage::parse(std::move(text));
  if (!file) return script;
  const StoryPage::Value& root = file->root();
  // Each group becomes actions of the page; past the ceiling the rest is not read.
  constexpr size_t kMax = StoryPage::kMaxAutoGroups;
  std::vector<float> t = numbers(root, "touch");
  for (size_t i = 0; i + 3 <= t.size() && script.taps.size() < kMax; i += 3) script.taps.push_back({t[i], t[i + 1], t[i + 2]});
  std::vector<float> d = numbers(root, "drag");
  for (size_t i = 0; i + 6 <= d.size() && script.drags.size() < kMax; i += 6) {
    script.drags.push_back({d[i], d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5]});
  }
  if (t.size() / 3 > kMax || d.size() / 6 > kMax) engine::log("StoryAutoScript: more than %zu taps or drags; the rest is not read", kMax);
  const StoryPage::Value* next = StoryPage::member(root, "next");
  if (next && next->IsNumber()) {
    script.hasNext = true;
    script.next = static_cast<float>(next->GetDouble());
  }
  return script;
}

StoryAutoScript StoryAutoScript::load(const std::string& path) {
  return parse(StoryPage::readFile(path));
}
