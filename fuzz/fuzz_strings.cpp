// The string table.
#include "FuzzSupport.h"
#include "common/GameStrings.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (fuzz::scratch(), true);
  (void)quiet;
  // The table is not freed here but left to the pool cleared below; refused bytes must still give
  // a table, as null stops the run.
  engine::Dictionary* table = GameStrings::parse(reinterpret_cast<const char*>(data), size);
  if (!table) fuzz::fail("the string table is null", "");
  engine::AutoreleasePool::getInstance().clear();
  return 0;
}
