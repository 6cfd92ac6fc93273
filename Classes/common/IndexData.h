#pragma once
#include <string>

// One face record: a face set "face%d_%d.png" (id, picture) and who wears it.
struct IndexData {
  int id = 0;  // face set; -1 reads as 0
  int weight = 0;
  std::string name;
  std::string body;
  int grade = 0;
  bool visible = false;
  // Per face picture, the signed last byte of its file: where the game lays it on a body.
  float faceOffsets[5] = {};
};

// Heavier records first.
bool sortFunc(IndexData* a, IndexData* b);
