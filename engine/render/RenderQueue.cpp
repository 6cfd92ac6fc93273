/*
 * Records draws as a flat list of commands over shared vertex and index arrays. Triangle draws are
 * checked, rebased onto those arrays and, when their state matches, folded into the command before
 * them; clip, stencil and callback calls append a command of their own and so keep their place
 * among the draws. Nothing is drawn here. clear() empties the four lists together, because
 * commands refer to the other lists by position.
 */
#include "engine/render/RenderQueue.h"

#include <limits>

#include "engine/base/Log.h"
#include "engine/render/CanvasRaster.h"

namespace engine {

RenderQueue::Command& RenderQueue::push(CommandType type) {
  _commands.emplace_back();
  _commands.back().type = type;
  return _commands.back();
}

void RenderQueue::addTriangles(const TextureView* texture, const CanvasVertex* vertices,
                               size_t vertexCount, const uint32_t* indices, size_t indexCount,
                               BlendFunc blend, Sampling sampling,
                               std::shared_ptr<const void> keepAlive) {
  // Without an index list the vertices are taken in order, one index each. Seven vertices give an
  // indexCount of 7, cut to 6 below, so an incomplete last triangle is not drawn.
  if (!indices) indexCount = vertexCount;
  if (!raster::checkDraw("render queue", texture, vertices, vertexCount, indices, indexCount))
    return;
  indexCount -= indexCount % 3;
  if (indexCount == 0) return;
  if (_vertices.size() + vertexCount > std::numeric_limits<uint32_t>::max() ||
      _indices.size() + indexCount > std::numeric_limits<uint32_t>::max()) {
    log("render queue: too many vertices in one frame; draw dropped");
    return;
  }

  // Both offsets are taken before the arrays grow. With 100 vertices already queued, a draw's
  // indices 0, 1, 2 are stored as 100, 101, 102.
  const uint32_t base = uint32_t(_vertices.size());
  const uint32_t first = uint32_t(_indices.size());
  _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
  for (size_t i = 0; i < indexCount; ++i) _indices.push_back(base + (indices ? indices[i] : uint32_t(i)));

  // Joining looks no further back than the last command, so a draw cannot slip past a clip,
  // stencil or callback. The owner must match too: a joined draw's own handle is not stored.
  if (!_commands.empty()) {
    Command& last = _commands.back();
    bool same = last.type == CommandType::Triangles && last.textured == (texture != nullptr) &&
                last.blend == blend && last.sampling == sampling &&
                last.keepAlive.get() == keepAlive.get() &&
                (!texture || (last.texture.pixels == texture->pixels &&
                              last.texture.width == texture->width &&
                              last.texture.height == texture->height &&
                              last.texture.rowBytes() == texture->rowBytes()));
    if (same && last.firstIndex + last.indexCount == first) {
      last.indexCount += uint32_t(indexCount);
      return;
    }
  }
  Command& c = push(CommandType::Triangles);
  c.textured = texture != nullptr;
  if (texture) c.texture = *texture;
  c.blend = blend;
  c.sampling = sampling;
  c.firstIndex = first;
  c.indexCount = uint32_t(indexCount);
  c.keepAlive = std::move(keepAlive);
}

void RenderQueue::addQuad(const TextureView* texture, const CanvasVertex (&corners)[4],
                          BlendFunc blend, Sampling sampling,
                          std::shared_ptr<const void> keepAlive) {
  static const uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  addTriangles(texture, corners, 4, kQuad, 6, blend, sampling, std::move(keepAlive));
}

void RenderQueue::pushClip(const ClipRect& rect) { push(CommandType::PushClip).clip = rect; }

void RenderQueue::popClip() { push(CommandType::PopClip); }

void RenderQueue::beginStencilWrite(float alphaThreshold) {
  push(CommandType::BeginStencilWrite).alphaThreshold = alphaThreshold;
}

void RenderQueue::beginStencilTest(bool inverted) {
  push(CommandType::BeginStencilTest).inverted = inverted;
}

void RenderQueue::endStencil() { push(CommandType::EndStencil); }

void RenderQueue::addCallback(Callback callback) {
  if (!callback) return;
  // The slot is the list's size before the callback is added, so the first one gets 0.
  push(CommandType::Callback).callback = uint32_t(_callbacks.size());
  _callbacks.push_back(std::move(callback));
}

void RenderQueue::clear() {
  _commands.clear();
  _vertices.clear();
  _indices.clear();
  _callbacks.clear();
}

}  // namespace engine
