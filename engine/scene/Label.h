#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/FontLayout.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

struct TTFConfig {
  std::string fontFilePath;
  float fontSize = 12;
  int outlineSize = 0;

  TTFConfig() = default;
  TTFConfig(const std::string& path, float size = 12, int outline = 0)
      : fontFilePath(path), fontSize(size), outlineSize(outline) {}
};

// TrueType text. The content size is measured from the font whenever the text or its
// style changes; the glyphs are drawn into one texture on the next draw after a change,
// never per frame. A missing font falls back to the bundled Latin font with a log line.
class Label : public Node {
 public:
  Label() = default;
  static Label* create();
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size::ZERO,
                              TextHAlignment hAlignment = TextHAlignment::LEFT,
                              TextVAlignment vAlignment = TextVAlignment::TOP);
  static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                              TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
  // The system font is the bundled Latin font; the name is kept only for getSystemFontName.
  static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                     const Size& dimensions = Size::ZERO,
                                     TextHAlignment hAlignment = TextHAlignment::LEFT,
                                     TextVAlignment vAlignment = TextVAlignment::TOP);

  void setString(const std::string& text);
  const std::string& getString() const { return _text; }
  int getStringNumLines() const { return static_cast<int>(_layout.lines.size()); }

  // Colour of the glyphs; setColor tints the whole label as on any node.
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return _style.textColor; }

  void setTTFConfig(const TTFConfig& config);
  const TTFConfig& getTTFConfig() const { return _ttfConfig; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return _style.fontSize; }
  void setSystemFontName(const std::string& name) { _systemFontName = name; }
  const std::string& getSystemFontName() const { return _systemFontName; }

  // A width wraps the text at spaces; a height fixes the content height.
  void setDimensions(float width, float height);
  Size getDimensions() const { return _style.dimensions; }
  void setWidth(float width) { setDimensions(width, _style.dimensions.height); }
  float getWidth() const { return _style.dimensions.width; }
  void setHeight(float height) { setDimensions(_style.dimensions.width, height); }
  float getHeight() const { return _style.dimensions.height; }
  void setMaxLineWidth(float width) { setWidth(width); }
  void setLineBreakWithoutSpace(bool breakAnywhere);

  void setAlignment(TextHAlignment hAlignment);
  void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
  void setHorizontalAlignment(TextHAlignment hAlignment);
  void setVerticalAlignment(TextVAlignment vAlignment);
  TextHAlignment getHorizontalAlignment() const { return _style.hAlignment; }
  TextVAlignment getVerticalAlignment() const { return _style.vAlignment; }

  // Baseline to baseline; 0 or less goes back to the font's own.
  void setLineHeight(float height);
  float getLineHeight() const { return _layout.lineHeight; }

  // A size of 0 or less leaves the outline as it is.
  void enableOutline(const Color4B& color, int outlineSize = -1);
  void enableShadow(const Color4B& color = Color4B::BLACK, const Size& offset = Size(2, -2), int blurRadius = 0);
  void disableEffect();

  // The glyphs as drawn, rasterized now if the text or style changed; null for no text.
  Texture2D* getTexture();

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 private:
  static Label* make();
  void relayout();
  // For a label too large to set whole: finds the part of it the view shows and marks
  // the texture stale when that part changed. False for a label that is set whole.
  bool showsRegion(const AffineTransform& nodeToWorld, const Size& view);

  std::string _text;
  TextStyle _style;
  TTFConfig _ttfConfig;
  std::string _systemFontName;
  TextLayout _layout;
  bool _textureDirty = true;
  RefPtr<Texture2D> _texture;
  Vec2 _textureOrigin;  // bottom-left of the texture in node space
  bool _hasRegion = false;
  PixelRect _region;    // the part of a large label the texture holds
};

}  // namespace engine
