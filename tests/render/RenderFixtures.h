#pragma once
// Quads, small textures, PNG read-back and log capture for the render tests.
#include "support/LogCapture.h"
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace render_test {

using engine::Color4B;

// Corners bottom-left, bottom-right, top-left, top-right, the whole texture over them.
inline std::array<engine::Vertex, 4> quad(const engine::Rect& r, Color4B colour = Color4B(255, 255, 255, 255)) {
  std::array<engine::Vertex, 4> q;
  q[0] = {engine::Vec2(r.getMinX(), r.getMinY()), engine::Vec2(0, 1), colour};
  q[1] = {engine::Vec2(r.getMaxX(), r.getMinY()), engine::Vec2(1, 1), colour};
  q[2] = {engine::Vec2(r.getMinX(), r.getMaxY()), engine::Vec2(0, 0), colour};
  q[3] = {engine::Vec2(r.getMaxX(), r.getMaxY()), engine::Vec2(1, 0), colour};
  return q;
}

// Opaque or premultiplied texels, top row first.
inline engine::RefPtr<engine::Texture2D> texture(int w, int h, std::initializer_list<Color4B> texels) {
  std::vector<uint8_t> bytes(texels.size() * 4);
  size_t at = 0;
  for (const Color4B& c : texels) {
    bytes[at++] = c.r;
    bytes[at++] = c.g;
    bytes[at++] = c.b;
    bytes[at++] = c.a;
  }
  engine::RefPtr<engine::Texture2D> tex(new engine::Texture2D());
  tex->release();  // the RefPtr is the only owner
  tex->initWithData(bytes.data(), bytes.size(), w, h);
  return tex;
}

// One colour all over.
inline engine::RefPtr<engine::Texture2D> solidTexture(int w, int h, Color4B premultiplied) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < w * h; ++i)
    bytes.insert(bytes.end(), {premultiplied.r, premultiplied.g, premultiplied.b, premultiplied.a});
  engine::RefPtr<engine::Texture2D> tex(new engine::Texture2D());
  tex->release();
  tex->initWithData(bytes.data(), bytes.size(), w, h);
  return tex;
}

inline std::string str(Color4B c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
         std::to_string(c.a) + ")";
}

// The pixels of a PNG as written (straight alpha), row 0 at the top; empty when the file
// is not a PNG of that size.
inline std::vector<Color4B> readPng(const std::string& path, int w, int h) {
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> loaded(IMG_Load(path.c_str()), SDL_FreeSurface);
  if (!loaded || loaded->w != w || loaded->h != h) return {};
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
      SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
  if (!rgba) return {};
  std::vector<Color4B> out;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
    for (int x = 0; x < w; ++x) out.emplace_back(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
  }
  return out;
}

using engine_test::LogCapture;

}  // namespace render_test
