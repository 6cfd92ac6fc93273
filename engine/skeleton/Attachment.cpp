/*
 * Turns an atlas region or a plain texture into a textured quad attached to a bone. setRegion()
 * stores the texture coordinates and trim sizes, updateOffset() bakes size, trim, scale, rotation
 * and position into four corners in bone space, and computeWorldVertices() only carries those
 * corners through the bone. Corners and texture coordinates share one order: bottom right, bottom
 * left, top left, top right.
 */
#include "engine/skeleton/Attachment.h"

#include <cmath>

#include "engine/render/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

RegionAttachment::RegionAttachment(std::string name) : Attachment(std::move(name)) {}
RegionAttachment::~RegionAttachment() = default;

void RegionAttachment::setRegion(const AtlasRegion& region) {
  _texture = region.page ? region.page->texture.get() : nullptr;
  _linearFilter = region.page ? region.page->linearFilter : true;
  float u = region.u, v = region.v, u2 = region.u2, v2 = region.v2;
  if (region.rotate) {
    // Packed turned a quarter counter-clockwise: the picture's top runs up the left edge.
    const float uvs[8] = {u2, v, u2, v2, u, v2, u, v};
    setUVs(uvs);
  } else {
    // v2 goes with the bottom corners because v grows downwards on the page.
    const float uvs[8] = {u2, v2, u, v2, u, v, u2, v};
    setUVs(uvs);
  }
  _regionOffsetX = static_cast<float>(region.offsetX);
  _regionOffsetY = static_cast<float>(region.offsetY);
  _regionWidth = static_cast<float>(region.width);
  _regionHeight = static_cast<float>(region.height);
  _regionOriginalWidth = static_cast<float>(region.originalWidth);
  _regionOriginalHeight = static_cast<float>(region.originalHeight);
  updateOffset();
}

// Must run again after a change to position, size, scale or rotation, since drawing reads only the
// baked corners. For a width of 100 and an original 50 wide, trimmed to 40 at offset 5, kx is 2
// and the quad runs from 10 to 90, or -40 to 40 around the centre.
void RegionAttachment::updateOffset() {
  // Without a region (or an untrimmed one) the quad is the attachment's own rectangle.
  float kx = 1, ky = 1, left = 0, bottom = 0, right = width, top = height;
  if (_regionOriginalWidth > 0 && _regionOriginalHeight > 0) {
    kx = width / _regionOriginalWidth;
    ky = height / _regionOriginalHeight;
    left = _regionOffsetX * kx;
    bottom = _regionOffsetY * ky;
    right = left + _regionWidth * kx;
    top = bottom + _regionHeight * ky;
  }
  float x1 = (left - width / 2) * scaleX, y1 = (bottom - height / 2) * scaleY;
  float x2 = (right - width / 2) * scaleX, y2 = (top - height / 2) * scaleY;
  float r = degreesToRadians(rotation);
  float cs = std::cos(r), sn = std::sin(r);
  auto put = [&](int i, float lx, float ly) {
    _offset[2 * i] = lx * cs - ly * sn + x;
    _offset[2 * i + 1] = lx * sn + ly * cs + y;
  };
  put(0, x2, y1);
  put(1, x1, y1);
  put(2, x1, y2);
  put(3, x2, y2);
}

void RegionAttachment::setTexture(Texture2D* texture) { setTexture(texture, 0, 0, 1, 1); }

// Leaves the corners and any trim from an earlier region as they are.
void RegionAttachment::setTexture(Texture2D* texture, float u0, float v0, float u1, float v1) {
  _texture = texture;
  const float uvs[8] = {u1, v1, u0, v1, u0, v0, u1, v0};
  setUVs(uvs);
}

void RegionAttachment::setUVs(const float uvs[8]) {
  for (int i = 0; i < 8; ++i) _uvs[i] = uvs[i];
}

void RegionAttachment::computeWorldVertices(const Bone& bone, float out[8]) const {
  for (int i = 0; i < 4; ++i) {
    Vec2 p = bone.localToWorld({_offset[2 * i], _offset[2 * i + 1]});
    out[2 * i] = p.x;
    out[2 * i + 1] = p.y;
  }
}

}  // namespace engine
