#include "engine/scene/Label.h"

#include "engine/app/Director.h"
#include "engine/render/Font.h"

namespace engine {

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
  label->setTTFConfig(config);
  return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
  Label* label = createWithTTF(text, Font::fallbackPath(), fontSize, dimensions, hAlignment, vAlignment);
  label->_systemFontName = font;
  return label;
}

void Label::relayout() {
  // A label without a box can show at most the window.
  const Size window = Director::getInstance()->getWinSize();
  _style.showable = Size(_style.dimensions.width > 0 ? _style.dimensions.width : window.width,
                         _style.dimensions.height > 0 ? _style.dimensions.height : window.height);
  _layout = layoutText(_text, _style);
  setContentSize(_layout.contentSize);
  _textureDirty = true;
}

void Label::setString(const std::string& text) {
  if (text == _text) return;
  _text = text;
  relayout();
}

void Label::setTextColor(const Color4B& color) {
  if (color == _style.textColor) return;
  _style.textColor = color;
  _textureDirty = true;
}

void Label::setTTFConfig(const TTFConfig& config) {
  _ttfConfig = config;
  _style.fontFile = config.fontFilePath;
  _style.fontSize = config.fontSize;
  if (config.outlineSize > 0) _style.outlineSize = config.outlineSize;
  relayout();
}

void Label::setSystemFontSize(float size) {
  if (size == _style.fontSize) return;
  _style.fontSize = size;
  _ttfConfig.fontSize = size;
  relayout();
}

void Label::setDimensions(float width, float height) {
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
}

void Label::disableEffect() {
  const bool hadOutline = _style.outlineSize > 0;
  _style.shadow = false;
  _style.outlineSize = 0;
  _ttfConfig.outlineSize = 0;
  if (hadOutline) relayout();
  _textureDirty = true;
}

Texture2D* Label::getTexture() {
  if (_textureDirty) {
    _textureDirty = false;
    TextBitmap bitmap = rasterizeText(_layout, _style);
    _texture.reset();
    if (bitmap.width > 0 && bitmap.height > 0) {
      // A fresh texture each time: the renderer may still hold the previous one.
      RefPtr<Texture2D> texture(Texture2D::create());
      if (texture->initWithData(bitmap.pixels.data(), bitmap.pixels.size(), bitmap.width, bitmap.height)) {
        texture->setPath("label");
        _texture = texture;
      }
    }
    _textureOrigin = bitmap.origin;
  }
  return _texture.get();
}

void Label::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  Texture2D* texture = getTexture();
  if (!texture || !renderer) return;
  const float x0 = _textureOrigin.x, y0 = _textureOrigin.y;
  const float x1 = x0 + texture->getPixelsWide(), y1 = y0 + texture->getPixelsHigh();
  const Color3B& c = getDisplayedColor();
  const Color4B color(c, getDisplayedOpacity());
  Vertex quad[4];
  quad[0].pos = nodeToWorld.apply(Vec2(x0, y0));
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
