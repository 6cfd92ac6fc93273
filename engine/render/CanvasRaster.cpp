/*
 * Turns triangle lists into primitives and fills those primitives row by row into a premultiplied
 * 32-bit frame buffer or a stencil buffer. appendTriangles folds suitable pairs of triangles into
 * rectangles and sets up the rest singly, clipping each to a pixel box; it reads vertices without
 * bounds checks, so checkDraw has to accept the draw first. rasterize then cuts a primitive to a
 * range of rows and picks a filler. The sampling fillers build one row of source pixels in
 * per-thread scratch memory and hand it to output, which marks the stencil or blends into the
 * colour buffer.
 */
#include "engine/render/CanvasRaster.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Log.h"

// Shifts such as s >> 24 for alpha, and texture rows read through a uint32_t pointer, both depend
// on this byte order.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "pixels are handled as words with red in the low byte");

namespace engine {
namespace raster {
namespace {

// Past this a coordinate is a bug upstream; skipping it keeps float-to-int conversions defined.
constexpr float kMaxCoord = 1.0e7f;
// Selects bytes 0 and 2 of a pixel, or bytes 1 and 3 after a shift by 8, leaving each channel
// eight spare bits above it for a product or a carry.
constexpr uint32_t kLanes = 0x00FF00FFu;

// Rounded a * b / 255 without a division, for a and b in 0..255. With 128 and 128, t is 16512, and
// (16512 + 64) >> 8 gives 64, where the true quotient is 64.25.
inline uint32_t mulDiv255(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// Every channel times k / 255, rounded; two channels per multiply.
inline uint32_t scale(uint32_t p, uint32_t k) {
  // A lane reaches at most 255 * 255 + 128 = 65153, which fits its 16 bits, so red cannot carry
  // into blue.
  uint32_t rb = (p & kLanes) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
  uint32_t ag = ((p >> 8) & kLanes) * k + 0x00800080u;
  // The result of each lane sits in its high byte, which is already where green and alpha belong,
  // so masking replaces a shift down and back up.
  ag = (ag + ((ag >> 8) & kLanes)) & ~kLanes;
  return rb | ag;
}

// A channel of 255 in c leaves that channel of p unchanged, and 0 clears it. Each product is at
// most 255, so the shifted parts can be joined with OR.
inline uint32_t modulate(uint32_t p, uint32_t c) {
  return mulDiv255(p & 255, c & 255) | mulDiv255((p >> 8) & 255, (c >> 8) & 255) << 8 |
         mulDiv255((p >> 16) & 255, (c >> 16) & 255) << 16 | mulDiv255(p >> 24, c >> 24) << 24;
}

// a + (b - a) * w / 256, w in 0..255.
inline uint32_t lerp(uint32_t a, uint32_t b, uint32_t w) {
  // The weights add up to 256, so a lane peaks at 255 * 256 = 65280 and stays within 16 bits. The
  // result is truncated: from 0 to 255 with w = 128 it is 127.
  uint32_t iw = 256 - w;
  uint32_t rb = (((a & kLanes) * iw + (b & kLanes) * w) >> 8) & kLanes;
  uint32_t ag = (((a >> 8) & kLanes) * iw + ((b >> 8) & kLanes) * w) & ~kLanes;
  return rb | ag;
}

// Per channel, clamped: textures whose colour exceeds their alpha must not spill over.
inline uint32_t addSaturate(uint32_t a, uint32_t b) {
  // A lane's sum needs nine bits, and bit 8 tells that it passed 255. Multiplying that bit by 0xFF
  // fills the lane: 200 + 100 = 300 sets it, and the channel becomes 255.
  uint32_t rb = (a & kLanes) + (b & kLanes);
  rb = (rb | (((rb >> 8) & 0x00010001u) * 0xFFu)) & kLanes;
  uint32_t ag = ((a >> 8) & kLanes) + ((b >> 8) & kLanes);
  ag = (ag | (((ag >> 8) & 0x00010001u) * 0xFFu)) & kLanes;
  return rb | ag << 8;
}

// s and d are the source and destination values of the one channel being blended, sa and da the
// two alphas. The result is a weight in 0..255 for mulDiv255.
inline uint32_t factor(BlendFunc::Factor f, uint32_t s, uint32_t sa, uint32_t d, uint32_t da) {
  switch (f) {
    case BlendFunc::Factor::ZERO: return 0;
    case BlendFunc::Factor::ONE: return 255;
    case BlendFunc::Factor::SRC_COLOR: return s;
    case BlendFunc::Factor::ONE_MINUS_SRC_COLOR: return 255 - s;
    case BlendFunc::Factor::SRC_ALPHA: return sa;
    case BlendFunc::Factor::ONE_MINUS_SRC_ALPHA: return 255 - sa;
    case BlendFunc::Factor::DST_COLOR: return d;
    case BlendFunc::Factor::ONE_MINUS_DST_COLOR: return 255 - d;
    case BlendFunc::Factor::DST_ALPHA: return da;
    case BlendFunc::Factor::ONE_MINUS_DST_ALPHA: return 255 - da;
  }
  // Reached only by a value that is none of the enumerators; the term then contributes nothing.
  return 0;
}

// The first three have shortcuts that give the whole pixel at once; Generic looks up its factors
// channel by channel.
enum class BlendKind { Over, Add, Erase, Generic };

BlendKind kindOf(BlendFunc f) {
  if (f == BlendFunc::ALPHA_PREMULTIPLIED) return BlendKind::Over;
  if (f == BlendFunc::ADDITIVE_PREMULTIPLIED) return BlendKind::Add;
  if (f == BlendFunc::ERASE) return BlendKind::Erase;
  return BlendKind::Generic;
}

// K is fixed at compile time, so the choice of formula costs nothing per pixel. Only the Generic
// branch reads f.
template <BlendKind K>
inline uint32_t blendPixel(uint32_t s, uint32_t d, BlendFunc f) {
  if (K == BlendKind::Over) {
    uint32_t sa = s >> 24;
    if (sa == 255) return s;
    // The whole word is tested, not just alpha: a source with zero alpha but some colour still
    // adds light to the destination.
    if (s == 0) return d;
    return addSaturate(s, scale(d, 255 - sa));
  } else if (K == BlendKind::Add) {
    return addSaturate(s, d);
  } else if (K == BlendKind::Erase) {
    uint32_t sa = s >> 24;
    return sa == 0 ? d : scale(d, 255 - sa);
  } else {
    // Both products are rounded on their own and their sum can reach 510, hence the clamp before
    // the channel is shifted into place.
    uint32_t sa = s >> 24, da = d >> 24, out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
      uint32_t c = mulDiv255(sc, factor(f.src, sc, sa, dc, da)) +
                   mulDiv255(dc, factor(f.dst, sc, sa, dc, da));
      out |= std::min<uint32_t>(c, 255) << shift;
    }
    return out;
  }
}

// A masked pixel is drawn when the stencil bits picked by required equal expected. With required 3
// and expected 1, a stencil byte of 5 passes, because bit 2 is ignored, and 3 fails. st is not
// read when Masked is false and may be null.
template <BlendKind K, bool Masked>
void blendSpan(uint32_t* d, const uint32_t* s, int n, const uint8_t* st, uint8_t required,
               uint8_t expected, BlendFunc f) {
  for (int i = 0; i < n; ++i) {
    if (Masked && (st[i] & required) != expected) continue;
    d[i] = blendPixel<K>(s[i], d[i], f);
  }
}

#if defined(__SSE2__)
// Four pixels at a time with the same arithmetic as blendPixel<Over>, so results do not
// depend on where a span starts.
void overSpan(uint32_t* d, const uint32_t* s, int n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi16(128);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // Four fully zero pixels leave the destination as it is, matching the s == 0 case of
    // blendPixel.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(src, zero)) == 0xFFFF) continue;
    // The mask has one bit per byte, and 0x8888 picks the alpha byte of each pixel. Four opaque
    // pixels are stored without reading the destination.
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(src, alpha), alpha)) & 0x8888) == 0x8888) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
      continue;
    }
    __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i slo = _mm_unpacklo_epi8(src, zero), shi = _mm_unpackhi_epi8(src, zero);
    // The shuffles copy each pixel's alpha over its four 16-bit channels, giving 255 - alpha as
    // the weight for every channel.
    __m128i ilo = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF));
    __m128i ihi = _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF));
    // The sum is at most 65153. That is past the signed 16-bit range but correct as an unsigned
    // value, so the shifts below have to be logical ones.
    __m128i tlo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), ilo), half);
    __m128i thi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), ihi), half);
    tlo = _mm_srli_epi16(_mm_add_epi16(tlo, _mm_srli_epi16(tlo, 8)), 8);
    thi = _mm_srli_epi16(_mm_add_epi16(thi, _mm_srli_epi16(thi, 8)), 8);
    // The unsigned saturating add clamps each byte at 255, as addSaturate does.
    __m128i out = _mm_adds_epu8(_mm_packus_epi16(tlo, thi), src);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
  // The last one to three pixels, or a whole span shorter than four.
  for (; i < n; ++i) d[i] = blendPixel<BlendKind::Over>(s[i], d[i], BlendFunc::ALPHA_PREMULTIPLIED);
}
#endif

