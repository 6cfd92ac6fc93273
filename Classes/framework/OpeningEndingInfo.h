#pragma once
#include <cstddef>
#include <string>

#include "engine/base/Types.h"

// Where a face sits on the opening or ending picture.
struct FacePlacement {
  engine::Vec2 position;  // y counted from the bottom
  int width = 0;          // negative mirrors the face
  int rotation = 0;       // degrees
  int faceIndex = -1;     // -1: no face
};

// A face picture laid out by its placement.
struct FacePose {
  engine::Vec2 position;
  float scaleX = 1;
  float scaleY = 1;
  float rotation = 0;
};

// A job's texts file "%sstrings.json": the opening and ending texts and three faces.
struct OpeningEndingInfo {
  std::string opText;
  std::string edText;
  FacePlacement opVal;
  FacePlacement opSubVal;
  FacePlacement edVal;

  // Far above a real file (two sentences and three placements, some hundred bytes): a
  // larger file reads as missing.
  static constexpr std::size_t kMaxFileBytes = 1u << 20;

  // A file that is missing or does not parse gives empty texts and no faces; a placement
  // that is not five numbers gives no face. The file counts y from the top.
  static OpeningEndingInfo read(const std::string& file, float visibleHeight);
  static OpeningEndingInfo parse(const std::string& json, float visibleHeight);
};

// The face scaled to the placement's width (from the picture's own width) and, for the
// first five pictures, pushed along its downward axis by its last byte so it sits on the
// neck. pictureWidth must be above 0.
FacePose facePose(const FacePlacement& placement, float pictureWidth, int lastByte);
