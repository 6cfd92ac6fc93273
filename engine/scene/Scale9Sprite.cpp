/*
 * Draws a picture stretched to any size while its borders keep their thickness. The picture is cut
 * by four insets into a grid of three by three cells, and only the middle row and column take up
 * the change in size. Cap insets and the four single insets describe the same cut, and setting
 * either recomputes the other. Changes of size or inset mark the grid dirty, and the next draw()
 * rebuilds it from the picture's quad.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>
#include <cmath>


namespace engine {

Scale9Sprite* Scale9Sprite::create() { return createNode<Scale9Sprite>(); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  Scale9Sprite* s = createNode<Scale9Sprite>();
  // The init result is not passed on, so a picture that cannot be loaded still yields a node,
  // which draws nothing.
  if (s) s->initWithSprite(Sprite::create(file), capInsets);
  return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
  Scale9Sprite* s = createNode<Scale9Sprite>();
  if (s) s->initWithSprite(Sprite::createWithSpriteFrameName(name), capInsets);
  return s;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  Scale9Sprite* s = createNode<Scale9Sprite>();
  if (s) s->initWithSprite(frame ? Sprite::createWithSpriteFrame(frame) : nullptr, capInsets);
  return s;
}

bool Scale9Sprite::initWithSprite(Sprite* picture, const Rect& capInsets) {
  setAnchorPoint(Vec2(0.5f, 0.5f));
  if (!picture || !picture->getTexture()) return false;  // the sprite has said why
  _picture = picture;
  // Must be known before setCapInsets(), which takes thirds of it and clamps against it.
  _originalSize = picture->getTextureRect().size;
  setCapInsets(capInsets);
  setContentSize(_originalSize);
  return true;
}

void Scale9Sprite::setContentSize(const Size& size) {
  // Negative sizes become 0, and so does NaN because of the argument order of std::max.
  Node::setContentSize(Size(std::max(0.f, size.width), std::max(0.f, size.height)));
  _dirty = true;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
  const float w = _originalSize.width, h = _originalSize.height;
  // A zero rect asks for equal thirds: a 90 x 60 picture gets (30, 20, 30, 20).
  _capInsets = capInsets.equals(Rect::ZERO) ? Rect(w / 3, h / 3, w / 3, h / 3) : capInsets;
  insetsFromCapInsets();
}

void Scale9Sprite::insetsFromCapInsets() {
  const float w = _originalSize.width, h = _originalSize.height;
  auto clampTo = [](float v, float hi) { return std::isfinite(v) ? std::max(0.f, std::min(v, hi)) : 0.f; };
  _left = clampTo(_capInsets.getMinX(), w);
  _top = clampTo(_capInsets.getMinY(), h);
  // Clamped after the left inset and to the room it leaves, so the two never overlap. On a width
  // of 90, caps from x = 10 to 60 give left 10 and right 30.
  _right = clampTo(w - _capInsets.getMaxX(), w - _left);
  _bottom = clampTo(h - _capInsets.getMaxY(), h - _top);
  _dirty = true;
}

void Scale9Sprite::capInsetsFromInsets() {
  const float w = _originalSize.width, h = _originalSize.height;
  // Goes through the cap rect so the same clamping applies to single insets, with left and top
  // taking precedence. On a width of 90 with both at 30, a left of 70 cuts right to 20, while a
  // right of 70 is itself cut to 60.
  _capInsets = Rect(_left, _top, std::max(0.f, w - _left - _right), std::max(0.f, h - _top - _bottom));
  insetsFromCapInsets();
}

void Scale9Sprite::setInsetLeft(float inset) {
  // Stored unclamped for the moment; the next call brings it into range.
  _left = inset;
  capInsetsFromInsets();
}
void Scale9Sprite::setInsetTop(float inset) {
  _top = inset;
  capInsetsFromInsets();
}
void Scale9Sprite::setInsetRight(float inset) {
  _right = inset;
  capInsetsFromInsets();
}
void Scale9Sprite::setInsetBottom(float inset) {
  _bottom = inset;
  capInsetsFromInsets();
}

void Scale9Sprite::rebuild() {
  _vertices.clear();
  _indices.clear();
  const float w = _originalSize.width, h = _originalSize.height;
  const Size& size = getContentSize();
  if (!_picture || w <= 0 || h <= 0 || size.width <= 0 || size.height <= 0) return;

  // Corners shrink together when the size is smaller than the two of them.
  const float kx = _left + _right > size.width ? size.width / (_left + _right) : 1.f;
  // Insets of 20 and 20 in a height of 30 give 0.75, so 15 each and an empty middle row.
  const float ky = _top + _bottom > size.height ? size.height / (_top + _bottom) : 1.f;
  // Cut lines in the picture, matched one to one by dstX in the node. With a width of 90, insets
  // of 30 and a size of 200, 0, 30, 60, 90 go to 0, 30, 170, 200.
  const float srcX[4] = {0, _left, w - _right, w};
  const float srcY[4] = {0, _bottom, h - _top, h};  // y up
  const float dstX[4] = {0, _left * kx, size.width - _right * kx, size.width};
  const float dstY[4] = {0, _bottom * ky, size.height - _top * ky, size.height};

  const Vertex* q = _picture->getQuad();  // bottom-left, bottom-right, top-left, top-right
  // Interpolates between the quad's corners, so the cut follows whatever part of the texture the
  // picture shows.
  auto uvAt = [&](float fx, float fy) {
    const Vec2 bottom = q[0].uv + (q[1].uv - q[0].uv) * fx, top = q[2].uv + (q[3].uv - q[2].uv) * fx;
    return bottom + (top - bottom) * fy;
  };
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      Vertex v;
      v.pos = Vec2(dstX[i], dstY[j]);
      v.uv = uvAt(srcX[i] / w, srcY[j] / h);
      _vertices.push_back(v);
    }
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      // Cells without area are skipped, as happens with a zero inset or shrunken corners; their
      // vertices stay, so the numbering holds.
      if (dstX[i + 1] <= dstX[i] || dstY[j + 1] <= dstY[j]) continue;
      // Vertices run four to a row from the bottom, so the middle cell uses 5, 6, 9 and 10.
      const uint16_t bl = uint16_t(j * 4 + i), br = uint16_t(bl + 1), tl = uint16_t(bl + 4), tr = uint16_t(tl + 1);
      _indices.insert(_indices.end(), {bl, br, tl, tl, br, tr});
    }
}

void Scale9Sprite::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (!renderer || !_picture) return;
  if (_dirty) {
    rebuild();
    _dirty = false;
  }
  if (_indices.empty()) return;
  // Colour and opacity come from this node alone; the picture supplies just its quad and texture.
  const Color4B color(getDisplayedColor(), getDisplayedOpacity());
  _world.resize(_vertices.size());
  toWorld(_vertices.data(), _vertices.size(), nodeToWorld, color, _world.data());
  Texture2D* texture = _picture->getTexture();
  renderer->drawTriangles(texture, _world.data(), _world.size(), _indices.data(), _indices.size(), _blend,
                          texture->isAntialiased());
}

}  // namespace engine
