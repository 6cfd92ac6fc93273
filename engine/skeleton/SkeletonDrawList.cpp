/*
 * Turns a posed skeleton into textured quads and hands them to the renderer. Building walks the
 * slots in draw order and appends four vertices and six indices per visible region, opening a new
 * batch when the texture, blend or filter changes. Drawing replays the stored batches, so it shows
 * the pose of the last build.
 */
#include "engine/skeleton/SkeletonDrawList.h"

#include <algorithm>

#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

namespace {

// Clamps first, so a tint above 1 cannot wrap; adding 0.5 rounds to nearest: 0.5 gives 128.
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Premultiplied pictures: additive slots add their colour as it is.
const BlendFunc kAdditive{BlendFunc::Factor::ONE, BlendFunc::Factor::ONE};

// Corner order of a region attachment (BR, BL, TL, TR) to that of a drawn quad.
constexpr int kCornerOf[4] = {1, 0, 2, 3};

}  // namespace

void SkeletonDrawList::build(const Skeleton& skeleton, const AffineTransform& toWorld, const Color4F& tint) {
  _vertices.clear();
  _indices.clear();
  _batches.clear();
  for (const Slot* slot : skeleton.getDrawOrder()) {
    const Attachment* a = slot->getAttachment();
    if (!a || a->getType() != Attachment::Type::Region) continue;
    const auto* region = static_cast<const RegionAttachment*>(a);
    Texture2D* texture = region->getTexture();
    if (!texture) continue;
    const Color4F& sc = slot->color;
    const Color4F& ac = region->color;
    float alpha = sc.a * ac.a * tint.a;
    // The skips come before the batch check, so a hidden slot does not split a run.
    if (alpha <= 0) continue;
    const Color4B color(channel(sc.r * ac.r * tint.r), channel(sc.g * ac.g * tint.g),
                        channel(sc.b * ac.b * tint.b), channel(alpha));
    const BlendFunc blend =
        slot->getData().blend == SlotBlend::Additive ? kAdditive : BlendFunc::ALPHA_PREMULTIPLIED;

    // Indices are 16 bits: a batch at 65532 vertices takes one more quad, whose last index is
    // 65535, and then is full.
    if (_batches.empty() || _batches.back().texture != texture || _batches.back().blend != blend ||
        _batches.back().linearFilter != region->isLinearFilter() || _batches.back().vertexCount + 4 > 65536) {
      Batch b;
      b.texture = texture;
      b.blend = blend;
      b.linearFilter = region->isLinearFilter();
      b.firstIndex = _indices.size();
      b.firstVertex = _vertices.size();
      _batches.push_back(b);
    }
    Batch& batch = _batches.back();

    float world[8];
    region->computeWorldVertices(slot->getBone(), world);
    const float* uvs = region->getUVs();
    Vertex quad[4];
    for (int i = 0; i < 4; ++i) {
      Vertex& v = quad[kCornerOf[i]];
      v.pos = toWorld.apply(Vec2(world[2 * i], world[2 * i + 1]));
      v.uv = Vec2(uvs[2 * i], uvs[2 * i + 1]);
      v.color = color;
    }
    // Counted within the batch: its third quad has base 8 and indices 8, 9, 10, 10, 9, 11.
    const auto base = static_cast<uint16_t>(batch.vertexCount);
    _vertices.insert(_vertices.end(), quad, quad + 4);
    for (uint16_t k : {0, 1, 2, 2, 1, 3}) _indices.push_back(static_cast<uint16_t>(base + k));
    batch.vertexCount += 4;
    batch.indexCount += 6;
  }
}

// A batch is opened just before its first quad is added, so none is empty and both element
// addresses exist.
void SkeletonDrawList::draw(Renderer* renderer) const {
  if (!renderer) return;
  for (const Batch& b : _batches)
    renderer->drawTriangles(b.texture, &_vertices[b.firstVertex], b.vertexCount, &_indices[b.firstIndex],
                            b.indexCount, b.blend, b.linearFilter);
}

}  // namespace engine