// Picks the blend loop once per span, so the pixel loops carry no switch on the blend function.
template <bool Masked>
void blendSpanAny(uint32_t* d, const uint32_t* s, int n, const uint8_t* st, uint8_t required,
                  uint8_t expected, BlendFunc f) {
  switch (kindOf(f)) {
    case BlendKind::Over:
#if defined(__SSE2__)
      // overSpan knows nothing of the stencil, so only unmasked spans may take it.
      if (!Masked) return overSpan(d, s, n);
#endif
      return blendSpan<BlendKind::Over, Masked>(d, s, n, st, required, expected, f);
    case BlendKind::Add: return blendSpan<BlendKind::Add, Masked>(d, s, n, st, required, expected, f);
    case BlendKind::Erase: return blendSpan<BlendKind::Erase, Masked>(d, s, n, st, required, expected, f);
    case BlendKind::Generic:
      return blendSpan<BlendKind::Generic, Masked>(d, s, n, st, required, expected, f);
  }
}

// Writes n source pixels at (x, y) as the primitive's stencil state says.
void output(const Prim& p, const Target& t, int y, int x, const uint32_t* src, int n) {
  // Widened before multiplying, so that the offset is not computed in int.
  size_t at = size_t(y) * size_t(t.width) + size_t(x);
  switch (p.stencil) {
    case StencilMode::Write: {
      // The comparison is strict: with alphaRef 127, alpha 127 leaves no mark and 128 does. A
      // negative alphaRef marks every pixel of the span, even those with alpha 0. Bits are only
      // added here; the ClearStencilBit primitive removes them.
      uint8_t* st = t.stencil + at;
      // Enclosing levels need not limit the marks: every test checks them as well.
      for (int i = 0; i < n; ++i)
        if (int(src[i] >> 24) > p.alphaRef) st[i] |= p.stencilBit;
      return;
    }
    case StencilMode::Test:
      return blendSpanAny<true>(t.color + at, src, n, t.stencil + at, p.stencilRequired,
                                p.stencilExpected, p.blend);
    case StencilMode::Off:
      return blendSpanAny<false>(t.color + at, src, n, nullptr, 0, 0, p.blend);
  }
}

