// A picture address from the service turned into a file name.
#include "FuzzSupport.h"
#include "common/Util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::checkPictureName(Util::getImageName(std::string(reinterpret_cast<const char*>(data), size)));
  return 0;
}
