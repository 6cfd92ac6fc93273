// The physics-body file, and the bodies built from it.
#include "FuzzSupport.h"
#include "common/MyBodyParser.h"
#include "engine/base/AutoreleasePool.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (fuzz::scratch(), true);
  (void)quiet;
  // A copy, because the fuzzer's input must stay unchanged and parse is handed a non-const
  // pointer.
  std::vector<unsigned char> bytes(data, data + size);
  MyBodyParser* parser = MyBodyParser::getInstance();
  if (parser->parse(bytes.data(), static_cast<long>(bytes.size()))) {
    for (const char* name : {"hammer", "body", "a", ""}) {
      parser->bodyFormJson(engine::Size(100, 80), engine::Vec2(0.5f, 0.5f), name, engine::PhysicsMaterial());
    }
  }
  // Nothing else in this function drains the pool, so autoreleased objects would pile up from one
  // input to the next.
  engine::AutoreleasePool::getInstance().clear();
  return 0;
}