// in and out may be the same array, since each pixel is read before it is written.
void tintSpan(const Prim& p, const uint32_t* in, uint32_t* out, int n) {
  uint32_t c = p.color;
  uint32_t k = c & 255;
  // True when all four channels are equal, as in white at partial opacity (0x80808080). scale
  // rounds exactly as modulate does, so the cheaper path gives the same pixels.
  if (c == k * 0x01010101u) {
    for (int i = 0; i < n; ++i) out[i] = scale(in[i], k);
  } else {
    for (int i = 0; i < n; ++i) out[i] = modulate(in[i], c);
  }
}

// pitch is used as it stands, so the view has to come from basePrim, which replaces a pitch of 0
// by the real row size.
inline const uint32_t* texRow(const TextureView& t, int y) {
  return reinterpret_cast<const uint32_t*>(t.pixels + size_t(y) * size_t(t.pitch));
}

inline int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Texel holding coordinate f, clamped to the edge; NaN gives 0.
inline int nearestIndex(double f, int n) {
  // Written as a negation so that NaN takes this branch as well as negative values; neither
  // reaches the conversion to int.
  if (!(f >= 0)) return 0;
  if (f >= double(n)) return n - 1;
  return std::min(int(f), n - 1);
}

// The two texels around coordinate f (texel centres at i + 0.5) and the weight of the second.
inline void bilinearIndex(double f, int n, int& i0, int& i1, uint32_t& w) {
  // Shifts texel centres onto whole numbers. f = 2.25 becomes 1.75, so i is 1 and w is 0.75 * 256
  // = 192: a quarter of texel 1 and three quarters of texel 2.
  f -= 0.5;
  // Limits f before the conversion to int. At -1 both indices clamp to the first texel and at n
  // both clamp to the last, so the edge colour extends outwards. NaN counts as -1.
  if (!(f >= -1.0)) f = -1.0;
  else if (f > double(n)) f = double(n);
  int i = int(f + 1.0) - 1;  // floor for f >= -1
  w = std::min<uint32_t>(uint32_t((f - double(i)) * 256.0), 255);
  i0 = clampInt(i, 0, n - 1);
  i1 = clampInt(i + 1, 0, n - 1);
}

// Row buffers that grow to the widest primitive seen and are then reused. Old contents remain, so
// a filler has to write its n entries before reading them.
struct Scratch {
  std::vector<uint32_t> span;
  std::vector<int> col0, col1;
  std::vector<uint32_t> colWeight;
  std::vector<uint32_t> filtered[2];  // texture rows already filtered across
  void reserve(size_t n) {
    if (span.size() < n) {
      span.resize(n);
      col0.resize(n);
      col1.resize(n);
      colWeight.resize(n);
      filtered[0].resize(n);
      filtered[1].resize(n);
    }
  }
};

// One set per thread, so bands filled at the same time do not share buffers. The next primitive on
// the same thread overwrites what this one left.
Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// Removes one level's marks inside the primitive's box and leaves the bits of the other levels
// alone.
void clearStencilBit(const Prim& p, const Target& t, int r0, int r1) {
  uint8_t keep = uint8_t(~p.stencilBit);
  for (int y = r0; y < r1; ++y) {
    uint8_t* st = t.stencil + size_t(y) * size_t(t.width);
    for (int x = p.x0; x < p.x1; ++x) st[x] &= keep;
  }
}

// The row is filled once and reused for all rows, which works because output only reads its
// source.
void drawSolidRect(const Prim& p, const Target& t, int r0, int r1) {
  int n = p.x1 - p.x0;
  Scratch& s = scratch();
  s.reserve(size_t(n));
  std::fill(s.span.begin(), s.span.begin() + n, p.color);
  for (int y = r0; y < r1; ++y) output(p, t, y, p.x0, s.span.data(), n);
}

void drawCopyRect(const Prim& p, const Target& t, int r0, int r1) {
  int n = p.x1 - p.x0;
  Scratch& s = scratch();
  s.reserve(size_t(n));
  for (int y = r0; y < r1; ++y) {
    // dx and dy lead from a canvas pixel to its texel. tryRect chose this kind only when the whole
    // source box lies inside the texture, so no clamping is needed. Without a tint, output reads
    // straight from texture memory.
    const uint32_t* src = texRow(p.tex, y + p.dy) + (p.x0 + p.dx);
    if (!p.tintNone) {
      tintSpan(p, src, s.span.data(), n);
      src = s.span.data();
    }
    output(p, t, y, p.x0, src, n);
  }
}

// u depends only on x and v only on y, so the column table is worked out once and each pixel row
// needs just one texture row.
void drawNearestRect(const Prim& p, const Target& t, int r0, int r1) {
  int n = p.x1 - p.x0;
  Scratch& s = scratch();
  s.reserve(size_t(n));
  for (int i = 0; i < n; ++i)
    s.col0[i] = nearestIndex(p.ax + p.bx * (p.x0 + i + 0.5), p.tex.width);
  uint32_t* span = s.span.data();
  for (int y = r0; y < r1; ++y) {
    const uint32_t* row = texRow(p.tex, nearestIndex(p.ay + p.by * (y + 0.5), p.tex.height));
    for (int i = 0; i < n; ++i) span[i] = row[s.col0[i]];
    if (!p.tintNone) tintSpan(p, span, span, n);
    output(p, t, y, p.x0, span, n);
  }
}

