// The start-up answer from the service, and every picture name it queues.
#include "FuzzSupport.h"
#include "common/Util.h"
#include "online/CommonRPC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CommonRPC* rpc = [] {
    fuzz::scratch();
    return CommonRPC::getInstance();
  }();
  rpc->imageQueue.clear();
  rpc->readInitData(reinterpret_cast<const char*>(data), size);
  for (const std::string& address : rpc->imageQueue) fuzz::checkPictureName(Util::getImageName(address));
  rpc->imageQueue.clear();
  return 0;
}
