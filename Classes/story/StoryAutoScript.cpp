#include "story/StoryAutoScript.h"

#include <vector>

#include <rapidjson/document.h>

#include "engine/platform/FileUtils.h"

namespace {

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag;

// The numbers of an array, or none when the member is absent or holds anything else.
std::vector<float> numbers(const rapidjson::Value& root, const char* key) {
  std::vector<float> out;
  auto found = root.FindMember(key);
  if (found == root.MemberEnd() || !found->value.IsArray()) return out;
  for (const rapidjson::Value& item : found->value.GetArray()) {
    if (!item.IsNumber()) return {};
    out.push_back(static_cast<float>(item.GetDouble()));
  }
  return out;
}

}  // namespace

StoryAutoScript StoryAutoScript::parse(const std::string& text) {
  StoryAutoScript script;
  if (text.empty()) return script;
  rapidjson::Document check;
  check.Parse<kParseFlags>(text.c_str(), text.size());
  if (check.HasParseError() || !check.IsObject()) return script;
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  rapidjson::Document document;
  document.ParseInsitu<kParseFlags>(buffer.data());
  if (document.HasParseError() || !document.IsObject()) return script;

  std::vector<float> t = numbers(document, "touch");
  for (size_t i = 0; i + 3 <= t.size(); i += 3) script.taps.push_back({t[i], t[i + 1], t[i + 2]});
  std::vector<float> d = numbers(document, "drag");
  for (size_t i = 0; i + 6 <= d.size(); i += 6) script.drags.push_back({d[i], d[i + 1], d[i + 2], d[i + 3], d[i + 4], d[i + 5]});
  auto next = document.FindMember("next");
  if (next != document.MemberEnd() && next->value.IsNumber()) {
    script.hasNext = true;
    script.next = static_cast<float>(next->value.GetDouble());
  }
  return script;
}

StoryAutoScript StoryAutoScript::load(const std::string& path) {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  return files.isFileExist(path) ? parse(files.getStringFromFile(path)) : StoryAutoScript();
}