// out = a + (b - a) * w / 256 pixel by pixel, as lerp() does it.
void lerpRows(const uint32_t* a, const uint32_t* b, uint32_t w, uint32_t* out, int n) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wb = _mm_set1_epi16(short(w)), wa = _mm_set1_epi16(short(256 - w));
  for (; i + 4 <= n; i += 4) {
    __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // The weights add up to 256, so a sum is at most 65280 and fits an unsigned 16-bit lane; the
    // logical shift then gives the same truncated result as the scalar loop.
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(va, zero), wa),
                               _mm_mullo_epi16(_mm_unpacklo_epi8(vb, zero), wb));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(va, zero), wa),
                               _mm_mullo_epi16(_mm_unpackhi_epi8(vb, zero), wb));
    __m128i v = _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
  }
#endif
  for (; i < n; ++i) out[i] = lerp(a[i], b[i], w);
}

// Filters across once per texture row and keeps the last two rows, so a magnified sprite
// pays the across pass about once per texture row and a cheap vertical pass per pixel row.
void drawBilinearRect(const Prim& p, const Target& t, int r0, int r1) {
  int n = p.x1 - p.x0;
  Scratch& s = scratch();
  s.reserve(size_t(n));
  for (int i = 0; i < n; ++i)
    bilinearIndex(p.ax + p.bx * (p.x0 + i + 0.5), p.tex.width, s.col0[i], s.col1[i],
                  s.colWeight[i]);
  // -1 marks an empty slot. The tags start afresh in each call because the filtered rows live in
  // shared scratch and belong to this primitive's columns only.
  int cachedRow[2] = {-1, -1};
  auto across = [&](int ty, int keep) -> const uint32_t* {
    for (int k = 0; k < 2; ++k)
      if (cachedRow[k] == ty) return s.filtered[k].data();
    // Replaces the slot that does not hold keep, so loading the bottom row cannot destroy the top
    // row it is about to be blended with. Going down, rows 0 and 1 are held first; when row 2 is
    // needed with keep = 1, it takes the place of row 0.
    const int slot = cachedRow[0] == keep ? 1 : 0;
    const uint32_t* row = texRow(p.tex, ty);
    uint32_t* out = s.filtered[slot].data();
    for (int i = 0; i < n; ++i) out[i] = lerp(row[s.col0[i]], row[s.col1[i]], s.colWeight[i]);
    cachedRow[slot] = ty;
    return out;
  };
  uint32_t* span = s.span.data();
  for (int y = r0; y < r1; ++y) {
    int ty0, ty1;
    uint32_t wy;
    bilinearIndex(p.ay + p.by * (y + 0.5), p.tex.height, ty0, ty1, wy);
    const uint32_t* top = across(ty0, -1);
    const uint32_t* src = top;
    // With no vertical weight the top row is already the answer, and the bottom row need not be
    // filtered.
    if (wy != 0) {
      const uint32_t* bottom = across(ty1, ty0);
      lerpRows(top, bottom, wy, span, n);
      src = span;
    }
    if (!p.tintNone) {
      // The tint goes to span and not in place, since src may be a cached row that later pixel
      // rows still need untinted.
      tintSpan(p, src, span, n);
      src = span;
    }
    output(p, t, y, p.x0, src, n);
  }
}

// Rounds to the nearest integer and clamps, with NaN giving 0. Interpolation can stray slightly
// outside 0..255, and without the clamp the excess would run into the next channel once shifted.
inline uint32_t channel(float v) {
  if (!(v > 0.f)) return 0;
  if (v >= 255.f) return 255;
  return uint32_t(v + 0.5f);
}

// fx and fy are distances from the triangle's first sorted vertex, where the plane's value is
// base.
inline float evalPlane(const Plane& pl, float fx, float fy) { return pl.base + pl.gx * fx + pl.gy * fy; }

// Texel coordinates that 16.16 fixed point holds with room to step across a row.
inline bool inFixedRange(float f) { return f > -16384.f && f < 16384.f; }

// Rounds to the nearest 1/65536, so 1.5 gives 98304. f has to pass inFixedRange: 16384 * 65536 is
// 2^30, half of what int32_t can hold.
inline int32_t toFixed(float f) { return int32_t(std::floor(f * 65536.f + 0.5f)); }

// Bilinear blend of a 2 x 2 texel block: horizontal weight wx, vertical wy, both 0..255.
inline uint32_t bilinear(uint32_t a0, uint32_t a1, uint32_t b0, uint32_t b1, uint32_t wx,
                         uint32_t wy) {
#if defined(__SSE2__)
  // Per channel the same sums as lerp(), which never carry between channels.
  const __m128i zero = _mm_setzero_si128();
  // Interleaves the two texels into 16-bit pairs, one pair per channel, left value first.
  __m128i top = _mm_unpacklo_epi8(
      _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(a0)), _mm_cvtsi32_si128(int(a1))), zero);
  __m128i bottom = _mm_unpacklo_epi8(
      _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(b0)), _mm_cvtsi32_si128(int(b1))), zero);
  // Each 32-bit lane holds 256 - wx and wx, so one multiply-add gives left * (256 - wx) + right *
  // wx for a channel.
  const __m128i across = _mm_set1_epi32(int((256 - wx) | wx << 16));
  __m128i t = _mm_srli_epi32(_mm_madd_epi16(top, across), 8);
  __m128i b = _mm_srli_epi32(_mm_madd_epi16(bottom, across), 8);
  const __m128i down = _mm_set1_epi32(int((256 - wy) | wy << 16));
  // Puts the upper result in the low half and the lower result in the high half of each lane, the
  // same pair layout, so a second multiply-add does the vertical step.
  __m128i v = _mm_srli_epi32(_mm_madd_epi16(_mm_or_si128(t, _mm_slli_epi32(b, 16)), down), 8);
  v = _mm_packs_epi32(v, v);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
