#pragma once
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D;
class Bone;
struct AtlasRegion;

class Attachment {
 public:
  enum class Type { Region };
  explicit Attachment(std::string name) : _name(std::move(name)) {}
  virtual ~Attachment() = default;
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  const std::string& getName() const { return _name; }
  virtual Type getType() const = 0;

 private:
  std::string _name;
};

// A picture on a bone: a quad placed by its own offset, rotation, scale and size.
// The four corners are kept in this order: bottom-right, bottom-left, top-left,
// top-right (of the picture as it is meant to be seen), two floats each.
class RegionAttachment : public Attachment {
 public:
  explicit RegionAttachment(std::string name);
  ~RegionAttachment() override;
  Type getType() const override { return Type::Region; }

  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Color4F color{1, 1, 1, 1};
  std::string path;  // the atlas region's name

  // Takes the region's page texture, its UVs and its trimming; then updateOffset().
  void setRegion(const AtlasRegion& region);
  // Recomputes the corners from the placement fields and the region trimming.
  void updateOffset();

  // The whole texture covers the quad.
  void setTexture(Texture2D* texture);
  // A sub-rectangle of the texture (v = 0 at its top row) covers the quad.
  void setTexture(Texture2D* texture, float u0, float v0, float u1, float v1);
  // Corner UVs in the corner order above.
  void setUVs(const float uvs[8]);
  Texture2D* getTexture() const { return _texture.get(); }
  const float* getUVs() const { return _uvs; }
  bool isLinearFilter() const { return _linearFilter; }

  // Corners in skeleton space, under the bone's world transform.
  void computeWorldVertices(const Bone& bone, float out[8]) const;
  const float* getOffset() const { return _offset; }

 private:
  RefPtr<Texture2D> _texture;
  bool _linearFilter = true;
  float _uvs[8] = {1, 1, 0, 1, 0, 0, 1, 0};
  float _offset[8] = {};
  // Trimmed part of the original picture: offset and size, and the original size.
  float _regionOffsetX = 0, _regionOffsetY = 0, _regionWidth = 0, _regionHeight = 0;
  float _regionOriginalWidth = 0, _regionOriginalHeight = 0;
};

}  // namespace engine
