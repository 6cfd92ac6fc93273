// A sprite sheet's frame list beside its picture.
#include <SDL.h>
#include <SDL_image.h>

#include "FuzzSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"


extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs on the first input only: the picture stays the same for the whole run, while the frame
  // list is rewritten each time.
  static const std::string folder = [] {
    const std::string f = fuzz::scratch();
    // A small picture for the frames to cut.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    if (!picture || IMG_SavePNG(picture, (f + "sheet.png").c_str()) != 0) fuzz::fail("cannot make the sheet picture", f);
    SDL_FreeSurface(picture);
    return f;
  }();
  fuzz::writeFile(folder + "sheet.plist", data, size);
  // Each input reuses the same two paths, so the frame cache, the textures and the pool are
  // emptied afterwards; otherwise state from one input could change what the next one does.
  engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder + "sheet.plist", folder + "sheet.png");
  engine::SpriteFrameCache::destroyInstance();
  engine::TextureCache::getInstance()->removeAllTextures();
  engine::AutoreleasePool::getInstance().clear();
  return 0;
}