#else
  return lerp(lerp(a0, a1, wx), lerp(b0, b1, wx), wy);
#endif
}

// Triangle texels along a row, stepped in 16.16 fixed point from u0, v0 (texel units).
void sampleFixed(const Prim& p, uint32_t* __restrict span, int n, float u0, float v0) {
  const int w = p.tex.width, h = p.tex.height;
  const uint8_t* const pixels = p.tex.pixels;
  const size_t pitch = size_t(p.tex.pitch);
  auto row = [pixels, pitch](int y) { return reinterpret_cast<const uint32_t*>(pixels + size_t(y) * pitch); };
  // Both steps are constant along a row because the mapping is affine; gy matters only for the
  // row's starting point.
  const int32_t du = toFixed(p.u.gx), dv = toFixed(p.v.gx);
  if (p.sampling == Sampling::Nearest) {
    int32_t fu = toFixed(u0), fv = toFixed(v0);
    for (int i = 0; i < n; ++i, fu += du, fv += dv)
      span[i] = row(clampInt(fv >> 16, 0, h - 1))[clampInt(fu >> 16, 0, w - 1)];
    return;
  }
  // Half a texel is taken off so that whole numbers fall on texel centres, which the nearest path
  // does not need.
  int32_t fu = toFixed(u0 - 0.5f), fv = toFixed(v0 - 0.5f);
  for (int i = 0; i < n; ++i, fu += du, fv += dv) {
    const int iu = fu >> 16, iv = fv >> 16;
    // The weight is the top eight bits of the fraction. A coordinate of 2.25 is stored as 1.75 *
    // 65536 = 114688, which gives texel 1 and weight 192, the same as bilinearIndex.
    const uint32_t wx = uint32_t(fu >> 8) & 255, wy = uint32_t(fv >> 8) & 255;
    int x0 = iu, x1 = iu + 1, y0 = iv, y1 = iv + 1;
    // A negative index turns into a huge unsigned one, so a single comparison per axis catches
    // both ends. The limit is w - 1 because the right neighbour must exist too; a texture one
    // texel wide or high clamps for every pixel.
    if (unsigned(iu) >= unsigned(w - 1) || unsigned(iv) >= unsigned(h - 1)) {
      x0 = clampInt(x0, 0, w - 1);
      x1 = clampInt(x1, 0, w - 1);
      y0 = clampInt(y0, 0, h - 1);
      y1 = clampInt(y1, 0, h - 1);
    }
    const uint32_t* a = row(y0);
    const uint32_t* b = row(y1);
    span[i] = bilinear(a[x0], a[x1], b[x0], b[x1], wx, wy);
  }
}

// The same for coordinates too far out for fixed point (all of them clamp to an edge).
void sampleFloat(const Prim& p, uint32_t* span, int n, float u0, float v0) {
  const int w = p.tex.width, h = p.tex.height;
  for (int i = 0; i < n; ++i) {
    // Computed from i and not accumulated, so rounding errors do not build up along the row.
    float u = u0 + p.u.gx * float(i), v = v0 + p.v.gx * float(i);
    if (p.sampling == Sampling::Nearest) {
      span[i] = texRow(p.tex, nearestIndex(v, h))[nearestIndex(u, w)];
      continue;
    }
    int cx0, cx1, cy0, cy1;
    uint32_t wx, wy;
    bilinearIndex(u, w, cx0, cx1, wx);
    bilinearIndex(v, h, cy0, cy1, wy);
    const uint32_t* a = texRow(p.tex, cy0);
    const uint32_t* b = texRow(p.tex, cy1);
    span[i] = bilinear(a[cx0], a[cx1], b[cx0], b[cx1], wx, wy);
  }
}

void drawTriangle(const Prim& p, const Target& t, int r0, int r1) {
  Scratch& s = scratch();
  s.reserve(size_t(p.x1 - p.x0));
  uint32_t* span = s.span.data();
  // Limits one pixel outside the box. An edge clamped to them still covers the box fully, and the
  // conversions to int below stay in range.
  const float lo = float(p.x0) - 1.f, hi = float(p.x1) + 1.f;
  for (int y = r0; y < r1; ++y) {
    float yc = float(y) + 0.5f;
    // Each edge is evaluated from its upper end with the same slope in every triangle that
    // shares it, so neighbours split the pixels along it exactly.
    float xa = p.vx[0] + (yc - p.vy[0]) * p.slope02;
    float xb = yc < p.vy[1] ? p.vx[0] + (yc - p.vy[0]) * p.slope01
                            : p.vx[1] + (yc - p.vy[1]) * p.slope12;
    // The middle vertex may lie on either side of the long edge, so left and right are sorted out
    // per row.
    float xl = std::min(xa, xb), xr = std::max(xa, xb);
    if (!(xl >= lo)) xl = lo;
    if (!(xr <= hi)) xr = hi;
    // A centre exactly on the left edge is drawn and one on the right edge is not: edges at 2.5
    // and 5.5 give pixels 2 to 4, and pixel 5 falls to the neighbouring triangle.
    int xs = std::max(int(std::ceil(xl - 0.5f)), p.x0);
    int xe = std::min(int(std::ceil(xr - 0.5f)), p.x1);
    int n = xe - xs;
    if (n <= 0) continue;

    float fx = float(xs) + 0.5f - p.ox, fy = yc - p.oy;
    if (!p.textured) {
      for (int i = 0; i < n; ++i) span[i] = p.color;
    } else {
      // Coordinates are linear along the row, so if both the first and the last pixel are in
      // range, those between them are too.
      const float u0 = evalPlane(p.u, fx, fy), v0 = evalPlane(p.v, fx, fy);
      const float u1 = u0 + p.u.gx * float(n - 1), v1 = v0 + p.v.gx * float(n - 1);
      if (inFixedRange(u0) && inFixedRange(u1) && inFixedRange(v0) && inFixedRange(v1) &&
          inFixedRange(p.u.gx) && inFixedRange(p.v.gx)) {
        sampleFixed(p, span, n, u0, v0);
      } else {
        sampleFloat(p, span, n, u0, v0);
      }
    }
    if (!p.tintConst) {
      float cr = evalPlane(p.r, fx, fy), cg = evalPlane(p.g, fx, fy);
      float cb = evalPlane(p.b, fx, fy), ca = evalPlane(p.a, fx, fy);
      for (int i = 0; i < n; ++i) {
        float k = float(i);
        uint32_t c = channel(cr + p.r.gx * k) | channel(cg + p.g.gx * k) << 8 |
                     channel(cb + p.b.gx * k) << 16 | channel(ca + p.a.gx * k) << 24;
        // Without a texture the interpolated colour is the pixel itself and replaces the fill made
        // above.
        span[i] = p.textured ? modulate(span[i], c) : c;
      }
    } else if (p.textured && !p.tintNone) {
      // Only textured spans are tinted here; a solid span already holds p.color, and tinting it
      // would apply the colour twice.
      tintSpan(p, span, span, n);
    }
    output(p, t, y, xs, span, n);
  }
}

