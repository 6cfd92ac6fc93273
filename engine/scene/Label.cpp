/*
 * Lays text out, rasterizes it into a texture and draws that as one quad. Setters that affect
 * measuring go through relayout, which renews the layout and content size; the others only mark
 * the texture stale, and getTexture rasterizes when it is next asked for. For very large text
 * showsRegion narrows this to a rectangle of pixels, which counts only while `_hasRegion` is set.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Director.h"
#include "engine/render/Font.h"

namespace engine {

// Returned without a layout, so that a factory can fill in the style first and measure once; each
// caller must run relayout before handing the label out.
Label* Label::make() {
  auto* label = new Label();
  label->setAnchorPoint(Vec2(0.5f, 0.5f));
  label->_style.fontFile = Font::fallbackPath();
  label->autorelease();
  return label;
}

Label* Label::create() {
  Label* label = make();
  label->relayout();
  return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  Label* label = make();
  label->_ttfConfig = TTFConfig(fontFile, fontSize);
  label->_style.fontFile = fontFile;
  label->_style.fontSize = fontSize;
  label->_style.dimensions = dimensions;
  label->_style.hAlignment = hAlignment;
  label->_style.vAlignment = vAlignment;
  label->_text = text;
  label->relayout();
  return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
  Label* label = createWithTTF(text, config.fontFilePath, config.fontSize,
                               Size(static_cast<float>(maxLineWidth > 0 ? maxLineWidth : 0), 0), hAlignment);
  // Brings in the outline size, which the call above does not take, and measures again with it.
  label->setTTFConfig(config);
  return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  Label* label = createWithTTF(text, Font::fallbackPath(), fontSize, dimensions, hAlignment, vAlignment);
  label->_systemFontName = font;
  return label;
}

// The old region was measured in the old frame, so it is dropped along with the texture; the next
// draw or getTexture finds a new one if the text is still large.
void Label::relayout() {
  _layout = layoutText(_text, _style);
  setContentSize(_layout.contentSize);
  _textureDirty = true;
  _hasRegion = false;
}

void Label::setString(const std::string& text) {
  if (text == _text) return;
  _text = text;
  relayout();
}

void Label::setTextColor(const Color4B& color) {
  if (color == _style.textColor) return;
  _style.textColor = color;
  // Colour does not affect measuring, so the layout stays and only the pixels are redone.
  _textureDirty = true;
}

void Label::setTTFConfig(const TTFConfig& config) {
  _ttfConfig = config;
  _style.fontFile = config.fontFilePath;
  _style.fontSize = config.fontSize;
  // A size of 0 in the config leaves the style's present outline in place.
  if (config.outlineSize > 0) _style.outlineSize = config.outlineSize;
  relayout();
}

void Label::setSystemFontSize(float size) {
  if (size == _style.fontSize) return;
  _style.fontSize = size;
  // The size is kept in both places so that getTTFConfig agrees with the style that is laid out.
  _ttfConfig.fontSize = size;
  relayout();
}

void Label::setDimensions(float width, float height) {
  // Negative sizes become 0 before the comparison, so setting -5 over 0 changes nothing and costs
  // no layout.
  const Size d(width > 0 ? width : 0, height > 0 ? height : 0);
  if (d == _style.dimensions) return;
  _style.dimensions = d;
  relayout();
}

void Label::setLineBreakWithoutSpace(bool breakAnywhere) {
  if (breakAnywhere == _style.lineBreakWithoutSpace) return;
  _style.lineBreakWithoutSpace = breakAnywhere;
  relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) { setHorizontalAlignment(hAlignment); }

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
  setHorizontalAlignment(hAlignment);
  setVerticalAlignment(vAlignment);
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
  if (hAlignment == _style.hAlignment) return;
  _style.hAlignment = hAlignment;
  // Alignment leaves the content size alone, so a new rasterization is enough.
  _textureDirty = true;
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
  if (vAlignment == _style.vAlignment) return;
  _style.vAlignment = vAlignment;
  _textureDirty = true;
}

void Label::setLineHeight(float height) {
  const float h = height > 0 ? height : 0;
  if (h == _style.lineHeight) return;
  _style.lineHeight = h;
  relayout();
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
  _style.outlineColor = color;
  // The default size of -1 changes the colour only; a new layout is made just when the size really
  // differs.
  if (outlineSize > 0 && outlineSize != _style.outlineSize) {
    _style.outlineSize = outlineSize;
    _ttfConfig.outlineSize = outlineSize;
    relayout();
  }
  _textureDirty = true;
}

void Label::enableShadow(const Color4B& color, const Size& offset, int /*blurRadius*/) {
  // Blur is not drawn: the game's shadows are small hard offsets.
  _style.shadow = true;
  _style.shadowColor = color;
  _style.shadowOffset = offset;
  _textureDirty = true;
  _hasRegion = false;  // the shadow moves the frame
}

void Label::disableEffect() {
  const bool hadOutline = _style.outlineSize > 0;
  _style.shadow = false;
  _style.outlineSize = 0;
  _ttfConfig.outlineSize = 0;
  // The outline size is already 0 here, as relayout measures from the style. A shadow alone never
  // entered the layout, so removing it needs only the redraw and the new region below.
  if (hadOutline) relayout();
  _textureDirty = true;
  _hasRegion = false;
}

