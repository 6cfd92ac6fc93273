// A job's texts file: opening and ending texts and face placements.
#include "FuzzSupport.h"
#include "framework/OpeningEndingInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = (fuzz::scratch(), true);
  (void)quiet;
  OpeningEndingInfo::parse(std::string(reinterpret_cast<const char*>(data), size), 614);
  return 0;
}