// Pixel index of the first pixel centre at or right of (below) f.
inline int pixelCeil(double f, int limit) {
  // Keeps the conversion to int defined while staying beyond the canvas on either side, so
  // clipping is unaffected. For an end bound the result is exclusive: 2.5 gives 2 and 2.6 gives 3.
  if (!(f >= -2.0)) f = -2.0;
  else if (f > double(limit) + 2.0) f = double(limit) + 2.0;
  return int(std::ceil(f - 0.5));
}

// Comparisons with NaN are false, so NaN is refused along with infinite and oversized values.
inline bool sane(const CanvasVertex& v) {
  return std::fabs(v.x) <= kMaxCoord && std::fabs(v.y) <= kMaxCoord &&
         std::fabs(v.u) <= kMaxCoord && std::fabs(v.v) <= kMaxCoord;
}

// A gradient that is not finite, as a sliver of a triangle can produce, becomes 0 and leaves the
// plane flat in that direction.
inline float finiteOr0(double v) {
  float f = float(v);
  return std::isfinite(f) ? f : 0.f;
}

Prim basePrim(const DrawSetup& s) {
  Prim p;
  p.textured = s.texture != nullptr;
  if (p.textured) {
    // The view is copied but its pixels are not, so the texture memory has to stay in place until
    // the primitive has been rasterized.
    p.tex = *s.texture;
    p.tex.pitch = s.texture->rowBytes();
  }
  p.sampling = s.sampling;
  p.blend = s.blend;
  p.stencil = s.stencil;
  p.stencilRequired = s.stencilRequired;
  p.stencilExpected = s.stencilExpected;
  p.stencilBit = s.stencilBit;
  p.alphaRef = s.alphaRef;
  return p;
}

// Opaque white is noted separately because multiplying by it changes nothing, which lets the
// fillers skip the tint.
void setColour(Prim& p, Rgba8 c) {
  p.color = pack(c);
  p.tintConst = true;
  p.tintNone = p.color == 0xFFFFFFFFu;
}

