/*
 * Reads the opening and ending texts and face placements from a JSON file and turns a placement
 * into the pose of a face picture. read loads the file and hands its content to parse, which fills
 * each member on its own, so one bad entry leaves the others intact. A missing file or unparsable
 * content is logged and gives a default result. facePose works later, on one placement and its
 * picture's data.
 */
#include "framework/OpeningEndingInfo.h"

#include <cmath>
#include <limits>

#include <rapidjson/document.h>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Pictures from this index on carry no neck offset.
constexpr int kFirstUnshiftedFace = 5;

std::string textMember(const rapidjson::Value& object, const char* key) {
  auto it = object.FindMember(key);
  if (it == object.MemberEnd() || !it->value.IsString()) return "";
  return std::string(it->value.GetString(), it->value.GetStringLength());
}

// A number that fits an int once its fraction is cut; false for anything else.
bool wholeNumber(const rapidjson::Value& value, int& out) {
  if (!value.IsNumber()) return false;
  double d = value.GetDouble();
  // The cut goes toward zero, so the limits lie one beyond the int range and are excluded:
  // 2147483647.9 passes and becomes 2147483647, 2147483648 fails. Casting a value outside them
  // would be undefined.
  if (!std::isfinite(d) || d <= static_cast<double>(std::numeric_limits<int>::min()) - 1 ||
      d >= static_cast<double>(std::numeric_limits<int>::max()) + 1)
    return false;
  out = static_cast<int>(d);
  return true;
}

bool realNumber(const rapidjson::Value& value, float& out) {
  if (!value.IsNumber()) return false;
  double d = value.GetDouble();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

FacePlacement placementMember(const rapidjson::Value& object, const char* key, float visibleHeight) {
  FacePlacement placement;
  auto it = object.FindMember(key);
  if (it == object.MemberEnd()) return placement;
  const rapidjson::Value& values = it->value;
  // Filled apart from the default placement, so a failure at a later element never returns a
  // half-read one.
  FacePlacement read;
  float x = 0, y = 0;
  // The size test comes first because the elements are indexed after it; elements past the fifth
  // are ignored.
  bool ok = values.IsArray() && values.Size() >= 5 && realNumber(values[0], x) && realNumber(values[1], y) &&
            wholeNumber(values[2], read.width) && wholeNumber(values[3], read.rotation) &&
            wholeNumber(values[4], read.faceIndex);
  if (!ok) {
    engine::log("OpeningEndingInfo: \"%s\" is not five numbers; no face", key);
    return placement;
  }
  // Flips y from top-down to bottom-up: with a visible height of 640, y 100 becomes 540.
  read.position = engine::Vec2(x, visibleHeight - y);
  return read;
}

}  // namespace

OpeningEndingInfo OpeningEndingInfo::read(const std::string& file, float visibleHeight) {
  engine::FileUtils& files = engine::FileUtils::getInstance();
  if (!files.isFileExist(file)) {
    engine::log("OpeningEndingInfo: no file %s", file.c_str());
    return OpeningEndingInfo();
  }
  return parse(files.getStringFromFile(file, kMaxFileBytes), visibleHeight);
}

OpeningEndingInfo OpeningEndingInfo::parse(const std::string& json, float visibleHeight) {
  OpeningEndingInfo info;
  rapidjson::Document document;
  if (!engine::parseJson(document, json) || !document.IsObject()) {
    engine::log("OpeningEndingInfo: the texts file does not parse");
    return info;
  }
  info.opText = textMember(document, "opText");
  info.edText = textMember(document, "edText");
  info.opVal = placementMember(document, "opVal", visibleHeight);
  info.opSubVal = placementMember(document, "opSubVal", visibleHeight);
  info.edVal = placementMember(document, "edVal", visibleHeight);
  return info;
}

FacePose facePose(const FacePlacement& placement, float pictureWidth, int lastByte) {
  FacePose pose;
  pose.rotation = static_cast<float>(placement.rotation);
  float w = static_cast<float>(placement.width);
  pose.scaleX = w / pictureWidth;
  // A negative width mirrors the picture sideways only, so the height scale stays positive.
  // pictureWidth must not be 0.
  pose.scaleY = w < 0 ? -w / pictureWidth : w / pictureWidth;
  pose.position = placement.position;
  if (placement.faceIndex < kFirstUnshiftedFace) {
    // The shift points down the picture and turns with it. Width 128 on a 256 wide picture scales
    // by 0.5, so a last byte of 20 shifts by 10: straight down at rotation 0, to the left at 90.
    float angle = (270.0f - static_cast<float>(placement.rotation)) * kDegreesToRadians;
    float shift = pose.scaleX * static_cast<float>(lastByte);
    pose.position.x += shift * std::cos(angle);
    pose.position.y += shift * std::sin(angle);
  }
  return pose;
}
