#pragma once
#include <cstdint>

namespace engine {

// result = source * src + destination * dst, per channel, clamped. Nodes set these and the
// canvas applies them as they are; pixels are premultiplied.
struct BlendFunc {
  enum class Factor : uint8_t {
    ZERO,
    ONE,
    SRC_ALPHA,
    ONE_MINUS_SRC_ALPHA,
    DST_ALPHA,
    ONE_MINUS_DST_ALPHA,
    SRC_COLOR,
    ONE_MINUS_SRC_COLOR,
    DST_COLOR,
    ONE_MINUS_DST_COLOR,
  };
  Factor src = Factor::ONE;
  Factor dst = Factor::ONE_MINUS_SRC_ALPHA;

  constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

  static const BlendFunc ALPHA_PREMULTIPLIED;      // ONE, ONE_MINUS_SRC_ALPHA
  static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // SRC_ALPHA, ONE_MINUS_SRC_ALPHA
  static const BlendFunc ADDITIVE;                 // SRC_ALPHA, ONE
  static const BlendFunc ADDITIVE_PREMULTIPLIED;   // ONE, ONE
  static const BlendFunc DISABLE;                  // ONE, ZERO
  static const BlendFunc ERASE;                    // ZERO, ONE_MINUS_SRC_ALPHA
};

}  // namespace engine
