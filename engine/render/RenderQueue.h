#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/Canvas.h"

namespace engine {

// Draw commands in the order a visit of the scene produces them, executed later on a canvas
// band by band. clear() keeps the storage, so refilling it every frame allocates nothing
// once it has grown.
class RenderQueue {
 public:
  enum class CommandType : uint8_t {
    Triangles,
    PushClip,
    PopClip,
    BeginStencilWrite,
    BeginStencilTest,
    EndStencil,
    Callback,
  };
  // Runs on the executing thread once every command before it has been drawn.
  using Callback = std::function<void(Canvas& canvas)>;

  struct Command {
    CommandType type = CommandType::Triangles;
    bool textured = false;
    TextureView texture;
    BlendFunc blend;
    Sampling sampling = Sampling::Bilinear;
    uint32_t firstIndex = 0, indexCount = 0;  // into indices(), which point into vertices()
    ClipRect clip;
    float alphaThreshold = 0;
    bool inverted = false;
    uint32_t callback = 0;
    std::shared_ptr<const void> keepAlive;
  };

  // Copies the vertices and indices (indices nullptr: three vertices at a time). A draw with
  // the same texture, owner, blend and sampling as the command before it joins that command.
  // keepAlive is held until clear(), so the pixels outlive the command; without one the
  // caller keeps them alive until execute() has returned. A bad view or index is logged
  // and the draw dropped.
  void addTriangles(const TextureView* texture, const CanvasVertex* vertices, size_t vertexCount,
                    const uint32_t* indices, size_t indexCount,
                    BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED,
                    Sampling sampling = Sampling::Bilinear,
                    std::shared_ptr<const void> keepAlive = nullptr);
  // Corners in order around the quad.
  void addQuad(const TextureView* texture, const CanvasVertex (&corners)[4],
               BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED, Sampling sampling = Sampling::Bilinear,
               std::shared_ptr<const void> keepAlive = nullptr);

  void pushClip(const ClipRect& rect);
  void popClip();
  void beginStencilWrite(float alphaThreshold);
  void beginStencilTest(bool inverted);
  void endStencil();
  void addCallback(Callback callback);

  void execute(Canvas& canvas) const { canvas.execute(*this); }
  void clear();

  bool empty() const { return _commands.empty(); }
  size_t size() const { return _commands.size(); }
  const std::vector<Command>& commands() const { return _commands; }
  const std::vector<CanvasVertex>& vertices() const { return _vertices; }
  const std::vector<uint32_t>& indices() const { return _indices; }
  const Callback& callback(size_t i) const { return _callbacks[i]; }

 private:
  Command& push(CommandType type);

  std::vector<Command> _commands;
  std::vector<CanvasVertex> _vertices;
  std::vector<uint32_t> _indices;
  std::vector<Callback> _callbacks;
};

}  // namespace engine
