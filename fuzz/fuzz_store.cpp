// The key-value store's file: whatever it holds is read, and a value written after it
// reads back.
#include "FuzzSupport.h"
#include "engine/platform/KeyValueStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = fuzz::scratch() + "fuzz.store";
  engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
  fuzz::writeFile(file, data, size);
  store.purgeForTests();
  store.setStoreFile(file);
  store.getStringForKey("current_ssl_version", "0");
  store.getIntegerForKey("is_korean", 1);
  store.getFloatForKey("interval_popup_time", 0);
  store.getBoolForKey("isBackSound", true);
  store.setStringForKey("fuzz key", "fuzz value");
  if (!store.flush()) fuzz::fail("the store cannot be written", file);
  store.purgeForTests();
  store.setStoreFile(file);
  if (store.getStringForKey("fuzz key", "") != "fuzz value") fuzz::fail("a written value did not read back", "");
  return 0;
}
