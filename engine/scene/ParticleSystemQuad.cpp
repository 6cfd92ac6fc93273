/*
 * Draws a particle system as textured quads in world space. Each frame draw() turns every live
 * particle into four vertices, already rotated, tinted and transformed, and sends them to the
 * renderer in batches that share one index list. The index list depends only on quad numbers, so
 * it outlives the frame and just grows. A round dot, made on first use and shared by all systems,
 * stands in when no texture is set.
 */
#include "engine/scene/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// Quads per draw call, so every index fits in 16 bits.
constexpr size_t kQuadsPerBatch = 65536 / 4;

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Clamped before the cast, which would otherwise wrap out-of-range colours; 0.5 gives 127.5,
// rounded to 128.
uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.f)); }

}  // namespace

ParticleSystemQuad* ParticleSystemQuad::create() { return createWithTotal<ParticleSystemQuad>(kDefaultTotalParticles); }

ParticleSystemQuad* ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
  return createWithTotal<ParticleSystemQuad>(numberOfParticles);
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles) {
  if (!ParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
  // Set here so that a system has a texture before anyone calls setTexture.
  _texture = getDefaultTexture();
  return true;
}

Texture2D* ParticleSystemQuad::getDefaultTexture() {
  // Built on the first call and held by this static, so callers get a borrowed pointer and must
  // not release it.
  static RefPtr<Texture2D> dot = [] {
    constexpr int kSide = 32;
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        // Pixel centres mapped to -1 .. 1: x = 0 gives -0.96875 and x = 31 gives 0.96875, so the
        // dot is symmetrical.
        float dx = (x + 0.5f) / (kSide / 2.f) - 1.f, dy = (y + 0.5f) / (kSide / 2.f) - 1.f;
        float edge = clamp01(1.f - std::sqrt(dx * dx + dy * dy));
        uint8_t a = toByte(edge * edge * (3.f - 2.f * edge));  // soft falloff to the rim
        uint8_t* px = &pixels[(y * kSide + x) * 4];
        px[0] = px[1] = px[2] = px[3] = a;  // white, premultiplied
      }
    }
    RefPtr<Texture2D> texture = Texture2D::create();
    texture->initWithData(pixels.data(), pixels.size(), kSide, kSide);
    texture->setPath("<particle dot>");
    return texture;
  }();
  return dot.get();
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
  _texture = texture ? texture : getDefaultTexture();
}

// The pixels are premultiplied, so adding light is ONE, ONE.
void ParticleSystemQuad::setBlendAdditive(bool additive) {
  _blend = additive ? BlendFunc{BlendFunc::Factor::ONE, BlendFunc::Factor::ONE}
                    : BlendFunc::ALPHA_PREMULTIPLIED;
}

// Looks at the destination factor only, so a blend given to setBlendFunc with dst ONE counts as
// additive whatever its source factor.
bool ParticleSystemQuad::isBlendAdditive() const { return _blend.dst == BlendFunc::Factor::ONE; }

void ParticleSystemQuad::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (_particles.empty() || !renderer) return;
  const Vec2 anchorNow = anchorPosition();
  const float opacity = getDisplayedOpacity() / 255.f;
  const Color3B tint = getDisplayedColor();

  _vertices.resize(_particles.size() * 4);
  for (size_t i = 0; i < _particles.size(); ++i) {
    const Particle& p = _particles[i];
    Vec2 centre = p.pos + driftCorrection(p, anchorNow);
    float half = p.size / 2;
    float rad = degreesToRadians(p.rotation);
    float c = std::cos(rad), s = std::sin(rad);
    // Clockwise spin: (x, y) -> (x c + y s, -x s + y c).
    const Vec2 corners[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
    // Same corner order as above; v is 1 at the bottom because texture row 0 is the top.
    static const Vec2 kUv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    // Node opacity scales alpha alone; the colour channels carry only the tint.
    Color4B color(toByte(p.color.r * tint.r / 255.f), toByte(p.color.g * tint.g / 255.f),
                  toByte(p.color.b * tint.b / 255.f), toByte(p.color.a * opacity));
    for (int k = 0; k < 4; ++k) {
      Vec2 local(centre.x + corners[k].x * c + corners[k].y * s,
                 centre.y - corners[k].x * s + corners[k].y * c);
      Vertex& v = _vertices[i * 4 + k];
      v.pos = nodeToWorld.apply(local);
      v.uv = kUv[k];
      v.color = color;
    }
  }

  size_t quads = std::min(_particles.size(), kQuadsPerBatch);
  // Grows only. A smaller particle count later uses the front part of the list, which is still
  // right for it.
  if (_indices.size() < quads * 6) {
    _indices.resize(quads * 6);
    for (size_t q = 0; q < quads; ++q) {
      // The last quad of a full batch starts at 16383 * 4 = 65532, so its highest index is 65535,
      // the 16-bit limit.
      uint16_t base = static_cast<uint16_t>(q * 4);
      const uint16_t quad[6] = {base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                                static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1),
                                static_cast<uint16_t>(base + 3)};
      std::copy(quad, quad + 6, &_indices[q * 6]);
    }
  }
  // Indices count from the vertex pointer passed in, so each batch reuses them from 0: 20000
  // particles go out as 16384 and then 3616.
  for (size_t first = 0; first < _particles.size(); first += kQuadsPerBatch) {
    size_t n = std::min(kQuadsPerBatch, _particles.size() - first);
    renderer->drawTriangles(_texture.get(), &_vertices[first * 4], n * 4, _indices.data(), n * 6,
                            _blend, true);
  }
}

}  // namespace engine
