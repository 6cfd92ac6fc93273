// A label's text from outside (popups, story pages, job texts): its lines are laid out
// and the window's part of it is set. The first four bytes choose the style.
#include <cmath>

#include "FuzzSupport.h"
#include "engine/render/Font.h"
#include "engine/render/FontLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (fuzz::scratch(), true);
  (void)quiet;
  if (size < 4) return 0;
  engine::TextStyle style;
  style.fontFile = engine::Font::fallbackPath();
  style.fontSize = 8 + data[0] % 48;
  style.dimensions = engine::Size(data[1] % 4 == 0 ? 0.f : float(data[1]) * 5, data[2] % 2 ? float(data[2]) * 4 : 0.f);
  style.hAlignment = static_cast<engine::TextHAlignment>(data[3] % 3);
  style.vAlignment = static_cast<engine::TextVAlignment>(data[3] / 3 % 3);
  style.lineBreakWithoutSpace = data[3] & 0x10;
  style.outlineSize = data[3] & 0x20 ? 2 : 0;
  style.shadow = data[3] & 0x40;
  style.shadowOffset = engine::Size(0, -3);
  const std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);

  const engine::TextLayout layout = engine::layoutText(text, style);
  if (!layout.font) fuzz::fail("the bundled font does not open", "");
  size_t previous = 0;
  for (const engine::TextLine& line : layout.lines) {
    if (line.begin < previous || line.end < line.begin || line.end > text.size()) fuzz::fail("a line outside the text", text);
    previous = line.end;
  }
  if (layout.lines.size() > text.size() + 1) fuzz::fail("more lines than bytes", text);
  if (style.dimensions.height == 0 && !layout.lines.empty()) {
    const float all = layout.lines.size() * layout.lineHeight + 2 * style.outlineSize;
    if (std::fabs(layout.contentSize.height - all) > 0.5f) fuzz::fail("a line left out of the height", text);
  }
  // The window's worth about the frame's middle, as a large label sets it.
  const engine::TextFrame frame = engine::textFrame(layout, style);
  const engine::PixelRect window{frame.width / 2 - 512, frame.height / 2 - 307, frame.width / 2 + 512,
                                 frame.height / 2 + 307};
  const engine::TextBitmap bitmap = engine::rasterizeText(text, layout, style, &window);
  if (bitmap.width > 1024 || bitmap.height > 614) fuzz::fail("a bitmap larger than its region", text);
  if (bitmap.pixels.size() != size_t(bitmap.width) * bitmap.height * 4) fuzz::fail("a bitmap of the wrong size", text);
  return 0;
}