namespace {

// Text up to this many pixels a side is set whole, once per change; a larger label is
// set only where the view shows it, again when that part changes.
constexpr long long kWholeTextSide = 2048;

}  // namespace

bool Label::showsRegion(const AffineTransform& nodeToWorld, const Size& view) {
  const TextFrame frame = textFrame(_layout, _style);
  // Both sides must fit: a frame of 300 by 5000 pixels is still set by region.
  if (frame.width <= kWholeTextSide && frame.height <= kWholeTextSide) return false;
  PixelRect region;  // empty when the view cannot be mapped back (a collapsed transform)
  // A zero determinant has no inverse; the region then stays empty.
  if (nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c != 0) {
    const AffineTransform toNode = nodeToWorld.inverse();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // All four corners are mapped because under rotation any of them may be an extreme; the result
    // is their bounding box in node space, which can be larger than what is visible.
    const Vec2 corners[] = {Vec2(0, 0), Vec2(view.width, 0), Vec2(0, view.height), Vec2(view.width, view.height)};
    for (int i = 0; i < 4; ++i) {
      const Vec2 p = toNode.apply(corners[i]);
      x0 = i ? std::min(x0, p.x) : p.x;
      x1 = i ? std::max(x1, p.x) : p.x;
      y0 = i ? std::min(y0, p.y) : p.y;
      y1 = i ? std::max(y1, p.y) : p.y;
    }
    // Node space to the frame's pixels, rows from its top, clamped so no cast overflows.
    auto clamp = [&](double v, long long most) {
      return static_cast<long long>(std::max(0.0, std::min(static_cast<double>(most), v)));
    };
    // Floor and ceil round outwards so that partly visible pixels are included. Rows are flipped:
    // in a frame 3000 high with its origin at 0, a view of y from 1000 to 1600 needs rows 1400 to
    // 2000.
    region.x0 = clamp(std::floor(x0 - frame.origin.x), frame.width);
    region.x1 = clamp(std::ceil(x1 - frame.origin.x), frame.width);
    region.y0 = clamp(std::floor(frame.height - (y1 - frame.origin.y)), frame.height);
    region.y1 = clamp(std::ceil(frame.height - (y0 - frame.origin.y)), frame.height);
  }
  // While the rounded rectangle stays the same the texture is kept, so a still view costs no
  // rasterizing.
  if (!_hasRegion || region != _region) {
    _hasRegion = true;
    _region = region;
    _textureDirty = true;
  }
  return true;
}

Texture2D* Label::getTexture() {
  if (_textureDirty && !_hasRegion) {
    // Not drawn yet: what the window would show of it where it stands.
    showsRegion(getNodeToWorldTransform(), Director::getInstance()->getWinSize());
  }
  if (_textureDirty) {
    // Cleared before the attempt, so empty text or a failed upload gives null until the next
    // change and is not tried again every frame.
    _textureDirty = false;
    TextBitmap bitmap = rasterizeText(_text, _layout, _style, _hasRegion ? &_region : nullptr);
    _texture.reset();
    if (bitmap.width > 0 && bitmap.height > 0) {
      // A fresh texture each time: the renderer may still hold the previous one.
      RefPtr<Texture2D> texture(Texture2D::create());
      if (texture->initWithData(bitmap.pixels.data(), bitmap.pixels.size(), bitmap.width, bitmap.height)) {
        texture->setPath("label");
        _texture = texture;
      }
    }
    // The bitmap may begin away from the node's origin, so draw needs this to place the quad.
    _textureOrigin = bitmap.origin;
  }
  return _texture.get();
}

void Label::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (!renderer) return;
  // Must come before getTexture, which rasterizes whatever region is recorded at that moment.
  showsRegion(nodeToWorld, renderer->viewSize());
  Texture2D* texture = getTexture();
  if (!texture) return;
  const float x0 = _textureOrigin.x, y0 = _textureOrigin.y;
  // One texture pixel covers one unit of node space; scaling comes from the transform alone.
  const float x1 = x0 + texture->getPixelsWide(), y1 = y0 + texture->getPixelsHigh();
  const Color3B& c = getDisplayedColor();
  // The node's colour and opacity go into the vertices, so tinting or fading a label needs no new
  // texture.
  const Color4B color(c, getDisplayedOpacity());
  Vertex quad[4];
  quad[0].pos = nodeToWorld.apply(Vec2(x0, y0));
  // Bitmap rows start at the top, so the bottom corners take v = 1 and the top ones v = 0.
  quad[0].uv = Vec2(0, 1);
  quad[1].pos = nodeToWorld.apply(Vec2(x1, y0));
  quad[1].uv = Vec2(1, 1);
  quad[2].pos = nodeToWorld.apply(Vec2(x0, y1));
  quad[2].uv = Vec2(0, 0);
  quad[3].pos = nodeToWorld.apply(Vec2(x1, y1));
  quad[3].uv = Vec2(1, 0);
  for (Vertex& v : quad) v.color = color;
  renderer->drawQuad(texture, quad, BlendFunc::ALPHA_PREMULTIPLIED, true);
}

}  // namespace engine