// Two triangles that are the halves of one axis-aligned rectangle, with u following x and
// v following y, become one rect primitive. Returns false when they are not.
bool tryRect(std::vector<Prim>& out, size_t& area, const DrawSetup& s, const Target& t,
             const CanvasVertex* const six[6]) {
  const CanvasVertex& first = *six[0];
  double minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
  for (int i = 0; i < 6; ++i) {
    // A rectangle carries a single colour, so any difference sends the pair to addTriangle.
    // Unusable coordinates go there as well, to be counted as skipped.
    if (!sane(*six[i]) || six[i]->color != first.color) return false;
    minX = std::min<double>(minX, six[i]->x);
    maxX = std::max<double>(maxX, six[i]->x);
    minY = std::min<double>(minY, six[i]->y);
    maxY = std::max<double>(maxY, six[i]->y);
  }
  if (!(minX < maxX && minY < maxY)) return false;
  float uAt[2] = {0, 0}, vAt[2] = {0, 0};
  bool uSeen[2] = {false, false}, vSeen[2] = {false, false};
  int corners[2] = {0, 0};
  for (int i = 0; i < 6; ++i) {
    const CanvasVertex& v = *six[i];
    bool right = v.x == float(maxX), bottom = v.y == float(maxY);
    if (!right && v.x != float(minX)) return false;
    if (!bottom && v.y != float(minY)) return false;
    // Bit 0 means right and bit 1 means bottom, so 0 is the top-left corner and 3 the
    // bottom-right. Opposite corners differ in both bits.
    int corner = int(right) | int(bottom) << 1;
    int& mask = corners[i / 3];
    if (mask & (1 << corner)) return false;  // a corner twice: not a half of the rectangle
    mask |= 1 << corner;
    if (s.texture) {
      // Both vertices on one side must agree on u, and likewise on v for top and bottom. Otherwise
      // the texture is rotated or skewed, which the rectangle fillers cannot express.
      if (uSeen[right] && uAt[right] != v.u) return false;
      if (vSeen[bottom] && vAt[bottom] != v.v) return false;
      uSeen[right] = vSeen[bottom] = true;
      uAt[right] = v.u;
      vAt[bottom] = v.v;
    }
  }
  // Each half misses one corner; together they cover the rectangle when those are opposite.
  int missing0 = __builtin_ctz(~corners[0] & 15), missing1 = __builtin_ctz(~corners[1] & 15);
  // Halves with corners 0, 1, 2 and 1, 2, 3 miss 3 and 0, and 3 ^ 0 is 3. If the second were 0, 1,
  // 3 it would miss 2; 3 ^ 2 is 1, so the halves overlap and are not a rectangle.
  if ((missing0 ^ missing1) != 3) return false;

  Prim p = basePrim(s);
  p.x0 = std::max(pixelCeil(minX, t.width), s.clip.x0);
  p.x1 = std::min(pixelCeil(maxX, t.width), s.clip.x1);
  p.y0 = std::max(pixelCeil(minY, t.height), s.clip.y0);
  p.y1 = std::min(pixelCeil(maxY, t.height), s.clip.y1);
  // The pair is recognised but covers no pixel. Returning true stops the caller from trying it
  // again as two triangles.
  if (p.x0 >= p.x1 || p.y0 >= p.y1) return true;
  setColour(p, first.color);
  if (!s.texture) {
    p.kind = PrimKind::SolidRect;
  } else {
    const double w = p.tex.width, h = p.tex.height;
    // Texel column = ax + bx * x. For x from 10 to 20, u from 0 to 1 and a texture 20 wide, bx is
    // 2 and ax is -20, so the centre of pixel 10 (10.5) samples at 1. A mirrored texture gives a
    // negative bx.
    p.bx = (double(uAt[1]) - uAt[0]) * w / (maxX - minX);
    p.ax = uAt[0] * w - p.bx * minX;
    p.by = (double(vAt[1]) - vAt[0]) * h / (maxY - minY);
    p.ay = vAt[0] * h - p.by * minY;
    p.kind = s.sampling == Sampling::Nearest ? PrimKind::NearestRect : PrimKind::BilinearRect;
    // One texel per pixel: sampling reduces to a row copy.
    bool unscaled = std::fabs(p.bx - 1.0) * (p.x1 - p.x0) < 1e-3 &&
                    std::fabs(p.by - 1.0) * (p.y1 - p.y0) < 1e-3;
    // unscaled means that the drift over the clipped box stays below a thousandth of a texel. The
    // limit on ax and ay keeps the conversions to int defined.
    if (unscaled && std::fabs(p.ax) < 1e9 && std::fabs(p.ay) < 1e9) {
      // Nearest sampling takes one texel whatever the fraction, but bilinear equals a copy only
      // when pixel centres fall on texel centres.
      bool onTexels = s.sampling == Sampling::Nearest ||
                      (std::fabs(p.ax - std::round(p.ax)) < 1e-3 &&
                       std::fabs(p.ay - std::round(p.ay)) < 1e-3);
      // Gives the texel that nearest sampling would pick: with ax = -9.7, pixel 12 samples at 2.8,
      // texel 2, and dx is -10.
      int dx = int(std::floor(p.ax + 0.5)), dy = int(std::floor(p.ay + 0.5));
      // The copy does no edge clamping, so a box reaching outside the texture keeps its sampling
      // kind.
      bool inside = p.x0 + dx >= 0 && p.x1 + dx <= p.tex.width && p.y0 + dy >= 0 &&
                    p.y1 + dy <= p.tex.height;
      if (onTexels && inside) {
        p.kind = PrimKind::CopyRect;
        p.dx = dx;
        p.dy = dy;
      }
    }
  }
  area += size_t(p.x1 - p.x0) * size_t(p.y1 - p.y0);
  out.push_back(p);
  return true;
}

// Solves for the plane through three vertex values; det must come from the same vertex order. For
// (0,0), (10,0), (0,10) with values 0, 255, 0, det is 100, gx is 25.5 and gy is 0.
Plane plane(const double x[3], const double y[3], double a0, double a1, double a2, double det) {
  double ex1 = x[1] - x[0], ey1 = y[1] - y[0], ex2 = x[2] - x[0], ey2 = y[2] - y[0];
  Plane pl;
  pl.base = finiteOr0(a0);
  pl.gx = finiteOr0(((a1 - a0) * ey2 - (a2 - a0) * ey1) / det);
  pl.gy = finiteOr0(((a2 - a0) * ex1 - (a1 - a0) * ex2) / det);
  return pl;
}

