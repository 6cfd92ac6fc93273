/*
 * Small value types for 2D geometry and color, passed and compared by value. Rect is built from a
 * Vec2 and a Size, and AffineTransform maps points, vectors and rectangles. Colors come as bytes
 * from 0 to 255 or as floats where 1 is full, with explicit constructors going from bytes to
 * floats. Arithmetic is unchecked, so dividing by zero follows the float rules.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison with no tolerance: results that differ by rounding are unequal, and NaN is
  // unequal to itself.
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when lengths are just compared with each other or with a squared limit.
  constexpr float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
  // Positive when o lies counter-clockwise from this vector, with y up: (1, 0) cross (0, 1) is 1.
  // Zero means parallel, or that one of them is zero.
  constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
  // (3, 4) has length 5 and becomes (0.6, 0.8). The zero vector has no direction and stays zero,
  // which avoids dividing by 0.
  Vec2 getNormalized() const {
    float l = length();
    return l > 0 ? Vec2(x / l, y / l) : Vec2();
  }
  // Angle of the vector in radians, counter-clockwise from +x.
  float getAngle() const { return std::atan2(y, x); }
  static const Vec2 ZERO;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
};
inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

struct Size {
  float width = 0, height = 0;
  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(const Size& o) const { return !(*this == o); }
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr Size operator/(float s) const { return {width / s, height / s}; }
  static const Size ZERO;
};

// The origin is the corner with the smallest x and y as long as the size is not negative. The
// sides are not reordered, so the tests below rely on that.
struct Rect {
  Vec2 origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  constexpr float getMinX() const { return origin.x; }
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMidX() const { return origin.x + size.width / 2; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMaxY() const { return origin.y + size.height; }
  constexpr float getMidY() const { return origin.y + size.height / 2; }

  // Edges count as inside, as the game's hit tests expect.
  constexpr bool containsPoint(const Vec2& p) const {
    // With a negative width the minimum lies above the maximum, and no point is inside.
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  constexpr bool intersectsRect(const Rect& r) const {
    // Two rectangles miss each other when one ends before the other begins on either axis. The
    // comparison is strict, so touching counts: x ranges 0 to 10 and 10 to 15 meet.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  // An empty rectangle still counts as a point at its origin: Rect::ZERO joined with Rect(5, 5, 2,
  // 2) gives Rect(0, 0, 7, 7). Start a running union from the first real rectangle, not from ZERO.
  Rect unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
    return Rect(minX, minY, maxX - minX, maxY - minY);
  }
  constexpr bool equals(const Rect& r) const { return origin == r.origin && size == r.size; }
  constexpr bool operator==(const Rect& r) const { return equals(r); }
  static const Rect ZERO;
};

struct Color3B {
  uint8_t r = 0, g = 0, b = 0;
  constexpr Color3B() = default;
  constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }
  static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, GRAY, ORANGE, MAGENTA;
};

// Alpha defaults to 0, so a default-constructed color is fully transparent and differs from BLACK,
// whose alpha is 255.
struct Color4B {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr Color4B() = default;
  constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
  constexpr bool operator==(const Color4B& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
  static const Color4B WHITE, BLACK, RED, GREEN, BLUE, YELLOW;
};

struct Color4F {
  float r = 0, g = 0, b = 0, a = 0;
  constexpr Color4F() = default;
  constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
  // Dividing by 255 maps the byte range onto 0 to 1 exactly at both ends; 127 becomes about 0.498.
  constexpr explicit Color4F(const Color4B& c)
      : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}
  // The alpha is already a float and is not divided: half transparent is 0.5, not 128.
  constexpr explicit Color4F(const Color3B& c, float a_ = 1.f)
      : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(a_) {}
  constexpr bool operator==(const Color4F& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  static const Color4F WHITE, BLACK, RED, GREEN, BLUE;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  // The defaults form the identity. The order matters, since the brace lists in this type fill the
  // fields by position.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Applies only the linear part (for vectors).
  constexpr Vec2 applyVector(const Vec2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  Rect apply(const Rect& r) const;
  // this after other: (this * other)(p) == this(other(p)).
  constexpr AffineTransform concat(const AffineTransform& o) const {
    // The order of the two matters: translation(10, 0).concat(scale(2, 2)) takes x = 3 to 16,
    // while scale(2, 2).concat(translation(10, 0)) takes it to 26.
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // A determinant of exactly 0 yields the identity, so a caller that must notice a collapsed
  // transform has to check for it beforehand.
  AffineTransform inverse() const;
  static constexpr AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static constexpr AffineTransform scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static const AffineTransform IDENTITY;
};

// The factor is pi / 180, so 180 degrees gives about 3.14159; the function below uses its
// reciprocal.
inline float degreesToRadians(float deg) { return deg * 0.01745329252f; }
inline float radiansToDegrees(float rad) { return rad * 57.29577951f; }

}  // namespace engine