// Returns false when the triangle was skipped as unusable.
bool addTriangle(std::vector<Prim>& out, size_t& area, const DrawSetup& s, const Target& t,
                 const CanvasVertex* tri[3]) {
  for (int i = 0; i < 3; ++i)
    if (!sane(*tri[i])) return false;
  // Sorting from top to bottom, then left to right, gives a shared edge the same upper end in both
  // triangles, whatever their winding. Only the caller's pointer array is reordered, not the
  // vertices.
  std::sort(tri, tri + 3, [](const CanvasVertex* a, const CanvasVertex* b) {
    return a->y < b->y || (a->y == b->y && a->x < b->x);
  });
  double x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = tri[i]->x;
    y[i] = tri[i]->y;
  }
  // Twice the signed area. The sign follows the winding and cancels out in plane, so both windings
  // are drawn. A triangle with practically no area returns true: it has nothing to draw but is not
  // counted as skipped.
  double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  if (!(std::fabs(det) > 1e-12)) return true;

  Prim p = basePrim(s);
  p.kind = PrimKind::Triangle;
  p.y0 = std::max(pixelCeil(y[0], t.height), s.clip.y0);
  p.y1 = std::min(pixelCeil(y[2], t.height), s.clip.y1);
  p.x0 = std::max(pixelCeil(std::min({x[0], x[1], x[2]}), t.width), s.clip.x0);
  p.x1 = std::min(pixelCeil(std::max({x[0], x[1], x[2]}), t.width), s.clip.x1);
  if (p.x0 >= p.x1 || p.y0 >= p.y1) return true;

  for (int i = 0; i < 3; ++i) {
    p.vx[i] = tri[i]->x;
    p.vy[i] = tri[i]->y;
  }
  auto slope = [](float xa, float ya, float xb, float yb) {
    // A horizontal edge gets slope 0 to avoid dividing by zero. drawTriangle does not use that
    // slope, since no row centre it fills falls within the edge's empty height.
    float sl = ya == yb ? 0.f : (xb - xa) / (yb - ya);
    return std::isfinite(sl) ? sl : 0.f;
  };
  p.slope01 = slope(p.vx[0], p.vy[0], p.vx[1], p.vy[1]);
  p.slope12 = slope(p.vx[1], p.vy[1], p.vx[2], p.vy[2]);
  p.slope02 = slope(p.vx[0], p.vy[0], p.vx[2], p.vy[2]);
  p.ox = p.vx[0];
  p.oy = p.vy[0];
  if (s.texture) {
    double w = p.tex.width, h = p.tex.height;
    p.u = plane(x, y, tri[0]->u * w, tri[1]->u * w, tri[2]->u * w, det);
    p.v = plane(x, y, tri[0]->v * h, tri[1]->v * h, tri[2]->v * h, det);
  }
  if (tri[0]->color == tri[1]->color && tri[0]->color == tri[2]->color) {
    setColour(p, tri[0]->color);
  } else {
    p.tintConst = p.tintNone = false;
    p.r = plane(x, y, tri[0]->color.r, tri[1]->color.r, tri[2]->color.r, det);
    p.g = plane(x, y, tri[0]->color.g, tri[1]->color.g, tri[2]->color.g, det);
    p.b = plane(x, y, tri[0]->color.b, tri[1]->color.b, tri[2]->color.b, det);
    p.a = plane(x, y, tri[0]->color.a, tri[1]->color.a, tri[2]->color.a, det);
  }
  // Half the clipped box, an estimate of the pixels covered rather than a count.
  area += size_t(p.x1 - p.x0) * size_t(p.y1 - p.y0) / 2;
  out.push_back(p);
  return true;
}

}  // namespace

// Checks every index before any primitive is made, so one bad index drops the whole draw and not
// just its triangle. Null vertices are accepted with a count of 0, but then any index fails.
bool checkDraw(const char* who, const TextureView* texture, const CanvasVertex* vertices,
               size_t vertexCount, const uint32_t* indices, size_t indexCount) {
  if (texture && !texture->valid()) {
    log("%s: texture view %dx%d (pitch %d) is not usable; draw dropped", who, texture->width,
        texture->height, texture->pitch);
    return false;
  }
  if (!vertices && vertexCount > 0) {
    log("%s: no vertices; draw dropped", who);
    return false;
  }
  if (!indices) return indexCount <= vertexCount;
  for (size_t i = 0; i < indexCount; ++i) {
    if (indices[i] >= vertexCount) {
      log("%s: index %u past %zu vertices; draw dropped", who, unsigned(indices[i]), vertexCount);
      return false;
    }
  }
  return true;
}

size_t appendTriangles(std::vector<Prim>& out, size_t& area, const DrawSetup& setup,
                       const Target& target, const CanvasVertex* vertices,
                       const uint32_t* indices, size_t indexCount) {
  size_t skipped = 0;
  // One or two indices left over at the end are ignored.
  const size_t triangles = indexCount / 3;
  auto vertex = [&](size_t k) { return &vertices[indices ? indices[k] : k]; };
  for (size_t t = 0; t < triangles;) {
    if (t + 1 < triangles) {
      const CanvasVertex* six[6];
      for (size_t j = 0; j < 6; ++j) six[j] = vertex(t * 3 + j);
      // Only neighbours in the list are paired, so primitives keep the order of the draw. After a
      // failed pairing the loop moves on by one triangle, which lets the second of the pair still
      // match the third.
      if (tryRect(out, area, setup, target, six)) {
        t += 2;
        continue;
      }
    }
    const CanvasVertex* tri[3] = {vertex(t * 3), vertex(t * 3 + 1), vertex(t * 3 + 2)};
    // Counts only triangles with unusable coordinates; flat or fully clipped ones are dropped
    // without being counted.
    if (!addTriangle(out, area, setup, target, tri)) ++skipped;
    ++t;
  }
  return skipped;
}

void rasterize(const Prim& p, const Target& t, int rowBegin, int rowEnd) {
  // Both row ranges exclude their end, so adjoining bands split a primitive without overlap, and
  // each writes only its own rows. Within a band the primitives must run in list order, since
  // blending builds on what is already there.
  int r0 = std::max(rowBegin, p.y0), r1 = std::min(rowEnd, p.y1);
  if (r0 >= r1) return;
  switch (p.kind) {
    case PrimKind::ClearStencilBit: return clearStencilBit(p, t, r0, r1);
    case PrimKind::SolidRect: return drawSolidRect(p, t, r0, r1);
    case PrimKind::CopyRect: return drawCopyRect(p, t, r0, r1);
    case PrimKind::NearestRect: return drawNearestRect(p, t, r0, r1);
    case PrimKind::BilinearRect: return drawBilinearRect(p, t, r0, r1);
    case PrimKind::Triangle: return drawTriangle(p, t, r0, r1);
  }
}

}  // namespace raster
}  // namespace engine
